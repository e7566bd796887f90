// The scene tab against a controller on a pseudo-terminal, through the real
// link, watch thread and dispatcher: the scene and dimming reads of
// programming mode with the records they leave in the buffers, and the
// recalls, brightness steps and scene status of test mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "link/ComLink.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"
#include "tests/support/SceneController.h"

namespace {

using e2e::Bytes;

constexpr uint8_t kModel = 0xB3;
constexpr int kScene7Button = Dialog1::kSceneButtons[7];
constexpr int kAllOnButton = CVelmoraDlg::kAllOnButton;

using e2e::Held;

template <size_t N>
Bytes AsBytes(const std::array<uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

class SceneTest : public e2e::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        g_SceneTestMode = 0;
        g_PendingRequest = 0;
        const auto lock = LockFrames();
        g_SceneRecallFrame.fill(0);
        // A record an earlier test left must not pass for this test's.
        g_ProgramFrame.fill(0);
        g_UpperLimitFrame.fill(0);
        g_SceneEffectFrame.fill(0);
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        g_SceneTestMode = 0;
    }

    std::string Texts() const {
        return g_SceneTabDlg.Item(Dialog1::kStatusNumberStatic).Text() + " " +
               g_SceneTabDlg.Item(Dialog1::kCurrentSceneStatic).Text();
    }
};

// The records written at once, on a line that carries them a byte at a time
// at 9600 baud, and there after a stray echo of a recall, which the link
// carries into the burst of the scene record.
struct LineCase {
    const char* name;
    bool paced;
    bool strayEcho;
};

class SceneReadTest : public SceneTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SceneReadTest, ASceneButtonReadsBothRecordsAndTheBuffersHoldThem) {
    line.PaceAtLineRate(GetParam().paced);
    fake::Controller controller(line, {.model = kModel});
    fake::SceneController scenes(line, {.model = kModel});
    RunConnected([&](ui::Dialog&) {
        if (GetParam().strayEcho) {
            const int bursts = g_ReplyCount;
            line.Send({0xFB, 0x05, 0xC0});
            ASSERT_TRUE(PumpUntil([&] { return g_ReplyCount > bursts; }));
        }
        const Bytes record = fake::SceneRecordReply(0x31, kModel, scenes.Record(5));
        const Bytes effect = fake::EffectRecordReply(0x33, kModel, scenes.Effect(5));
        driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& dlg) {
            EXPECT_TRUE(PumpUntil([&] { return Held(g_SceneEffectFrame) == effect; }));
            dlg.EndDialog(ui::IDOK);
        });
        ui::input::Click(g_SceneTabDlg, Dialog1::kSceneButtons[5]);
        EXPECT_EQ(g_SceneNumberText, "5");
        const auto sent = SentFrames();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(Bytes{0xFA, 0x08, 0x31, kModel, 0x05, 0x00, 0x00, 0xEB}));
        EXPECT_EQ(fake::Hex(sent[1]), fake::Hex(Bytes{0xFA, 0x08, 0x33, kModel, 0x05, 0x00, 0x00, 0xED}));
        EXPECT_EQ(fake::Hex(Held(g_ProgramFrame)), fake::Hex(record));
        EXPECT_EQ(fake::Hex(Held(g_SceneEffectFrame)), fake::Hex(effect));
        const auto runs = driver.ModalRuns();
        EXPECT_NE(std::find(runs.begin(), runs.end(), resources::kSceneProgDialog), runs.end());

        // The echo of a write fills the dialog and asks for nothing.
        line.ClearFrames();
        const Bytes echo = fake::SceneRecordReply(0x32, kModel, scenes.Record(5));
        line.Send(echo);
        ASSERT_TRUE(PumpUntil([&] { return Held(g_ProgramFrame) == echo; }));
        EXPECT_TRUE(SentBeforeMarker().empty());
    });
}

const LineCase kLineCases[] = {
    {"AtOnce", false, false},
    {"Paced", true, false},
    {"PacedAfterAStrayEcho", true, true},
};

INSTANTIATE_TEST_SUITE_P(Scene, SceneReadTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, AnEditOfARecordThatNeverCameSendsNothing) {
    fake::Controller controller(line, {.model = kModel});
    fake::SceneController scenes(line, {.model = kModel});
    RunConnected([&](ui::Dialog&) {
        // Scene 3's records are in the buffers when the dialog of scene 5
        // opens; scene 5's effect record is lost on the way.
        driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& dlg) {
            EXPECT_TRUE(PumpUntil([&] { return records::HeldIn(records::Buffer::Effect).key == 3; }));
            dlg.EndDialog(ui::IDOK);
        });
        ui::input::Click(g_SceneTabDlg, Dialog1::kSceneButtons[3]);
        scenes.Drop(0x33, 5);
        const scenes::Editor editor{5, records::NextArrival()};
        const Bytes record = fake::SceneRecordReply(0x31, kModel, scenes.Record(5));
        driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& dlg) {
            EXPECT_TRUE(PumpUntil([&] { return Held(g_ProgramFrame) == record; }));
            PassesOn();
            dlg.EndDialog(ui::IDOK);
        });
        line.ClearFrames();
        ui::input::Click(g_SceneTabDlg, Dialog1::kSceneButtons[5]);
        ASSERT_TRUE(PumpUntil([&] { return SentFrames().size() >= 2; }));
        ASSERT_EQ(SentFrames().size(), 2u) << "the two reads";
        line.ClearFrames();

        const scenes::Patch gradient{scenes::kGradientSpeedByte, 3};
        const scenes::Patch level{scenes::kLampLevels, 40};
        scenes::SendEffectRecordEdit(editor, {&gradient, 1});
        scenes::SendSceneRecordEdit(editor, {&level, 1});
        const auto sent = SentBeforeMarker();
        ASSERT_EQ(sent.size(), 1u) << "only the scene record, which came";
        EXPECT_EQ(sent[0][2], 0x32);
        EXPECT_EQ(sent[0][scenes::kLampLevels], 40);
        EXPECT_TRUE(PumpUntil([&] { return scenes.SceneWritesOf(5) == 1; }));
        EXPECT_EQ(scenes.EffectWritesOf(5), 0);
        EXPECT_EQ(scenes.EffectWritesOf(3), 0);
    });
}

TEST_F(SceneTest, DimmingSettingsReadScene25ThenScene26IntoTheUpperLimitBuffer) {
    fake::Controller controller(line, {.model = kModel});
    fake::SceneController scenes(line, {.model = kModel});
    RunConnected([&](ui::Dialog&) {
        const Bytes upper = fake::SceneRecordReply(0x31, kModel, scenes.Record(26));
        driver.OnModal(resources::kDimmingDialog, [&](ui::Dialog& dlg) {
            EXPECT_TRUE(PumpUntil([&] { return Held(g_UpperLimitFrame) == upper; }));
            dlg.EndDialog(ui::IDOK);
        });
        ui::input::Click(g_SceneTabDlg, Dialog1::kDimmingButton);
        const auto sent = SentFrames();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(Bytes{0xFA, 0x08, 0x31, kModel, 0x19, 0x00, 0x00, 0xFF}));
        EXPECT_EQ(fake::Hex(sent[1]), fake::Hex(Bytes{0xFA, 0x08, 0x31, kModel, 0x1A, 0x00, 0x00, 0x00}));
        EXPECT_EQ(fake::Hex(Held(g_ProgramFrame)), fake::Hex(fake::SceneRecordReply(0x31, kModel, scenes.Record(25))));
        EXPECT_EQ(g_PendingRequest, PENDING_NONE);

        // Another scene-26 record is the scene's own: it asks for its effect record.
        line.ClearFrames();
        line.Send(upper);
        const Bytes effectRead{0xFA, 0x08, 0x33, kModel, 0x1A, 0x00, 0x00, 0x02};
        EXPECT_TRUE(PumpUntil([&] { return Sent(effectRead); }));
    });
}

TEST_F(SceneTest, TestModeRecallsScenesAndShowsTheStatus) {
    fake::Controller controller(line, {.model = kModel});
    fake::SceneController scenes(line, {.model = kModel, .roomLevel = 50});
    RunConnected([&](ui::Dialog& main) {
        ui::input::Click(g_SceneTabDlg, Dialog1::kTestModeRadio);
        ASSERT_EQ(g_SceneTestMode, 1);
        EXPECT_TRUE(g_SceneTabDlg.Item(Dialog1::kBrightnessUpButton).Visible());

        ui::input::Click(g_SceneTabDlg, Dialog1::kSceneButtons[5]);
        EXPECT_TRUE(PumpUntil([&] { return Texts() == "50 当前场景：5"; })) << Texts();
        EXPECT_EQ(SentBeforeMarker(), (std::vector<Bytes>{{0xFB, 0x05, 0xC0}}));
        const auto runs = driver.ModalRuns();
        EXPECT_EQ(std::count(runs.begin(), runs.end(), resources::kSceneProgDialog), 0) << "test mode opens no dialog";

        ui::input::Click(g_SceneTabDlg, kScene7Button);
        EXPECT_TRUE(PumpUntil([&] { return Texts() == "50 当前场景：7"; })) << Texts();
        line.Send({0xFC, 0xB9, 0x00, 0x00, 0xB9, 0x40});
        EXPECT_TRUE(PumpUntil([&] { return Texts() == "64 当前场景：7"; })) << Texts();

        scenes.EchoRecalls(true);
        ui::input::Click(main, kAllOnButton);
        EXPECT_TRUE(PumpUntil([&] { return Texts() == "50 当前场景：12"; })) << Texts();
        line.Send({0xFC, 0xA3, 0x00, 0x00, 0x00, 0x10});
        PassesOn();
        EXPECT_EQ(Texts(), "50 当前场景：12") << "a status without B9";
        EXPECT_TRUE(SentBeforeMarker() == (std::vector<Bytes>{{0xFB, 0x07, 0xC0}, {0xFB, 0x0C, 0xC0}}));

        // "调光设置" is greyed in test mode and would send nothing anyway.
        EXPECT_FALSE(g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enabled());
        g_SceneTabDlg.OnDimmingSettings();
        EXPECT_TRUE(SentBeforeMarker().empty());
        for (const Bytes& f : SentFrames()) EXPECT_NE(f, (Bytes{0xFB, 0x19, 0xC0}));
    });
}

// A scene status and, in the same read, a stray echo of a recall; the
// status's handling holds the watch thread (as the handlers that pause do)
// while a second status comes 50 ms after the first. Back at the line, the
// thread finds the second status waiting behind the stray, with a pause
// between them that nobody saw: the second status shows.
class HeldHandlerTest : public SceneTest {
protected:
    void TearDown() override {
        SceneTest::TearDown();
        replies::SetRouteTrace({});
    }
};

TEST_F(HeldHandlerTest, AStatusThatCameWhileAHandlerWorkedBehindAStrayShows) {
    fake::Controller controller(line, {.model = kModel});
    const Bytes first{0xFC, 0xA3, 0x00, 0x00, 0xB9, 0x10};
    const Bytes stray{0xFB, 0x05, 0xC0};
    const Bytes second{0xFC, 0xA7, 0x00, 0x00, 0xB9, 0x21};
    // The handler of the first status works until the second has come.
    std::atomic<bool> hold = false;
    replies::SetRouteTrace([&](const replies::RouteEvent& e) {
        if (hold && std::equal(e.reply.begin(), e.reply.end(), first.begin(), first.end())) {
            hold = false;
            line.WaitForRepliesSent();
        }
    });
    RunConnected([&](ui::Dialog&) {
        hold = true;
        Bytes burst = first;
        burst.insert(burst.end(), stray.begin(), stray.end());
        line.Send(burst);
        line.Send(second, 50);
        EXPECT_TRUE(PumpUntil([&] { return Texts() == "33 当前场景：7"; })) << Texts();
        EXPECT_FALSE(hold) << "the first status was routed";
    });
}

TEST_F(SceneTest, BrightnessRepeatsWhileHeldAndStopsOnReleaseOrALostMouse) {
    fake::Controller controller(line, {.model = kModel});
    fake::SceneController scenes(line, {.model = kModel});
    const Bytes up{0xFB, 0x19, 0xB1};
    struct Row {
        const char* what;
        unsigned heldMs;
        bool releaseOver;  // released over the button: its click sends one more
        bool loseMouse;    // the button is hidden while held
        size_t frames;
    };
    const Row rows[] = {
        {"a short click", 150, true, false, 1},
        {"held 1.1 s and released over it", 1100, true, false, 6},
        {"held 0.4 s and released beside it", 400, false, false, 2},
        {"held 0.4 s, then the button hides", 400, false, true, 2},
    };
    RunConnected([&](ui::Dialog&) {
        ui::input::Click(g_SceneTabDlg, Dialog1::kTestModeRadio);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            ui::input::LeftDown(g_SceneTabDlg, Dialog1::kBrightnessUpButton);
            driver.AdvanceTimers(row.heldMs);
            if (row.loseMouse) {
                ui::input::Click(g_SceneTabDlg, Dialog1::kProgramModeRadio);
            } else {
                ui::input::LeftUp(g_SceneTabDlg, Dialog1::kBrightnessUpButton, {.onControl = row.releaseOver});
            }
            driver.AdvanceTimers(1000);
            EXPECT_EQ(g_SceneTabDlg.m_BrightnessHeld, 0);
            const auto sent = SentBeforeMarker();
            EXPECT_EQ(sent.size(), row.frames);
            EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [&](const Bytes& f) { return f == up; }));
            ui::input::Click(g_SceneTabDlg, Dialog1::kTestModeRadio);
        }
    });
}

}  // namespace

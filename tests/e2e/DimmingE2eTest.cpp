// The dimming-limits dialog against a controller on a pseudo-terminal,
// through the real link, watch thread and dispatcher: what it shows of the
// records of scenes 25 and 26, what the order check makes an edit send and
// keep in the controller, that nothing goes out before this opening's
// records came, and the controller's restart when it closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "replies/SerialWatchThread.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "scenes/SceneRecords.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"
#include "tests/support/SceneController.h"

namespace {

using e2e::Bytes;
using D = Dialog5;
namespace input = ui::input;

constexpr uint8_t kModel = 0xB3;
constexpr int kLowerScene = 25;
constexpr int kUpperScene = 26;

using e2e::Held;

// The bytes of a record the controller keeps that an edit may change: the
// scene number and the data, without the head and the sum.
Bytes Kept(const fake::SceneRecordBytes& r) { return Bytes(r.begin() + 4, r.end() - 1); }

class DimmingE2eTest : public e2e::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        g_SceneTestMode = 0;
        g_PendingRequest = 0;
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        g_PendingRequest = 0;
        // The next test finds no dimming record of this one's controller.
        const std::vector<uint8_t> zeros(fake::kSceneRecordSize, 0);
        records::CopyIn(records::Buffer::Program, zeros, records::Held::Nothing, 0);
        records::CopyIn(records::Buffer::UpperLimit, zeros, records::Held::Nothing, 0);
    }

    // The main window, connected and its fixture library read, the dimming
    // button enabled, with `work` inside its run.
    void RunConnected(const std::function<void()>& work) {
        MainWindowTest::RunConnected([&](ui::Dialog&) {
            ASSERT_TRUE(PumpUntil([&] { return g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enabled(); }));
            work();
        });
    }

    // "调光设置", `work` inside the dialog's run.
    void OpenDimming(const std::function<void(ui::Dialog&)>& work) {
        driver.OnModal(resources::kDimmingDialog, [&](ui::Dialog& dlg) {
            work(dlg);
            if (dlg.IsWindowVisible()) dlg.EndDialog(ui::IDOK);
        });
        input::Click(g_SceneTabDlg, Dialog1::kDimmingButton);
    }

    static std::string Shown(int listId) {
        const ui::Control list = g_DimmingDlg.Item(listId);
        return list.ItemText(list.CurSel());
    }
};

TEST_F(DimmingE2eTest, ShowsBothRecordsAndTheOrderCheckDecidesWhatTheControllerKeeps) {
    fake::Controller controller(line, {.model = kModel});
    fake::SceneController scenes(line, {.model = kModel, .echoWrites = false});
    const Bytes lowerBefore = Kept(scenes.Record(kLowerScene));
    const Bytes upperBefore = Kept(scenes.Record(kUpperScene));
    RunConnected([&] {
        OpenDimming([&](ui::Dialog& dlg) {
            const Bytes upper = fake::SceneRecordReply(0x31, kModel, scenes.Record(kUpperScene));
            ASSERT_TRUE(PumpUntil([&] { return Held(g_UpperLimitFrame) == upper; }));
            // The controller's flags 10, 11, 10, 11, lower limits 10 to 40,
            // upper limits 90 to 60, each list following its slider.
            ASSERT_TRUE(PumpUntil([&] { return Shown(D::kUpperLimitCombos[3]) == "60"; }));
            for (size_t k = 0; k < 4; ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(g_DimmingDlg.Item(D::kAdjustableCombos[k]).CurSel(), static_cast<int>(k % 2));
                EXPECT_EQ(g_DimmingDlg.Item(D::kLowerLimitSliders[k]).Pos(), 100 - 10 * static_cast<int>(k + 1));
                EXPECT_EQ(g_DimmingDlg.Item(D::kUpperLimitSliders[k]).Pos(), 10 + 10 * static_cast<int>(k));
                EXPECT_EQ(Shown(D::kLowerLimitCombos[k]), std::to_string(10 * (k + 1)));
            }
            EXPECT_EQ(SentBeforeMarker(), (std::vector<Bytes>{{0xFA, 0x08, 0x31, kModel, 0x19, 0x00, 0x00, 0xFF},
                                                              {0xFA, 0x08, 0x31, kModel, 0x1A, 0x00, 0x00, 0x00}}))
                << "showing sends nothing";

            // "灯9": the upper limit to 60, then the lower slider released
            // above it goes to level 0.
            input::ChooseItem(dlg, D::kUpperLimitCombos[0], 30);
            ASSERT_TRUE(PumpUntil([&] { return scenes.SceneWritesOf(kUpperScene) == 1; }));
            input::DragSlider(dlg, D::kLowerLimitSliders[0], 30);
            input::ReleaseSlider(dlg, D::kLowerLimitSliders[0]);
            ASSERT_TRUE(PumpUntil([&] { return scenes.SceneWritesOf(kLowerScene) == 1; }));
            EXPECT_EQ(g_DimmingDlg.Item(D::kLowerLimitSliders[0]).Pos(), 100);

            // "灯10": the lower limit to 40, then "20" chosen for the upper
            // limit under it goes to 100, and the list shows it.
            input::ChooseItem(dlg, D::kLowerLimitCombos[1], 20);
            ASSERT_TRUE(PumpUntil([&] { return scenes.SceneWritesOf(kLowerScene) == 2; }));
            input::ChooseItem(dlg, D::kUpperLimitCombos[1], 10);
            ASSERT_TRUE(PumpUntil([&] { return scenes.SceneWritesOf(kUpperScene) == 2; }));
            EXPECT_EQ(g_DimmingDlg.Item(D::kUpperLimitSliders[1]).Pos(), 0);
            EXPECT_TRUE(PumpUntil([&] { return Shown(D::kUpperLimitCombos[1]) == "100"; }));

            Bytes lower = lowerBefore, upperKept = upperBefore;
            lower[20 - 4] = 0;
            lower[21 - 4] = 40;
            upperKept[20 - 4] = 60;
            upperKept[21 - 4] = 100;
            EXPECT_EQ(fake::Hex(Kept(scenes.Record(kLowerScene))), fake::Hex(lower));
            EXPECT_EQ(fake::Hex(Kept(scenes.Record(kUpperScene))), fake::Hex(upperKept));

            EXPECT_EQ(SentBeforeMarker().size(), 4u) << "the four writes";
            input::CloseWindow(dlg);
            EXPECT_FALSE(dlg.IsWindowVisible());
        });
        EXPECT_EQ(SentBeforeMarker(), (std::vector<Bytes>{{0xFA, 0x08, 0xD9, kModel, 0x1A, 0x00, 0x00, 0xA8}}));
        EXPECT_TRUE(g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enabled());
    });
}

TEST_F(DimmingE2eTest, TheReadGoesOutOnceTheWindowIsSetUpSoAnAnswerAtOnceIsShown) {
    fake::Controller controller(line, {.model = kModel});
    // Scene 25 as the controller answers it, at once: flags "不可调", lower
    // limits 50, 52, 54, 56.
    fake::SceneRecordBytes lower{};
    lower[4] = kLowerScene;
    for (size_t k = 0; k < 4; ++k) {
        lower[8 + k] = 11;
        lower[20 + k] = static_cast<uint8_t>(50 + 2 * k);
    }
    std::atomic<int> readsHeard{0}, readsAfterSetUp{0};
    line.Expect([](const fake::Frame& f) { return f.bytes.size() == 8 && f.bytes[2] == 0x31 && f.bytes[4] == 0x19; })
        .Respond([&](const fake::Frame&) -> std::vector<Bytes> {
            ++readsHeard;
            const ui::Control flag = g_DimmingDlg.Item(D::kAdjustableCombos[0]);
            if (flag.Count() == 2 && flag.CurSel() == 0) ++readsAfterSetUp;
            return {fake::SceneRecordReply(0x31, kModel, lower)};
        });
    fake::SceneController scenes(line, {.model = kModel});
    RunConnected([&] {
        for (int opening = 0; opening < 3; ++opening) {
            SCOPED_TRACE(opening);
            OpenDimming([&](ui::Dialog&) {
                ASSERT_TRUE(PumpUntil([&] { return Shown(D::kLowerLimitCombos[3]) == "56"; }));
                for (size_t k = 0; k < 4; ++k) {
                    EXPECT_EQ(g_DimmingDlg.Item(D::kAdjustableCombos[k]).CurSel(), 1) << k;
                    EXPECT_EQ(g_DimmingDlg.Item(D::kLowerLimitSliders[k]).Pos(), 50 - 2 * static_cast<int>(k)) << k;
                }
            });
        }
        EXPECT_EQ(readsHeard, 3);
        EXPECT_EQ(readsAfterSetUp, 3) << "a read that left before the window was set up";
    });
}

TEST_F(DimmingE2eTest, EditsWaitForTheirRecordAndEscapeSendsNothing) {
    fake::Controller controller(line, {.model = kModel});
    // Unanswered writes: no echo brings the lost record in on its way.
    fake::SceneController scenes(line, {.model = kModel, .echoWrites = false});
    const auto everyEdit = [](ui::Dialog& dlg) {
        input::ClickSliderTrack(dlg, D::kLowerLimitSliders[2], 95);
        input::ChooseItem(dlg, D::kAdjustableCombos[3], 0);
        input::ClickSliderTrack(dlg, D::kUpperLimitSliders[2], 5);
        input::ChooseItem(dlg, D::kUpperLimitCombos[3], 50);
    };
    RunConnected([&] {
        // Scene 25's record is lost on the way: nothing is edited.
        scenes.Drop(0x31, kLowerScene);
        OpenDimming([&](ui::Dialog& dlg) {
            ASSERT_TRUE(PumpUntil([&] { return !SentFrames().empty(); }));
            PassesOn();
            EXPECT_EQ(SentBeforeMarker().size(), 1u) << "the read of scene 25";
            everyEdit(dlg);
            EXPECT_TRUE(SentBeforeMarker().empty());
            EXPECT_TRUE(input::KeyDown(dlg, ui::kKeyEscape));
        });
        EXPECT_TRUE(SentBeforeMarker().empty()) << "Escape";

        // Scene 26's is lost: the lower limit and the flag go out, the upper
        // limits do not.
        scenes.Drop(0x31, kUpperScene);
        OpenDimming([&](ui::Dialog& dlg) {
            const Bytes lower = fake::SceneRecordReply(0x31, kModel, scenes.Record(kLowerScene));
            ASSERT_TRUE(PumpUntil([&] { return Held(g_ProgramFrame) == lower; }));
            PassesOn();
            line.ClearFrames();
            everyEdit(dlg);
            const auto sent = SentBeforeMarker();
            std::vector<int> written;
            for (const Bytes& f : sent)
                if (f.size() == 95 && f[2] == 0x32) written.push_back(f[4]);
            EXPECT_EQ(written, (std::vector<int>{kLowerScene, kLowerScene}));
            input::KeyDown(dlg, ui::kKeyEscape);
        });
        EXPECT_TRUE(PumpUntil([&] { return scenes.SceneWritesOf(kLowerScene) == 2; }));
        EXPECT_EQ(scenes.SceneWritesOf(kUpperScene), 0);
        const auto after = SentBeforeMarker();
        EXPECT_TRUE(
            std::none_of(after.begin(), after.end(), [](const Bytes& f) { return f.size() > 2 && f[2] == 0xD9; }));
    });
}

}  // namespace

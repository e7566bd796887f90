// The scene programming dialog against a controller on a pseudo-terminal,
// through the real link, watch thread and dispatcher: what it shows of the
// scene it opens on, and what its edits, page reads, sub-editors, copy,
// gradient test and shake parameters send and change in the controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "replies/SerialWatchThread.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/SceneRecords.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/PortDirectory.h"
#include "tests/support/SceneController.h"

namespace {

using e2e::Bytes;
using P = CSceneProg;
namespace input = ui::input;

// Model byte given to both fake controllers and found at byte 3 of the frames below. The literal
// frames and their sums hold for this value alone.
constexpr uint8_t kModel = 0xB3;
// Entry 26 opens scene 27, although entry 5 opens scene 5, so an index into this table can't stand
// in for the scene number.
constexpr int kScene27Button = Dialog1::kSceneButtons[26];

using e2e::Held;

using fake::Sealed;

// Holds the steps both tests share. A test creates its fakes, points `scenes` at the scene one,
// and calls OpenScene inside RunConnected, because the click needs a connected main window.
class SceneProgE2eTest : public e2e::MainWindowTest {
protected:
    // The request state and frame buffers are globals that outlive a test. Test mode must be off,
    // since in that mode a scene button recalls the scene instead of opening the programming
    // dialog.
    void SetUp() override {
        MainWindowTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be checked here.
        if (HasFatalFailure()) return;
        g_SceneTestMode = 0;
        g_PendingRequest = 0;
        // The lock lasts until SetUp returns and so covers both fills.
        const auto lock = LockFrames();
        g_CommandFrame10.fill(0);
        g_CommandFrame20.fill(0);
    }

    // Hides the base version and drops its dialog argument: the steps here reach their windows
    // through g_SceneTabDlg and g_SceneProgDlg.
    void RunConnected(const std::function<void()>& work) {
        MainWindowTest::RunConnected([&](ui::Dialog&) { work(); });
    }

    // The scene button pressed; `work` runs in the dialog once both records
    // of the scene have been shown.
    void OpenScene(int button, int scene, const std::function<void(ui::Dialog&)>& work) {
        // Built before the click from what the fake holds. The effect record is the second of the
        // two reads, so once it matches, the scene record has been asked for and answered too.
        const Bytes effect = fake::EffectRecordReply(0x33, kModel, scenes->Effect(scene));
        driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& dlg) {
            ASSERT_TRUE(PumpUntil([&] { return Held(g_SceneEffectFrame) == effect; }));
            // A matching buffer shows that the record arrived, not that the dialog has displayed
            // it, hence the further pass and pump before `work` reads any control.
            PassesOn();
            driver.Pump();
            work(dlg);
            dlg.EndDialog(ui::IDCANCEL);
        });
        // The modal handler above must be registered first, because this click runs the dialog.
        input::Click(g_SceneTabDlg, button);
    }

    static ui::Control Prog(int id) { return g_SceneProgDlg.Item(id); }

    // Not owned: it points at a fake on the test body's stack. Set it before OpenScene, which
    // dereferences it.
    fake::SceneController* scenes = nullptr;
};

// The steps share one open dialog and build on each other's state. SentTextBeforeMarker also
// consumes what it returns, so a step must drain its frames or they turn up in the next
// expectation.
TEST_F(SceneProgE2eTest, Scene5ShowsTheControllersRecordsAndEachEditChangesOnlyItsBytes) {
    fake::Controller controller(line, {.model = kModel});
    fake::SceneController fakeScenes(line, {.model = kModel});
    scenes = &fakeScenes;
    RunConnected([&] {
        // Copied before the dialog opens, as the baseline for the slider positions and for the
        // byte comparison after the edit.
        const fake::SceneRecordBytes record = fakeScenes.Record(5);
        OpenScene(Dialog1::kSceneButtons[5], 5, [&](ui::Dialog& dlg) {
            EXPECT_EQ(dlg.WindowText(), "场景5  编程");
            // The last byte is the low byte of the sum of the others: FA+08+31+B3+05 = 1EB, sent
            // as EB. Byte 4 is the scene.
            EXPECT_EQ(SentTextBeforeMarker(),
                      (std::vector<std::string>{"FA 08 31 B3 05 00 00 EB", "FA 08 33 B3 05 00 00 ED"}))
                << "the two reads, and showing them sends nothing";
            // On B3 only slots 1 and 2 ("灯9", "灯10") have a level, and
            // slots 11 and 12 no mode.
            for (size_t k = 0; k < P::kLampSlots.size(); ++k) {
                SCOPED_TRACE(k + 1);
                const P::LevelColumn& c = P::kLampSlots[k];
                EXPECT_EQ(Prog(c.slider).Enabled(), k < 2);
                EXPECT_EQ(Prog(c.valueCombo).Enabled(), k < 2);
                EXPECT_EQ(Prog(c.modeCombo).Enabled(), k < 10);
                if (k < 2) {
                    // Sliders run opposite to levels: a stored level of 62 puts the slider at 38.
                    EXPECT_EQ(Prog(c.slider).Pos(), 100 - record[20 + k]);
                }
            }
            for (size_t c = 0; c < P::kLedChannels.size(); ++c)
                EXPECT_EQ(Prog(P::kLedChannels[c].slider).Pos(), 100 - record[62 + c]) << c;

            // A drag alone sends nothing; the release sends the record with
            // [20] = 62, and the controller keeps only that byte changed.
            const int slider = P::kLampSlots[0].slider;
            // Position 37 means level 100 - 37 = 63, but the list has 62 at item 31, and 62 is
            // also what the release writes.
            input::DragSlider(dlg, slider, 37);
            driver.Pump();
            EXPECT_EQ(Prog(P::kLampSlots[0].valueCombo).CurSel(), 31);
            EXPECT_EQ(Prog(P::kLampSlots[0].valueCombo).ItemText(31), "62");
            EXPECT_TRUE(SentTextBeforeMarker().empty()) << "a drag";
            input::ReleaseSlider(dlg, slider);
            // The expected write is the record as read, with a new first byte, command 0x32 in
            // place of 0x31, and the edited level.
            Bytes written(record.begin(), record.end());
            written[0] = 0xFA;
            written[2] = 0x32;
            written[20] = 0x3E;
            // Sealing comes last because the sum covers the bytes changed above.
            written = Sealed(written);
            EXPECT_EQ(SentTextBeforeMarker(), (std::vector<std::string>{fake::Hex(written)}));
            // Seeing the frame on the line doesn't mean the fake has stored it, so wait for the
            // write before reading the record back.
            ASSERT_TRUE(PumpUntil([&] { return fakeScenes.SceneWritesOf(5) == 1; }));
            const fake::SceneRecordBytes after = fakeScenes.Record(5);
            // Starts after the four header bytes and stops before the sum, which changes with the
            // level.
            for (size_t i = 4; i + 1 < after.size(); ++i)
                EXPECT_EQ(after[i], i == 20 ? 0x3E : record[i]) << "byte " << i;

            // The second LED page: captions at once, the read, then its bytes.
            input::Click(dlg, P::kLedPage2Button);
            EXPECT_EQ(Prog(P::kLedGroupBoxes[0]).Text(), "LED6<地址: 316~318>");
            EXPECT_EQ(Prog(P::kLedGroupBoxes[4]).Text(), "LED10<地址: 328~330>");
            // The second page's levels start at byte 77, 15 after the first page's 62.
            ASSERT_TRUE(PumpUntil([&] { return Prog(P::kLedChannels[0].slider).Pos() == 100 - record[77]; }));
            ASSERT_TRUE(PumpUntil([&] { return line.Frames().size() >= 2; })) << "the effect record's read follows";
            PassesOn();
            // The requests equal those sent at opening and name no page; the dialog itself picks
            // which LED bytes to show.
            EXPECT_EQ(SentTextBeforeMarker(),
                      (std::vector<std::string>{"FA 08 31 B3 05 00 00 EB", "FA 08 33 B3 05 00 00 ED"}));
            for (size_t c = 0; c < P::kLedChannels.size(); ++c)
                EXPECT_EQ(Prog(P::kLedChannels[c].slider).Pos(), 100 - record[77 + c]) << c;
            // A mode of LED6 red is [47]: written, read back on this page.
            input::ChooseItem(dlg, P::kLedChannels[0].modeCombo, 2);
            // Item 2 is stored as 12, so the mode byte is not the list index.
            ASSERT_TRUE(PumpUntil([&] { return fakeScenes.Record(5)[47] == 12; }));
            // Moves the selection away, so that seeing item 2 again proves it came from the record
            // read by the next click.
            Prog(P::kLedChannels[0].modeCombo).SetCurSel(0);
            input::Click(dlg, P::kLedPage2Button);
            EXPECT_TRUE(PumpUntil([&] { return Prog(P::kLedChannels[0].modeCombo).CurSel() == 2; }));
            PassesOn();
            SentTextBeforeMarker();

            // The first toggle turns "开" and sets bit 0x80 of [7].
            const fake::EffectRecordBytes effect = fakeScenes.Effect(5);
            input::Click(dlg, P::kFirstGradientToggles[0]);
            EXPECT_EQ(Prog(P::kFirstGradientToggles[0]).Text(), "开");
            ASSERT_TRUE(PumpUntil([&] { return fakeScenes.EffectWritesOf(5) == 1; }));
            EXPECT_EQ(fakeScenes.Effect(5)[7], effect[7] | 0x80);
            PassesOn();
            SentTextBeforeMarker();

            // "16", then the library editor: the selection goes out first.
            input::ChooseItem(dlg, P::kEffectModeCombo, 16);
            // The count is cumulative: the toggle above was write 1.
            ASSERT_TRUE(PumpUntil([&] { return fakeScenes.EffectWritesOf(5) == 2; }));
            // The record stores 16 as it is, while the select frames below carry 0F, one less.
            EXPECT_EQ(fakeScenes.Effect(5)[5], 16);
            PassesOn();
            SentTextBeforeMarker();
            std::vector<std::string> beforeLibrary;
            driver.OnModal(resources::kSceneLightsDialog, [&](ui::Dialog& lib) {
                // Taken inside the editor, so it holds what was sent up to and during its set-up,
                // and nothing from its closing.
                beforeLibrary = SentTextBeforeMarker();
                lib.EndDialog(ui::IDCANCEL);
            });
            input::Click(dlg, P::kEffectLibraryButton);
            // The select of mode 16, and the editor's set-up selects the same again.
            EXPECT_EQ(beforeLibrary,
                      (std::vector<std::string>{"FA 0A 22 B3 0F 01 01 00 00 EA", "FA 0A 22 B3 0F 01 01 00 00 EA"}));
            EXPECT_EQ(fakeScenes.FramesOf(0x22), 2);

            // "渐变测试" names the scene being edited.
            input::Click(dlg, P::kGradientTestButton);
            EXPECT_EQ(SentTextBeforeMarker(), (std::vector<std::string>{"FA 08 ED B3 05 00 00 A7"}));
            EXPECT_EQ(fakeScenes.FramesOf(0xED), 1);

            // The copy of "空白": No sends nothing; Yes copies scene 25's
            // records into scene 5.
            input::ChooseItem(dlg, P::kCopySourceCombo, P::kBlankSourceItem);
            // Answers are used in order: the first copy click gets No, the second Yes.
            driver.AnswerBoxes({ui::IDNO, ui::IDYES});
            input::Click(dlg, P::kCopyButton);
            EXPECT_TRUE(SentTextBeforeMarker().empty());
            const fake::SceneRecordBytes blank = fakeScenes.Record(25);
            input::Click(dlg, P::kCopyButton);
            // The frame carries scene numbers, not record contents: 19 is source scene 25, and 05
            // is the target.
            EXPECT_EQ(SentTextBeforeMarker(),
                      (std::vector<std::string>{"FA 14 C0 B3 19 FF 00 02 00 05 FF 00 00 05 FF 00 00 00 00 A3"}));
            ASSERT_TRUE(PumpUntil([&] { return fakeScenes.FramesOf(0xC0) == 1; }));
            const fake::SceneRecordBytes copied = fakeScenes.Record(5);
            // The copy keeps the target's own number in byte 4. The sum includes that byte, so the
            // comparison below leaves out both.
            EXPECT_EQ(copied[4], 5);
            EXPECT_TRUE(std::equal(copied.begin() + 5, copied.end() - 1, blank.begin() + 5));
        });
        const auto runs = driver.ModalRuns();
        EXPECT_EQ(std::count(runs.begin(), runs.end(), resources::kSceneLightsDialog), 1);
    });
}

TEST_F(SceneProgE2eTest, Scene27SendsTheShakeIntervalWithTheParametersAsReported) {
    fake::Controller controller(line, {.model = kModel});
    fake::SceneController fakeScenes(line, {.model = kModel});
    scenes = &fakeScenes;
    RunConnected([&] {
        OpenScene(kScene27Button, 27, [&](ui::Dialog& dlg) {
            EXPECT_EQ(dlg.WindowText(), "场景27  编程");
            EXPECT_TRUE(Prog(P::kShakeIntervalCombo).Visible());
            SentTextBeforeMarker();
            // Taken before the choice, so that bytes 4 to 11 are expected back exactly as the
            // controller reported them.
            Bytes expected = Held(g_SystemParamFrame);
            input::ChooseItem(dlg, P::kShakeIntervalCombo, 10);
            expected[0] = 0xFA;
            expected[1] = 0x14;
            expected[2] = 0xD0;
            expected[3] = kModel;
            expected[12] = 0x0A;
            // Length 0x14 is 20 bytes: the interval sits at 12, FF fills 13 to 18, and byte 19 is
            // left for the sum that Sealed writes.
            for (size_t i = 13; i < 19; ++i) expected[i] = 0xFF;
            EXPECT_EQ(SentTextBeforeMarker(), (std::vector<std::string>{fake::Hex(Sealed(expected))}));
        });
    });
}

}  // namespace

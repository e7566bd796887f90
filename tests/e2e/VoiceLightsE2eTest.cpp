// The voice-mode library editor against a controller on a pseudo-terminal,
// through the real link, watch thread and dispatcher, opened as its openers
// open it: the select of step 1, page 1 of the mode sent, the opening's
// flag set, the window run. The opening exchange and what it shows, each
// edit from the controller's step, the channel enables, a fixture page, the
// earlier-step copy with its end, and the copy to current.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "libraries/CVoiceLights.h"
#include "libraries/LibraryState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/e2e/VoiceEditorOpening.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/LibraryController.h"

namespace {

using e2e::Bytes;
using e2e::Held;
using fake::FromHex;
using fake::Library;
using fake::Sealed;
using L = CVoiceLights;
namespace input = ui::input;

// Byte [3] of each frame spelled out below, in both directions, so another value here also changes
// the hex strings and their closing sums.
constexpr uint8_t kModel = 0xB3;

// Pages 1, 3 and 12 are fixtures of 16 channels (page 12 at address 41),
// page 4 of 20; pages 6 to 20 were deleted.
fake::FixtureLibrary TheFixtures() {
    // The index is the page number less one: [2] is page 3 and [11] is page 12. The first address
    // comes before the channel count, so page 12 covers addresses 41 to 56, which the enables test
    // reads off the labels.
    fake::FixtureLibrary library = fake::DefaultFixtureLibrary();
    library[2] = fake::UsedPage(29, 16, "激光灯");
    library[11] = fake::UsedPage(41, 16, "光束灯");
    return library;
}

class VoiceLightsE2eTest : public e2e::MainWindowTest {
protected:
    // The library globals and frame buffers outlive a test, so each test starts from zeroed ones;
    // otherwise a wait on g_LightStepFrame could be met by a record an earlier test left. The base
    // set-up runs first, and nothing is touched if it failed. The lock lasts to the end of the
    // function, so the four fills happen under one hold.
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        g_CurrentFixture = 0;
        g_LibraryStep = 0;
        g_VoiceLibraryJustOpened = 0;
        g_CopyRequester = 0;
        const auto lock = LockFrames();
        g_CommandFrame10.fill(0);
        g_CommandFrame20.fill(0);
        g_ChannelEnableFrame.fill(0);
        g_LightStepFrame.fill(0);
    }

    // Connected; the editor opened for `mode`; `work` runs in it, and Escape
    // ends it.
    void InEditor(int mode, const std::function<void(ui::Dialog&)>& work) {
        MainWindowTest::RunConnected([&](ui::Dialog&) {
            // Drops the frames of the connect, so the first list a test takes begins with the
            // editor's own select.
            SentBeforeMarker();
            e2e::RunVoiceEditor(driver, mode, work);
        });
    }

    // Once the opening's three answers have come and been shown.
    void WaitForTheOpeningsAnswers(ui::Dialog& lib) {
        // The checked all-box needs the enables' answer, and the enables are read only after the
        // steps' answer, so these conditions together mean that the whole opening exchange has
        // taken place.
        ASSERT_TRUE(PumpUntil([&] {
            return !libraries.Heard(0x71).empty() && lib.Item(L::kStepCombo).Count() == 16 &&
                   lib.Item(L::kEnableAllBox).Check() == 1;
        }));
        // A reply may still be under way when the conditions hold. Letting it through and pumping
        // here keeps it from redrawing the controls in the middle of a test's first edit.
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        driver.Pump();
    }

    // The buffer holds the record before the window has necessarily drawn it, so a match is
    // followed by a pass and a pump before the result is true. When the record never comes, the &&
    // skips both and the result is false.
    bool RecordIs(const Bytes& reply) {
        return PumpUntil([&] { return Held(g_LightStepFrame) == reply; }) && (PassesOn(), driver.Pump(), true);
    }

    // Page `page` chosen and the controller's answers shown: its step 1
    // selected, the steps and the enables read.
    void ShowPage(ui::Dialog& lib, int page) {
        // Counted before the click, because the same page may have been read before: without the
        // count, an old 0x71 frame for page 1 would satisfy the wait when page 1 is shown again. A
        // failed ASSERT in this helper leaves the helper only; the caller runs on.
        const size_t reads = libraries.Heard(0x71).size();
        input::Click(lib, L::kPageButtons[static_cast<size_t>(page - 1)]);
        ASSERT_TRUE(PumpUntil([&] {
            const auto heard = libraries.Heard(0x71);
            return heard.size() > reads && heard.back()[5] == page;
        }));
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        driver.Pump();
        // The step record carries its page in byte [6], while the 0x71 read checked above carries
        // it in byte [5].
        ASSERT_EQ(Held(g_LightStepFrame)[6], page);
        // Frames and boxes from the page change are dropped, so the lists a test takes next hold
        // only what its own action caused.
        SentTextBeforeMarker();
        driver.ClearBoxes();
    }

    // Step 1 of page 1 of mode 3 as the controller first holds it, kept
    // there again and selected, its enables read: every row starts here.
    void FromTheOpeningsStep(ui::Dialog& lib) {
        // The controller's copy is put back before the page is shown, since the edit of an earlier
        // row has changed it. The page click then makes the editor read the step afresh; in the
        // other order it would show the earlier row's values.
        fake::LightStepBytes first{};
        std::copy(opening.begin(), opening.end(), first.begin());
        libraries.SetStep(Library::Voice, 3, 1, 1, first);
        ShowPage(lib, 1);
        ASSERT_TRUE(RecordIs(opening));
    }

    // The controller's word that a copy is done.
    void SendCopyDone() { line.Send(fake::CopyReport(kModel, true)); }

    fake::Controller controller{line, {.model = kModel, .library = TheFixtures()}};
    fake::LibraryController libraries{line, {.model = kModel}};
    // By index: [4] mode 3, [5] step 1, [6] page 1, [7] run style, [8..9] the duration high byte
    // first (01 F4 is 500), [10..29] the 20 channel values 1 to 20, [59] the loop count 2, [60]
    // the run mode, and [63] the low byte of the sum of all bytes before it.
    const Bytes opening = FromHex(
        "FD 40 25 B3 03 01 01 01 01 F4 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 "
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 01 55 FF 39");
};

TEST_F(VoiceLightsE2eTest, TheOpeningForModeThreeReadsTheStepsThenTheEnablesAndShowsThem) {
    InEditor(3, [&](ui::Dialog& lib) {
        WaitForTheOpeningsAnswers(lib);
        EXPECT_EQ(fake::Hex(Held(g_LightStepFrame)), fake::Hex(opening));
        // The list is compared whole and in order: the select of step 1, page 1, then the 0x28
        // read, then the enables read. The last byte is the sum of the others, so
        // FA+0A+25+B3+03+01+01+01 is 1E2 and the select ends in E2.
        EXPECT_EQ(SentTextBeforeMarker(),
                  (std::vector<std::string>{"FA 0A 25 B3 03 01 01 01 00 E2", "FA 08 28 B3 03 00 00 E0",
                                            "FA 0A 71 B3 03 01 FF 01 00 2C"}))
            << "no enables read before the steps' answer";
        EXPECT_EQ(g_VoiceLibraryJustOpened, 0);
        EXPECT_EQ(g_VoiceLibraryMode, 3);

        EXPECT_EQ(lib.WindowText(), "声控灯库设置 模式3");
        for (int id : L::kRunStyleRadios) EXPECT_TRUE(lib.Item(id).Visible()) << id;
        EXPECT_TRUE(lib.Item(L::kRunStyleLabel).Visible());
        // Mode 3 runs by style, so the loop count is greyed although it still shows the record's
        // value; the cheer and boo modes, 7 and 8, turn this round.
        EXPECT_FALSE(lib.Item(L::kLoopCountCombo).Enabled());
        EXPECT_FALSE(lib.Item(L::kLoopCountLabel).Enabled());
        EXPECT_EQ(lib.Item(L::kRunSingleRadio).Check(), 1);
        EXPECT_EQ(lib.Item(L::kRunAllRadio).Check(), 0);
        // Item numbers start at 0: byte [59] is 2 and selects item 1, and a total of 16 selects
        // item 15. The run mode needs no such shift, because its item 0 is the \"not running\"
        // entry, so byte [60] of 1 is item 1.
        EXPECT_EQ(lib.Item(L::kLoopCountCombo).CurSel(), 1);
        EXPECT_EQ(lib.Item(L::kRunModeCombo).CurSel(), 1);
        EXPECT_EQ(lib.Item(L::kRunModeCombo).ItemText(0), "不运行");
        EXPECT_EQ(lib.Item(L::kTotalStepsCombo).CurSel(), 15);
        EXPECT_EQ(lib.Item(L::kDurationEdit).Text(), "500");
        for (size_t k = 0; k < 16; ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(lib.Item(L::kChannelEdits[k]).Text(), std::to_string(k + 1));
            EXPECT_EQ(lib.Item(L::kEnableBoxes[k]).Check(), 1);
            EXPECT_TRUE(lib.Item(L::kEnableBoxes[k]).Visible());
        }
        EXPECT_FALSE(lib.Item(L::kEnableBoxes[16]).Visible()) << "page 1 has 16 channels";
        EXPECT_EQ(lib.Item(L::kEnableAllBox).Check(), 1);
        EXPECT_EQ(lib.Item(L::kEnableNoneBox).Check(), 0);
        // Step 1 has no step before it to copy from.
        for (int id : L::kEarlierStepButtons) EXPECT_FALSE(lib.Item(id).Enabled()) << id;
        EXPECT_FALSE(lib.Item(L::kCopyStatus).Visible());
    });
}

TEST_F(VoiceLightsE2eTest, CheerAndBooRunRoundsInsteadOfAStyle) {
    struct Row {
        int mode;
        const char* title;
    };
    for (const Row row : {Row{7, "喝彩灯库设置"}, Row{8, "倒彩灯库设置"}}) {
        SCOPED_TRACE(row.mode);
        InEditor(row.mode, [&](ui::Dialog& lib) {
            ASSERT_TRUE(PumpUntil([&] { return !libraries.Heard(0x71).empty(); }));
            EXPECT_EQ(lib.WindowText(), row.title);
            for (int id : L::kRunStyleRadios) EXPECT_FALSE(lib.Item(id).Visible()) << id;
            EXPECT_FALSE(lib.Item(L::kRunStyleLabel).Visible());
            EXPECT_TRUE(lib.Item(L::kLoopCountCombo).Enabled());
            EXPECT_EQ(lib.Item(L::kLoopCountCombo).Count(), 10);
            // Five rounds, with the duration the slider shows.
            ASSERT_TRUE(line.WaitForRepliesSent());
            PassesOn();
            driver.Pump();
            // Sets a known duration other than the record's. The frame this causes is dropped on
            // the next line, so the list taken after the loop choice holds that one edit.
            input::ClickSliderTrack(lib, L::kDurationSlider, 300);
            SentTextBeforeMarker();
            input::ChooseItem(lib, L::kLoopCountCombo, 4);
            const auto sent = SentTextBeforeMarker();
            ASSERT_EQ(sent.size(), 1u);
            // Each byte takes three characters in the text, so 32 characters are bytes [0] to
            // [10]. The duration 300 is 01 2C in [8..9], and the 01 after it is channel 1.
            EXPECT_EQ(sent[0].substr(0, 32), "FA 40 27 B3 0" + std::to_string(row.mode) + " 01 01 01 01 2C 01");
            // Character 177 is byte 59 (59 times 3): item 4 is five rounds, followed by the run
            // mode 01 in [60].
            EXPECT_EQ(sent[0].substr(177, 5), "05 01");
        });
    }
}

TEST_F(VoiceLightsE2eTest, EachEditFromTheControllersStepSendsItsFrame) {
    InEditor(3, [&](ui::Dialog& lib) {
        WaitForTheOpeningsAnswers(lib);
        // The step back whole as FA 40 27 with the bytes given changed.
        const auto write = [&](std::vector<std::pair<size_t, uint8_t>> changes) {
            // The opening's record is a reply, so its FD becomes FA and its 25 becomes 27. That
            // lowers the sum by 1, from 39 to 38, before any listed change is counted; Sealed then
            // writes the new sum over the last byte.
            Bytes w = opening;
            w[0] = 0xFA;
            w[2] = 0x27;
            for (const auto& [index, value] : changes) w[index] = value;
            return fake::Hex(Sealed(w));
        };

        FromTheOpeningsStep(lib);
        input::Click(lib, L::kRunDoubleRadio);
        // The style in [7] goes from 1 to 2, which lifts the sum from 38 to 39, by chance the same
        // as the reply's. Character 189 is byte 63, the sum.
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{write({{7, 0x02}})});
        EXPECT_EQ(write({{7, 0x02}}).substr(189), "39") << "[30..31] as received";
        EXPECT_EQ(lib.Item(L::kRunDoubleRadio).Check(), 1);
        EXPECT_EQ(lib.Item(L::kRunSingleRadio).Check(), 0);
        ASSERT_TRUE(PumpUntil([&] { return libraries.Step(Library::Voice, 3, 1, 1)[7] == 2; }));

        FromTheOpeningsStep(lib);
        input::Type(lib, L::kChannelEdits[4], "300");
        input::TakeFocus(lib, L::kChannelEdits[4]);
        EXPECT_TRUE(input::KeyDown(lib, ui::kKeyEnter));
        // A typed 300 is held to 255, without a message box. Channel 5 is byte [14], so 05 becomes
        // FF and the sum goes from 38 to 132, kept as 32. The slider runs the other way, 255 less
        // the value, and so stands at 0.
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{write({{14, 0xFF}})});
        EXPECT_EQ(write({{14, 0xFF}}).substr(189), "32");
        EXPECT_FALSE(BoxShown("输入错误,输入范围为(0-10000)"));
        EXPECT_EQ(lib.Item(L::kChannelSliders[4]).Pos(), 0);

        FromTheOpeningsStep(lib);
        input::ChooseItem(lib, L::kRunModeCombo, 0);
        // A run mode choice also sends FF in [30] and [31], as the slider row below does, while
        // the style and typed-value rows send those two as received. The sum is 38 less 1 plus
        // 1FE, which is 235, kept as 35.
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{write({{60, 0x00}, {30, 0xFF}, {31, 0xFF}})});
        EXPECT_EQ(write({{60, 0x00}, {30, 0xFF}, {31, 0xFF}}).substr(189), "35");

        FromTheOpeningsStep(lib);
        input::ChooseItem(lib, L::kConsoleModeCombo, 1);
        EXPECT_EQ(lib.Item(L::kTotalStepsCombo).CurSel(), 15);
        // The console mode goes out in a short 0x29 frame of its own, not in the step: [5] is 10,
        // the total of 16 that the combo shows, and [6] is the C8 the controller then holds.
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{"FA 0A 29 B3 03 10 C8 01 00 BC"});
        ASSERT_TRUE(PumpUntil([&] { return libraries.ConsoleModeOf(Library::Voice, 3, 1) == 0xC8; }));

        FromTheOpeningsStep(lib);
        input::DragSlider(lib, L::kChannelSliders[2], 55);
        input::ReleaseSlider(lib, L::kChannelSliders[2]);
        // Position 55 means 255 less 55, which is 200 or C8, in channel 3's byte [12]. The drag
        // and the release together give one frame.
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{write({{12, 0xC8}, {30, 0xFF}, {31, 0xFF}})});
    });
}

TEST_F(VoiceLightsE2eTest, TheChannelEnablesGoOutInTheirOwnFrameAndTheBoxesFollowTheController) {
    InEditor(3, [&](ui::Dialog& lib) {
        WaitForTheOpeningsAnswers(lib);
        const auto enables = [](size_t off, uint8_t rest) {
            // Nine leading bytes, then the 20 flags in [9..28], then zeros up to the length of 35
            // (23 in hex) given in [1]; the last of those is replaced by the sum. An `off` of 20
            // names no channel, so every flag keeps the value of `rest`.
            Bytes f{0xFA, 0x23, 0x70, kModel, 0x03, 0x01, 0xFF, 0x00, 0x01};
            f.resize(29, rest);
            if (off < 20) f[9 + off] = rest == 1 ? 0 : 1;
            f.resize(35, 0);
            return fake::Hex(Sealed(f));
        };
        SentTextBeforeMarker();
        input::Click(lib, L::kEnableBoxes[2]);
        EXPECT_EQ(lib.Item(L::kEnableBoxes[2]).Check(), 0);
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{enables(2, 1)});
        // The nine leading bytes add up to 344. Nineteen flags set add 13 in hex and give 57; all
        // twenty give 58, and none leaves 44, the two sums checked further down.
        EXPECT_EQ(enables(2, 1).substr(enables(2, 1).size() - 2), "57");
        ASSERT_TRUE(PumpUntil([&] { return libraries.EnablesOf(3, 1)[2] == 0; }));
        ASSERT_TRUE(PumpUntil([&] { return lib.Item(L::kEnableAllBox).Check() == 0; }))
            << "the controller's answer is a mix";
        PassesOn();
        driver.Pump();
        SentTextBeforeMarker();

        // "全选" and "取消" send every flag and leave the 20 boxes.
        input::Click(lib, L::kEnableAllBox);
        input::Click(lib, L::kEnableNoneBox);
        const auto sent = SentTextBeforeMarker();
        EXPECT_EQ(sent, (std::vector<std::string>{enables(20, 1), enables(20, 0)}));
        EXPECT_EQ(sent.at(0).substr(sent[0].size() - 2), "58");
        EXPECT_EQ(sent.at(1).substr(sent[1].size() - 2), "44");
        // Both answers must be out before the boxes are read: a late answer to the first click
        // would show every box set again.
        ASSERT_TRUE(PumpUntil([&] { return libraries.EnablesOf(3, 1)[5] == 0 && line.WaitForRepliesSent(); }));
        PassesOn();
        driver.Pump();
        EXPECT_EQ(lib.Item(L::kEnableBoxes[1]).Check(), 0) << "the answer to 取消 shows all clear";
        EXPECT_EQ(lib.Item(L::kEnableNoneBox).Check(), 1);

        // Page 12: a fixture of 16 channels at 41.
        input::Click(lib, L::kPageButtons[11]);
        // Only the first frame is compared here, since the page's further reads follow it; the
        // enables read of page 12 is awaited at the end.
        EXPECT_EQ(SentTextBeforeMarker().at(0), "FA 0A 25 B3 03 01 0C 01 00 ED");
        for (size_t k = 0; k < 16; ++k) EXPECT_EQ(lib.Item(L::kAddressLabels[k]).Text(), std::to_string(41 + k));
        for (size_t k = 16; k < 20; ++k) {
            EXPECT_FALSE(lib.Item(L::kEnableBoxes[k]).Visible()) << k + 1;
            EXPECT_FALSE(lib.Item(L::kChannelSliders[k]).Enabled()) << k + 1;
        }
        ASSERT_TRUE(WaitUntilSent(FromHex("FA 0A 71 B3 03 0C FF 01 00 37")));
    });
}

TEST_F(VoiceLightsE2eTest, AnEarlierStepCopyNamesTheVoiceLibraryAndEndsInThisEditor) {
    InEditor(3, [&](ui::Dialog& lib) {
        WaitForTheOpeningsAnswers(lib);
        input::Click(lib, L::kPageButtons[2]);
        ASSERT_TRUE(PumpUntil([&] { return Held(g_LightStepFrame)[6] == 3; }));
        PassesOn();
        driver.Pump();
        input::ChooseItem(lib, L::kStepCombo, 4);
        // Item 4 is step 5. The earlier-step buttons are off at step 1, so the wait also needs the
        // copy button enabled before it is clicked.
        ASSERT_TRUE(
            PumpUntil([&] { return Held(g_LightStepFrame)[5] == 5 && lib.Item(L::kCopyPrevAllButton).Enabled(); }));
        PassesOn();
        driver.Pump();
        SentTextBeforeMarker();
        driver.ClearBoxes();

        input::Click(lib, L::kCopyPrevAllButton);
        ASSERT_FALSE(driver.Boxes().empty());
        EXPECT_EQ(driver.Boxes()[0].request.text, "是否复制上一步骤号到当前步骤号？");
        EXPECT_EQ(g_CopyRequester, libraries::kVoiceCopyRequester);
        EXPECT_TRUE(lib.Item(L::kCopyStatus).Visible());
        // The source is mode 3, step 4 in [4..5], with FF in [6] where a copy of one chosen page
        // has its number. The target, mode 3, step 5, page 3, stands in [9..11] and again in
        // [13..15].
        EXPECT_EQ(SentTextBeforeMarker(),
                  std::vector<std::string>{"FA 14 2B B3 03 04 FF 01 FF 03 05 03 FF 03 05 03 FF FF FF 04"});
        ASSERT_TRUE(PumpUntil([&] { return BoxShown("复制完成!"); }));
        PassesOn();
        driver.Pump();
        EXPECT_FALSE(lib.Item(L::kCopyStatus).Visible());
        // Only the 20 channel bytes are compared, because the header before them names each
        // record's own step.
        const fake::LightStepBytes copied = libraries.Step(Library::Voice, 3, 5, 3);
        const fake::LightStepBytes source = libraries.Step(Library::Voice, 3, 4, 3);
        EXPECT_TRUE(std::equal(copied.begin() + 10, copied.begin() + 30, source.begin() + 10));
    });
}

// "复制到当前" from the copy group onto the step shown (step 1 of its page):
// the source as chosen ("喝彩" is item 6, mode 7; "全部" heads the step and
// page lists), the channel counts of the two pages as the fixture list gives
// them, the question first.
TEST_F(VoiceLightsE2eTest, CopyToCurrentSendsTheChosenSourceOntoTheStepShownOrRefusesUnlikePages) {
    struct Row {
        const char* what;
        int currentPage;
        int modeItem, stepItem, pageItem;
        int answer;
        const char* sent;     // the frame, or nothing sent
        const char* refusal;  // the second box, or none
    };
    const Row rows[] = {
        {"cheer, step 5, page 3 of as many channels", 1, 6, 5, 3, ui::IDYES,
         "FA 14 2B B3 07 05 03 01 FF 03 01 01 FF 03 01 01 FF FF FF 01", nullptr},
        {"answered No", 1, 6, 5, 3, ui::IDNO, nullptr, nullptr},
        {"a deleted page onto 20 channels", 4, 0, 1, 6, ui::IDYES, nullptr, "占用通道数不相等,不可复制!"},
        {"between two deleted pages", 6, 0, 1, 7, ui::IDYES, nullptr, "空灯具之间,不可复制!"},
    };
    InEditor(3, [&](ui::Dialog& lib) {
        WaitForTheOpeningsAnswers(lib);
        // The copy's end is held back: the status shows until it comes.
        libraries.Withhold({0x2B});
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            // Page 1 is put back to the opening's step each time, as the first row's copy
            // overwrites it in the controller. Both branches end with the boxes cleared, so the
            // counts below belong to this row.
            if (row.currentPage == 1)
                FromTheOpeningsStep(lib);
            else
                ShowPage(lib, row.currentPage);
            input::ChooseItem(lib, L::kCopySourceModeCombo, row.modeItem);
            input::ChooseItem(lib, L::kCopySourceStepCombo, row.stepItem);
            input::ChooseItem(lib, L::kCopySourcePageCombo, row.pageItem);
            // Set to another editor's value before the click, so the check below can tell a copy
            // that was sent, which claims the requester, from one declined or refused, which must
            // leave it alone.
            g_CopyRequester = libraries::kSceneCopyRequester;
            driver.AnswerBoxes({row.answer});
            input::Click(lib, L::kCopyToCurrentButton);

            const auto boxes = driver.Boxes();
            // The question comes first in each row. The channel counts are compared only after a
            // Yes, so a refusal is the second box, and the row answered No has just the one.
            ASSERT_EQ(boxes.size(), row.refusal ? 2u : 1u);
            EXPECT_EQ(boxes[0].request.text, "是否复制源摇头灯模式到当前当前？");
            if (row.refusal) {
                EXPECT_EQ(boxes[1].request.text, row.refusal);
                EXPECT_EQ(boxes[1].request.caption, "警告！");
            }
            const bool sent = row.sent != nullptr;
            EXPECT_EQ(SentTextBeforeMarker(), sent ? std::vector<std::string>{row.sent} : std::vector<std::string>{});
            EXPECT_EQ(g_CopyRequester, sent ? libraries::kVoiceCopyRequester : libraries::kSceneCopyRequester);
            EXPECT_EQ(lib.Item(L::kCopyStatus).Visible(), sent);
            if (!sent) continue;
            EXPECT_EQ(lib.Item(L::kCopyStatus).Text(), "正在复制,请稍候…………");
            // The fake has already made the copy, though its report is withheld, so this needs no
            // wait; mode item 6 is mode 7, and step item 5 and page item 3 keep their numbers
            // because \"all\" is item 0.
            const fake::LightStepBytes copied = libraries.Step(Library::Voice, 3, 1, 1);
            const fake::LightStepBytes source = libraries.Step(Library::Voice, 7, 5, 3);
            EXPECT_TRUE(std::equal(copied.begin() + 10, copied.begin() + 30, source.begin() + 10));
            // The status is still up at this point; the report sent by hand is what brings the
            // closing box and hides it.
            SendCopyDone();
            ASSERT_TRUE(PumpUntil([&] { return BoxShown("复制完成!"); }));
            PassesOn();
            driver.Pump();
            EXPECT_FALSE(lib.Item(L::kCopyStatus).Visible());
            driver.ClearBoxes();
        }
        libraries.Release({0x2B});
    });
}

}  // namespace

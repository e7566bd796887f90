// The older voice-mode editor opened on a fake line with the mode in the last
// request, as its set-up reads it: what each mode titles, shows and enables,
// what a mode outside 1 to 8 leaves as the template has it, and the finished
// layout of a voice and a cheer mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "libraries/Dialog9.h"
#include "libraries/LibraryState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "tests/libraries/LibraryLine.h"
#include "tests/support/Frames.h"
#include "tests/support/PageLayout.h"

namespace {

using D = Dialog9;
namespace input = ui::input;

class OldVoiceLightsTest : public librarytest::LibraryLine {
protected:
    void SetUp() override {
        LibraryLine::SetUp();
        resources::RegisterTemplates();
        g_OldVoiceLibraryMode = 0;
        g_OldVoiceLibraryModeText.clear();
    }

    // The editor opened with `mode` as [4] of the last request; `work` runs
    // inside it, which Escape then ends.
    void InEditor(uint8_t mode, const std::function<void(ui::Dialog&)>& work) {
        {
            const auto lock = LockFrames();
            g_RequestFrame[libraries::kModeByte] = mode;
        }
        driver.OnModal(resources::kOldVoiceLightsDialog, [&](ui::Dialog& lib) {
            work(lib);
            if (lib.IsWindowVisible()) input::KeyDown(lib, ui::kKeyEscape);
        });
        g_OldVoiceLightsDlg.DoModal();
    }

    static void Route(const librarytest::Bytes& reply) { replies::RouteBurst(reply); }
    // A control frame of the older library: the bytes given and the sum.
    static std::string Sealed(librarytest::Bytes frame) { return fake::Hex(fake::Sealed(std::move(frame))); }
};

struct Opening {
    const char* what;
    uint8_t mode;
    const char* title;
    bool singleAndAll;  // "单步", "全部" and "执行方式：" shown
    bool double_;       // "双步" shown
    bool loopCount;     // "循环轮数：" and its combo enabled
};

// The template shows all four and enables the loop count; a voice mode keeps
// "双步" as the template has it. The rows run in order on the one window, so
// the modes outside 1 to 8 also show that an opening keeps nothing of the
// cheer and boo openings before it.
constexpr Opening kOpenings[] = {
    {"voice mode 1", 1, "效果灯声控设置  模式1", true, true, false},
    {"voice mode 3", 3, "效果灯声控设置  模式3", true, true, false},
    {"voice mode 6", 6, "效果灯声控设置  模式6", true, true, false},
    {"cheer", 7, "效果灯喝彩设置", false, false, true},
    {"boo", 8, "效果灯倒彩设置", false, false, true},
    {"no mode", 0, "", true, true, true},
    {"beyond the modes", 9, "", true, true, true},
};

TEST_F(OldVoiceLightsTest, EachModeTitlesShowsAndEnablesItsOwnControls) {
    for (const Opening& o : kOpenings) {
        SCOPED_TRACE(o.what);
        InEditor(o.mode, [&](ui::Dialog& lib) {
            EXPECT_EQ(lib.WindowText(), o.title);
            EXPECT_EQ(g_OldVoiceLibraryMode, o.mode);
            EXPECT_EQ(g_OldVoiceLibraryModeText, std::to_string(o.mode));
            for (int id : {D::kRunSingleRadio, D::kRunAllRadio, D::kRunStyleLabel})
                EXPECT_EQ(lib.Item(id).Visible(), o.singleAndAll) << id;
            EXPECT_EQ(lib.Item(D::kRunDoubleRadio).Visible(), o.double_);
            for (int id : {D::kLoopCountCombo, D::kLoopCountLabel})
                EXPECT_EQ(lib.Item(id).Enabled(), o.loopCount) << id;

            // What every mode sets up alike.
            EXPECT_EQ(lib.Item(D::kLoopCountCombo).Count(), D::kLoopCounts);
            EXPECT_EQ(lib.Item(D::kLoopCountCombo).CurSel(), 0);
            EXPECT_EQ(lib.Item(D::kCopySourceModeCombo).ItemText(6), "喝彩");
            EXPECT_EQ(lib.Item(D::kCopySourcePageCombo).ItemText(10), "page10");
            EXPECT_EQ(lib.Item(D::kConsoleModeCombo).ItemText(1), "200以上");
            EXPECT_EQ(lib.Item(D::kLearnedSteps).Text(), "0");
            EXPECT_TRUE(lib.Item(D::kPageMarks[0]).Visible());
            EXPECT_FALSE(lib.Item(D::kCopyStatus).Visible());
            EXPECT_FALSE(lib.Item(D::kProgressBar).Visible());
            EXPECT_EQ(g_OldVoicePageChosen, 0);
        });
    }
}

TEST_F(OldVoiceLightsTest, TheVoiceAndCheerOpeningsLayOutEveryControlInsideTheWindow) {
    for (uint8_t mode : {uint8_t{3}, uint8_t{7}}) {
        SCOPED_TRACE(mode);
        InEditor(mode, [&](ui::Dialog& lib) {
            const auto snap = ui::Snapshot(lib);
            ASSERT_TRUE(snap.has_value());
            pagetest::ExpectFinishedLayout(*snap);
        });
    }
}

}  // namespace

namespace {

// Console learning in the voice library's kinds: 01 step by step and when
// leaving, 03 for a batch. Learning step by step starts the count of
// learned steps again at once, a batch only once it is confirmed.
TEST_F(OldVoiceLightsTest, ConsoleLearningSendsTheVoiceKindsAndRestartsTheCountAsItStarts) {
    InEditor(3, [&](ui::Dialog& lib) {
        Route(librarytest::StepReply(0xF5, 3, 4, 2));
        SentUpToMarker();
        lib.Item(D::kLearnedSteps).SetText("9");
        input::Click(lib, D::kLearnStepButton);
        EXPECT_EQ(lib.Item(D::kLearnedSteps).Text(), "0");
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{Sealed({0xFA, 0x0A, 0x9E, 0xB3, 3, 4, 2, 0x01, 0, 0})});

        lib.Item(D::kLearnedSteps).SetText("9");
        driver.AnswerBoxes({ui::IDNO});
        input::Click(lib, D::kLearnBatchButton);
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "批量学习将会重置通道数据,确定要继续吗?");
        EXPECT_EQ(driver.Boxes()[0].request.caption, "提示!");
        EXPECT_EQ(lib.Item(D::kLearnedSteps).Text(), "9") << "not confirmed";
        EXPECT_TRUE(SentUpToMarker().empty());
        input::Click(lib, D::kLearnBatchButton);
        EXPECT_EQ(lib.Item(D::kLearnedSteps).Text(), "0");
        // The batch names no page: [6] as the last control frame left it.
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{Sealed({0xFA, 0x0A, 0x9E, 0xB3, 3, 4, 2, 0x03, 0, 0})});

        lib.Item(D::kLearnedSteps).SetText("9");
        input::Click(lib, D::kLearnExitButton);
        EXPECT_EQ(lib.Item(D::kLearnedSteps).Text(), "0");
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{Sealed({0xFA, 0x0A, 0x9F, 0xB3, 3, 4, 2, 0x01, 0, 0})});
        input::CloseWindow(lib);
        EXPECT_FALSE(lib.IsWindowVisible());
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{Sealed({0xFA, 0x0A, 0x9F, 0xB3, 3, 4, 2, 0x01, 0, 0})});
    });
}

// "复制到当前": the voice modes by their numbers, "喝彩" as 8 and "倒彩" as
// 7.
TEST_F(OldVoiceLightsTest, CopyToCurrentNamesCheerEightAndBooSeven) {
    struct Row {
        int modeItem;
        uint8_t source;
    };
    const Row rows[] = {{0, 1}, {2, 3}, {5, 6}, {6, 8}, {7, 7}};
    InEditor(3, [&](ui::Dialog& lib) {
        Route(librarytest::StepReply(0xF5, 3, 4, 2));
        for (const Row& row : rows) {
            SCOPED_TRACE(lib.Item(D::kCopySourceModeCombo).ItemText(row.modeItem));
            input::ChooseItem(lib, D::kCopySourceModeCombo, row.modeItem);
            SentUpToMarker();
            input::Click(lib, D::kCopyToCurrentButton);
            EXPECT_EQ(SentUpToMarker(),
                      std::vector<std::string>{Sealed({0xFA, 0x14, 0x9B, 0xB3, row.source, 0xFF, 0xFF, 0x01, 0xFF, 3, 4,
                                                       2,    0xFF, 3,    4,    2,          0xFF, 0xFF, 0xFF, 0})});
            EXPECT_EQ(g_OldCopyRequester, libraries::kOldVoiceCopyRequester);
            // The copy's end gives the editor back.
            Route(librarytest::Short(0x08, 0x9B, {0x64}));
        }
    });
}

// A copy that cannot go out leaves the requester to the older scene editor.
TEST_F(OldVoiceLightsTest, ACopyThatCannotGoOutLeavesTheRequesterAsItWas) {
    ExpectRefusedCopiesToKeepTheRequester<D>(libraries::kOldSceneCopyRequester, librarytest::StepReply(0xF5, 3, 4, 2),
                                             [&](const Work& work) { InEditor(3, work); });
}

}  // namespace

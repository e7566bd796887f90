// The older scene-mode editor opened as its opener opens it, the mode handed
// over; the controller's answers routed as the dispatcher routes them, the
// frames read off a fake line. The page byte its frames carry, the keys,
// the slide flags, the number of steps, the copies, closing, and the older
// replies whose sum fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "libraries/LibraryState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/SceneRecords.h"
#include "tests/libraries/LibraryLine.h"
#include "tests/support/Frames.h"
#include "tests/support/PageLayout.h"

namespace {

using librarytest::Bytes;
using librarytest::Short;
using librarytest::StepReply;
using D = Dialog8;
namespace input = ui::input;

constexpr uint8_t kMode3 = 2;  // as the frames carry it

class OldSceneLightsTest : public librarytest::LibraryLine {
protected:
    void SetUp() override {
        LibraryLine::SetUp();
        resources::RegisterTemplates();
        platform::SetClock(&clock);
        g_CurrentFixture = 7;  // left by another editor
        g_LibraryStep = 0;
        g_LearnState = 0;
        g_OldCopyRequester = 0;
    }
    void TearDown() override {
        platform::SetClock(nullptr);
        LibraryLine::TearDown();
    }

    // The editor opened for mode 3; `work` runs inside it, which then ends
    // by Escape unless `work` ended it.
    void InEditor(const std::function<void(ui::Dialog&)>& work) {
        driver.OnModal(resources::kOldSceneLightsDialog, [&](ui::Dialog& lib) {
            work(lib);
            if (lib.IsWindowVisible()) input::KeyDown(lib, ui::kKeyEscape);
        });
        g_OldSceneLightsDlg.SetMode(3);
        g_OldSceneLightsDlg.DoModal();
    }

    static void Route(const Bytes& reply) { replies::RouteBurst(reply); }

    // The step written back: the record with the patches, [30..31] FF FF.
    static std::string StepWrite(const Bytes& record, std::vector<std::pair<size_t, uint8_t>> patches) {
        Bytes w = record;
        w[0] = 0xFA;
        w[2] = 0xF1;
        for (auto [i, v] : patches) w[i] = v;
        w[30] = 0xFF;
        w[31] = 0xFF;
        return fake::Hex(fake::Sealed(w));
    }

    platform::VirtualClock clock{1};
};

TEST_F(OldSceneLightsTest, TheWindowIsSetUpForTheHandedModeAndSendsNothingBeforeAStepOfIt) {
    InEditor([&](ui::Dialog& lib) {
        EXPECT_EQ(lib.WindowText(), "效果灯模式  模式3");
        EXPECT_EQ(lib.Item(D::kCopySourcePageCombo).ItemText(10), "page10");
        EXPECT_EQ(lib.Item(D::kCopySourceModeCombo).Count(), 16);
        EXPECT_EQ(lib.Item(D::kRunModeCombo).ItemText(1), "循环运行");
        EXPECT_EQ(lib.Item(D::kChannelNumbers[19]).Text(), "20");
        EXPECT_TRUE(lib.Item(D::kPageMarks[0]).Visible());
        EXPECT_FALSE(lib.Item(D::kCopyStatus).Visible());
        EXPECT_FALSE(lib.Item(D::kProgressBar).Visible());
        const auto snap = ui::Snapshot(lib);
        ASSERT_TRUE(snap.has_value());
        pagetest::ExpectFinishedLayout(*snap);

        // A DMX test page and a step of another mode are no steps of mode 3.
        for (const Bytes& other : {StepReply(0xF2, 0x10, 1, 1), StepReply(0xF2, 5, 1, 1)}) {
            Route(other);
            SentUpToMarker();
            input::DragSlider(lib, D::kChannelSliders[0], 0);
            input::ReleaseSlider(lib, D::kChannelSliders[0]);
            for (int id : {D::kFillButton, D::kFillAllButton, D::kTestButton, D::kCopyToCurrentButton})
                input::Click(lib, id);
            for (int id : D::kEarlierStepButtons) {
                lib.Item(id).Enable(true);
                input::Click(lib, id);
            }
            input::Click(lib, D::kSlideBoxes[3]);
            EXPECT_TRUE(SentUpToMarker().empty());
        }
        EXPECT_FALSE(lib.Item(D::kCopyStatus).Visible());
    });
}

// Page 1 named until a page 2 to 10 or the run mode is chosen, whatever
// page another editor left; clear and fill name the page chosen last.
TEST_F(OldSceneLightsTest, TheStepFramesNameTheChannelPageAsChosen) {
    InEditor([&](ui::Dialog& lib) {
        const Bytes step = StepReply(0xF2, kMode3, 4, 1);
        Route(step);
        SentUpToMarker();
        input::Click(lib, D::kFillButton);
        Bytes filled = step;
        std::fill(filled.begin() + 10, filled.begin() + 30, 0xFF);
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{StepWrite(filled, {{6, 8}})})
            << "clear and fill name g_CurrentFixture + 1";

        Route(step);
        SentUpToMarker();
        input::ClickSliderTrack(lib, D::kChannelSliders[0], 0);
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{StepWrite(step, {{6, 1}, {10, 0xFF}})});

        input::Click(lib, D::kChannelPageButtons[2]);
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{"FA 08 F2 B3 02 04 03 B0"});
        EXPECT_EQ(lib.Item(D::kChannelNumbers[0]).Text(), "41");
        EXPECT_EQ(g_OldScenePageChosen, 1);
        input::Click(lib, D::kChannelPageButtons[0]);
        SentUpToMarker();
        Route(StepReply(0xF2, kMode3, 4, 1));
        SentUpToMarker();
        input::ClickSliderTrack(lib, D::kChannelSliders[19], 255);
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{StepWrite(step, {{6, 1}, {29, 0}})});

        // Enter in the duration edit: out of range told and held to the range.
        driver.ClearBoxes();
        Route(step);
        SentUpToMarker();
        input::Type(lib, D::kDurationEdit, "12000");
        input::KeyDown(lib, ui::kKeyEnter);
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{StepWrite(step, {{6, 1}, {8, 0x27}, {9, 0x10}})});
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "输入错误,输入范围为(0-10000)");
        Route(step);
        SentUpToMarker();
        input::Type(lib, D::kChannelEdits[16], "300");
        input::KeyDown(lib, ui::kKeyEnter);
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{StepWrite(step, {{6, 1}, {26, 0xFF}})});
        EXPECT_EQ(lib.Item(D::kChannelSliders[16]).Pos(), 0);
        // Enter on a button sends nothing and keeps the window.
        input::TakeFocus(lib, D::kFillButton);
        input::KeyDown(lib, ui::kKeyEnter);
        EXPECT_TRUE(SentUpToMarker().empty());
        EXPECT_TRUE(lib.IsWindowVisible());
    });
}

TEST_F(OldSceneLightsTest, SlideFlagsStepsAndTheCopyListsSendTheirOwnFrames) {
    InEditor([&](ui::Dialog& lib) {
        const Bytes step = StepReply(0xF2, kMode3, 4, 1);
        Route(step);
        SentUpToMarker();
        // Row 17's slide flag: a record of its own, zeros after the flag.
        input::Click(lib, D::kSlideBoxes[16]);
        Bytes slide(64, 0);
        std::copy(step.begin(), step.begin() + 30, slide.begin());
        slide[0] = 0xFA;
        slide[2] = 0xF1;
        slide[30] = 17;
        slide[31] = 1;
        slide[61] = 0x55;
        slide[62] = 0xFF;
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{fake::Hex(fake::Sealed(slide))});
        {
            const auto lock = LockFrames();
            EXPECT_EQ(fake::Hex(Bytes(g_DataFrame64.begin(), g_DataFrame64.end())), fake::Hex(fake::Sealed(slide)));
        }

        // The number of steps goes out with the console channel mode.
        input::ChooseItem(lib, D::kConsoleModeCombo, 1);
        input::ChooseItem(lib, D::kTotalStepsCombo, 9);
        EXPECT_EQ(SentUpToMarker(), (std::vector<std::string>{"FA 08 F4 B3 02 01 C8 74", "FA 08 F4 B3 02 0A C8 7D"}));

        input::ChooseItem(lib, D::kCopySourceStepCombo, 32);
        EXPECT_EQ(lib.Item(D::kCopySourcePageCombo).CurSel(), 10);
        // A step written back shows its step, and puts the copy's page list
        // on item step - 1; a step past its items leaves it without a choice.
        Route(StepReply(0xF1, kMode3, 4, 1));
        EXPECT_EQ(lib.Item(D::kCopySourcePageCombo).CurSel(), 3);
        EXPECT_EQ(lib.Item(D::kStepCombo).CurSel(), 3);
        Route(StepReply(0xF1, kMode3, 12, 1));
        EXPECT_EQ(lib.Item(D::kCopySourcePageCombo).CurSel(), -1);
        Route(StepReply(0xF1, kMode3, 4, 1));

        // From another mode: "全部" sends FF FF; the editor waits for the end.
        input::ChooseItem(lib, D::kCopySourceModeCombo, 6);
        input::ChooseItem(lib, D::kCopySourceStepCombo, 0);
        input::ChooseItem(lib, D::kCopySourcePageCombo, 0);
        input::Click(lib, D::kCopyToCurrentButton);
        EXPECT_EQ(SentUpToMarker(),
                  std::vector<std::string>{"FA 14 9B B3 06 FF FF 02 FF 02 04 01 FF 02 04 01 FF FF FF 6B"});
        EXPECT_FALSE(lib.Item(D::kChannelSliders[0]).Enabled());
        EXPECT_TRUE(lib.Item(D::kCopyStatus).Visible());
        Route(Short(0x08, 0x9B, {0x64}));
        EXPECT_TRUE(lib.Item(D::kChannelSliders[0]).Enabled());
        EXPECT_FALSE(lib.Item(D::kCopyStatus).Visible());
    });
}

// A step copy names a step before the one held: none is offered at step 1
// or with no step held, where the byte would say step 0 or every step.
TEST_F(OldSceneLightsTest, AStepCopyIsAskedOnlyForASourceStepOfOneOrMore) {
    struct Row {
        const char* what;
        int step;  // the step held, 0 none
        size_t button;
        const char* sent;  // nothing: neither asked nor sent
    };
    const Row rows[] = {
        {"no step held", 0, 2, nullptr},
        {"before step 1, all pages", 1, 3, nullptr},
        {"before step 1, this page", 1, 1, nullptr},
        {"step 1 from step 2", 2, 2, "FA 14 9B B3 02 01 FF 02 FF 02 02 01 FF 02 02 01 FF FF FF 65"},
        {"step 1 of this page from step 3", 3, 1, "FA 14 9B B3 02 01 01 02 FF 02 03 01 FF 02 03 01 FF FF FF 69"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        InEditor([&](ui::Dialog& lib) {
            if (row.step > 0) Route(StepReply(0xF2, kMode3, static_cast<uint8_t>(row.step), 1));
            SentUpToMarker();
            driver.ClearBoxes();
            g_OldSceneLightsCopy = 0;
            const int id = D::kEarlierStepButtons[row.button];
            lib.Item(id).Enable(true);
            input::Click(lib, id);
            if (!row.sent) {
                EXPECT_TRUE(driver.Boxes().empty());
                EXPECT_TRUE(SentUpToMarker().empty());
                return;
            }
            EXPECT_EQ(driver.Boxes().size(), 1u);
            EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{row.sent});
            EXPECT_EQ(g_OldSceneLightsCopy, 1);
            EXPECT_EQ(g_OldCopyRequester, libraries::kOldSceneCopyRequester);
        });
    }
}

// A copy that cannot go out leaves the requester to the older voice editor.
TEST_F(OldSceneLightsTest, ACopyThatCannotGoOutLeavesTheRequesterAsItWas) {
    ExpectRefusedCopiesToKeepTheRequester<D>(libraries::kOldVoiceCopyRequester, StepReply(0xF2, kMode3, 4, 1),
                                             [&](const Work& work) { InEditor(work); });
}

TEST_F(OldSceneLightsTest, TheCloseBoxLeavesLearningAndEscapeDoesNot) {
    InEditor([&](ui::Dialog& lib) {
        Route(StepReply(0xF2, kMode3, 4, 1));
        SentUpToMarker();
        input::KeyDown(lib, ui::kKeyEscape);
        EXPECT_FALSE(lib.IsWindowVisible());
        EXPECT_TRUE(SentUpToMarker().empty());
    });
    InEditor([&](ui::Dialog& lib) {
        Route(StepReply(0xF2, kMode3, 4, 1));
        SentUpToMarker();
        input::CloseWindow(lib);
        EXPECT_FALSE(lib.IsWindowVisible());
        EXPECT_EQ(SentUpToMarker().size(), 1u);
    });
    EXPECT_EQ(fake::Hex(Bytes(g_CommandFrame10.begin(), g_CommandFrame10.end())).substr(0, 23),
              "FA 0A 9F B3 02 04 01 02");
}

// The older records are tested by their sum: a page or step whose sum fails
// is told and kept from the record; a copy's record asks again.
TEST_F(OldSceneLightsTest, OlderRepliesWhoseSumFailsAreToldOrAskedAgain) {
    InEditor([&](ui::Dialog& lib) {
        const Bytes held = StepReply(0xF2, kMode3, 4, 1);
        Route(held);
        SentUpToMarker();
        for (uint8_t command : {uint8_t{0xF2}, uint8_t{0xF1}}) {
            SCOPED_TRACE(static_cast<int>(command));
            driver.ClearBoxes();
            Bytes bad = StepReply(command, kMode3, 9, 1);
            bad[63] ^= 1;
            Route(bad);
            ASSERT_EQ(driver.Boxes().size(), 1u);
            EXPECT_EQ(driver.Boxes()[0].request.text, "数据未接收完全，请重新发送！");
            EXPECT_EQ(librarytest::Record(), held);
            EXPECT_EQ(lib.Item(D::kStepCombo).CurSel(), 3);
        }
        EXPECT_TRUE(SentUpToMarker().empty());
        const Bytes request{0xFA, 0x08, 0xF2, 0xB3, 0x02, 0x05, 0x01, 0x12};  // as it stands, sum and all
        for (uint8_t command : {uint8_t{0x90}, uint8_t{0x9B}, uint8_t{0x92}, uint8_t{0x93}}) {
            SCOPED_TRACE(static_cast<int>(command));
            {
                const auto lock = LockFrames();
                std::copy(request.begin(), request.end(), g_RequestFrame.begin());
            }
            Bytes bad = StepReply(command, kMode3, 9, 1);
            bad[63] ^= 1;
            Route(bad);
            EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{fake::Hex(request)});
            Route(StepReply(command, kMode3, 9, 1));
            EXPECT_TRUE(SentUpToMarker().empty()) << "a whole record asks nothing";
        }
        EXPECT_EQ(librarytest::Record(), held);
    });
}

}  // namespace

namespace {

// Console learning answers with a step: the older editor's step list shows
// it, and at step 1 the copy from the step before is withdrawn.
TEST_F(OldSceneLightsTest, LearningRepliesMoveTheStepList) {
    InEditor([&](ui::Dialog& lib) {
        Route(StepReply(0xF2, kMode3, 4, 1));
        EXPECT_TRUE(lib.Item(D::kCopyPrevAllButton).Enabled());
        Route(StepReply(0x9E, kMode3, 5, 2));
        EXPECT_EQ(lib.Item(D::kStepCombo).CurSel(), 4);
        EXPECT_EQ(g_LibraryStep, 5);
        Route(StepReply(0x9F, kMode3, 1, 1));
        EXPECT_EQ(lib.Item(D::kStepCombo).CurSel(), 0);
        EXPECT_FALSE(lib.Item(D::kCopyPrevAllButton).Enabled());
        // The learned step is the record the next edit goes out over.
        SentUpToMarker();
        input::Click(lib, D::kTestButton);
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{"FA 08 F0 B3 02 00 00 A7"});
    });
}

}  // namespace

namespace {

// Both older editors on mode 3 of their library, a step of it held (step 4
// of page 1): what they share, each with its own ids and commands.
struct OlderEditor {
    const char* what;
    int templateId;
    uint8_t stepReply;  // the select's answer
    uint8_t stepWrite;
    uint8_t mode;  // as the frames carry it
    bool slideBytesWritten;
    int durationSlider;
    int fillAllButton;
    void (*run)();
};

const OlderEditor kOlderEditors[] = {
    {"older scene-mode editor", resources::kOldSceneLightsDialog, 0xF2, 0xF1, kMode3, true, Dialog8::kDurationSlider,
     Dialog8::kFillAllButton,
     [] {
         g_OldSceneLightsDlg.SetMode(3);
         g_OldSceneLightsDlg.DoModal();
     }},
    {"older voice-mode editor", resources::kOldVoiceLightsDialog, 0xF5, 0xF7, 3, false, Dialog9::kDurationSlider,
     Dialog9::kFillAllButton,
     [] {
         {
             const auto lock = LockFrames();
             g_RequestFrame[libraries::kModeByte] = 3;
         }
         g_OldVoiceLightsDlg.DoModal();
     }},
};

class OlderEditorsTest : public OldSceneLightsTest {
protected:
    void InOlderEditor(const OlderEditor& editor, const std::function<void(ui::Dialog&)>& work) {
        driver.OnModal(editor.templateId, [&](ui::Dialog& lib) {
            Route(StepReply(editor.stepReply, editor.mode, 4, 1));
            SentUpToMarker();
            work(lib);
            if (lib.IsWindowVisible()) input::KeyDown(lib, ui::kKeyEscape);
        });
        editor.run();
    }
};

// Every step edit, the test, clear and fill, and clear and fill of all
// steps are noted as a pending request before they go out.
TEST_F(OlderEditorsTest, EveryEditTestAndFillIsNotedAsPending) {
    struct Row {
        const char* what;
        void (*act)(ui::Dialog& lib, const OlderEditor& editor);
    };
    const Row rows[] = {
        {"效果灯测试", [](ui::Dialog& lib, const OlderEditor&) { input::Click(lib, D::kTestButton); }},
        {"清零", [](ui::Dialog& lib, const OlderEditor&) { input::Click(lib, D::kClearButton); }},
        {"满值", [](ui::Dialog& lib, const OlderEditor&) { input::Click(lib, D::kFillButton); }},
        {"全部清零", [](ui::Dialog& lib, const OlderEditor&) { input::Click(lib, D::kClearAllButton); }},
        {"全部满值", [](ui::Dialog& lib, const OlderEditor& e) { input::Click(lib, e.fillAllButton); }},
        {"channel slider released",
         [](ui::Dialog& lib, const OlderEditor&) { input::ClickSliderTrack(lib, D::kChannelSliders[2], 55); }},
        {"duration slider released",
         [](ui::Dialog& lib, const OlderEditor& e) { input::ClickSliderTrack(lib, e.durationSlider, 300); }},
        {"Enter in a channel edit",
         [](ui::Dialog& lib, const OlderEditor&) {
             input::Type(lib, D::kChannelEdits[3], "40");
             input::KeyDown(lib, ui::kKeyEnter);
         }},
        {"Enter in the duration edit",
         [](ui::Dialog& lib, const OlderEditor&) {
             input::Type(lib, D::kDurationEdit, "500");
             input::KeyDown(lib, ui::kKeyEnter);
         }},
    };
    for (const OlderEditor& editor : kOlderEditors) {
        SCOPED_TRACE(editor.what);
        InOlderEditor(editor, [&](ui::Dialog& lib) {
            for (const Row& row : rows) {
                SCOPED_TRACE(row.what);
                g_PendingRequest = PENDING_NONE;
                row.act(lib, editor);
                EXPECT_EQ(g_PendingRequest, PENDING_OTHER);
                EXPECT_EQ(SentUpToMarker().size(), 1u);
            }
        });
    }
}

// Clear and fill name the page chosen last plus one, whatever another
// editor left there: the byte is that number, a page of the library or not.
TEST_F(OlderEditorsTest, ClearAndFillNameThePageChosenLastPlusOneWhateverItHolds) {
    struct Row {
        int fixture;
        uint8_t page;
    };
    const Row rows[] = {{0, 0x01}, {9, 0x0A}, {10, 0x0B}, {29, 0x1E}, {255, 0x00}};
    for (const OlderEditor& editor : kOlderEditors) {
        SCOPED_TRACE(editor.what);
        InOlderEditor(editor, [&](ui::Dialog& lib) {
            const Bytes held = librarytest::Record();
            for (const Row& row : rows) {
                for (const bool fill : {false, true}) {
                    SCOPED_TRACE(std::to_string(row.fixture) + (fill ? " 满值" : " 清零"));
                    g_CurrentFixture = row.fixture;
                    input::Click(lib, fill ? D::kFillButton : D::kClearButton);
                    Bytes w = held;
                    w[0] = 0xFA;
                    w[2] = editor.stepWrite;
                    w[6] = row.page;
                    std::fill(w.begin() + 10, w.begin() + 30, fill ? 0xFF : 0x00);
                    if (editor.slideBytesWritten) w[30] = w[31] = 0xFF;
                    EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{fake::Hex(fake::Sealed(w))});
                    // The controller's answer is the step the next write starts from.
                    Route(held);
                }
            }
        });
    }
}

}  // namespace

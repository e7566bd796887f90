// The program step replies as the dispatcher routes them into the voice
// tab: what the page shows, which read of step 1 follows, and which buffer
// keeps the record. On virtual time, no port open.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Templates.h"
#include "tests/support/FakeController.h"
#include "tests/support/PageLayout.h"
#include "tests/voice/ProgramFixture.h"
#include "voice/CVoiceProg.h"
#include "voice/ProgramFrames.h"

namespace {

using programtest::Bytes;
using programtest::Fd;
using programtest::Held;
using programtest::kModel;

class ProgramRepliesTest : public programtest::ProgramFixture {
protected:
    // Hosts the voice page for as long as `work` runs; controls can be looked up by Page only
    // inside it.
    void OnPage(const std::function<void()>& work) { pagetest::WithPage(driver, g_VoiceProgDlg, work); }
    // Replies enter through the dispatcher, so a test covers the routing as well as the page.
    static void Route(const Bytes& reply) { replies::RouteBurst(reply); }
    static ui::Control Page(int id) { return g_VoiceProgDlg.Item(id); }
};

// Levels are stored upside down: the slider stands at 100 less the byte, so 40 in byte 19 shows as
// 60 and 10 in byte 31 as 90. 0xAC is no level but the hold mark: it selects item 1 of the hold
// combo, disables the slider and leaves its position alone. Combo items count from 0, so mode 3
// selects item 2 and a total of 8 item 7.
TEST_F(ProgramRepliesTest, AVoiceStepFillsThePageByModelAndIsKeptAsAStepOfItsMode) {
    OnPage([&] {
        const Bytes reply = Fd(
            95, 0x35, 3, 1,
            {{11, 2}, {12, 0x27}, {13, 0x10}, {16, 8}, {19, 40}, {20, 0xAC}, {21, 30}, {31, 10}, {45, 0xAC}, {46, 90}});
        Route(reply);
        EXPECT_EQ(Page(CVoiceProg::kModeCombo).CurSel(), 2);
        EXPECT_EQ(Page(CVoiceProg::kTotalStepsCombo).CurSel(), 7);
        EXPECT_EQ(Page(CVoiceProg::kStepCombo).Count(), 8);
        EXPECT_EQ(Page(CVoiceProg::kStepCombo).CurSel(), 0);
        // 灯9 and 灯10 only on this model: 灯11 keeps its start.
        const auto& lamps = CVoiceProg::kLampColumns;
        EXPECT_EQ(Page(lamps[0].slider).Pos(), 60);
        EXPECT_EQ(Page(lamps[0].holdCombo).CurSel(), 0);
        EXPECT_EQ(Page(lamps[1].slider).Pos(), 100);
        EXPECT_EQ(Page(lamps[1].holdCombo).CurSel(), 1);
        EXPECT_FALSE(Page(lamps[1].slider).Enabled());
        EXPECT_EQ(Page(lamps[2].slider).Pos(), 100);
        EXPECT_FALSE(Page(lamps[2].slider).Enabled());
        const auto& leds = CVoiceProg::kLedChannels;
        EXPECT_EQ(Page(leds[0].slider).Pos(), 90);
        EXPECT_EQ(Page(leds[14].holdCombo).CurSel(), 1);
        // Step 1: "双步", the radios on, "复制上一步" off.
        EXPECT_EQ(Page(CVoiceProg::kRunDoubleRadio).Check(), 1);
        EXPECT_EQ(Page(CVoiceProg::kRunAllRadio).Check(), 0);
        EXPECT_TRUE(Page(CVoiceProg::kRunSingleRadio).Enabled());
        EXPECT_FALSE(Page(CVoiceProg::kCopyPreviousButton).Enabled());
        EXPECT_TRUE(Page(CVoiceProg::kCopyNextButton).Enabled());
        EXPECT_EQ(Page(CVoiceProg::kDurationSlider).Pos(), 5000);
        EXPECT_EQ(Page(CVoiceProg::kDurationEdit).Text(), "5000");
        EXPECT_TRUE(Page(CVoiceProg::kFullColorLedButton).Enabled());
        EXPECT_TRUE(Page(CVoiceProg::kEffectLightVoiceButton).Enabled());
        // Only the display is clamped: bytes 12 and 13 hold 0x2710, 10000 ms, and stay so in the
        // buffer that later edits send back, while the slider and the edit show 5000.
        EXPECT_EQ(Held(g_ProgramFrame), reply) << "the record keeps 10000 ms";
        EXPECT_EQ(records::HeldIn(records::Buffer::Program).kind, records::Held::ProgramStep);
        EXPECT_EQ(records::HeldIn(records::Buffer::Program).key, 3);
        EXPECT_EQ(Request(), "FA 08 35 B3 01 01 00 EC") << "no read follows";

        // Both globals are read when the reply arrives, so changing them between two replies is
        // enough. Without DMX source 1 the effect light button goes off, and on the second page
        // the first channel comes from byte 46 (31 + 15): 90 shows as 10.
        g_DmxSource = 0;
        g_VoiceLedPage = 1;
        // Command 0x36 fills the page as 0x35 does. Byte 11 is 0 here, yet the radio for double
        // steps stays checked, because the run style is shown on step 1 only.
        Route(Fd(95, 0x36, 3, 2, {{16, 8}, {31, 10}, {46, 90}}));
        EXPECT_FALSE(Page(CVoiceProg::kEffectLightVoiceButton).Enabled());
        EXPECT_EQ(Page(leds[0].slider).Pos(), 10) << "LED6 red on the second page";
        EXPECT_FALSE(Page(CVoiceProg::kRunSingleRadio).Enabled());
        EXPECT_EQ(Page(CVoiceProg::kRunDoubleRadio).Check(), 1) << "radios keep their state off step 1";
    });
}

// Each row checks four results of one reply: the length of the step list, the item selected, the
// two copy buttons and the read that may follow. Step 9 of 6 lists 6 steps, falls back to item 0
// and asks for step 1 of mode 2, the mode of the reply. Step 1 of 1 keeps the button for the next
// step on, unlike step 4 of 4.
TEST_F(ProgramRepliesTest, TotalAndStepSetTheStepListTheCopyButtonsAndTheReadOfStepOne) {
    struct Row {
        const char* what;
        uint8_t step, total;
        int count, selected;
        bool previous, next;
        const char* request;
    };
    constexpr const char* kNoRead = "FA 08 35 B3 01 01 00 EC";
    // The order of the rows matters: they share one page, and the two rows with 0xFF find the 20
    // entries that the 20-step row left in the list.
    const Row rows[] = {
        {"a middle step", 3, 6, 6, 2, true, true, kNoRead},
        {"the last step", 4, 4, 4, 3, true, false, kNoRead},
        {"a one-step program", 1, 1, 1, 0, false, true, kNoRead},
        {"beyond the total", 9, 6, 6, 0, true, true, "FA 08 35 B3 02 01 00 ED"},
        {"a 20-step program", 12, 20, 20, 11, true, true, kNoRead},
        // A total shown as 20 keeps the list: step 20 counts as the last.
        {"a total shown as 20, step 20", 20, 0xFF, 20, 19, true, false, kNoRead},
        {"a total shown as 20, step 5", 5, 0xFF, 20, 4, true, true, kNoRead},
        {"a total of 0 reads nothing", 3, 0, 0, -1, true, true, kNoRead},
        {"a total past 20 lists every step", 25, 30, 30, 24, true, true, kNoRead},
    };
    OnPage([&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            {
                // Puts the start value back, since a row that reads step 1 leaves its own request
                // in the buffer and the next row would seem to have sent it.
                const auto lock = LockFrames();
                g_RequestFrame = {0xFA, 0x08, 0x35, kModel, 0x01, 0x01, 0x00, 0xEC};
            }
            Route(Fd(95, 0x35, 2, row.step, {{16, row.total}, {19, 18}}));
            EXPECT_EQ(Page(CVoiceProg::kStepCombo).Count(), row.count);
            EXPECT_EQ(Page(CVoiceProg::kStepCombo).CurSel(), row.selected);
            EXPECT_EQ(Page(CVoiceProg::kCopyPreviousButton).Enabled(), row.previous);
            EXPECT_EQ(Page(CVoiceProg::kCopyNextButton).Enabled(), row.next);
            EXPECT_EQ(Request(), row.request);
        }
    });
}

// The models without programs: a reply first disables the editing controls,
// and its later steps enable only what they enable on every model.
TEST_F(ProgramRepliesTest, OnAModelWithoutProgramsAReplyEnablesOnlyWhatItsStepsEnable) {
    const auto& leds = CVoiceProg::kLedChannels;
    for (const uint8_t model : {0xAC, 0xAD}) {
        SCOPED_TRACE(static_cast<int>(model));
        // Set before the page opens, so that both its opening and the replies see this model.
        g_DeviceModel = model;
        OnPage([&] {
            // Channel 0 is held (0xAC) and channel 1 has a level of 40. That is why the slider of
            // channel 1 comes back on at 60 while that of channel 0 stays off. The hold and level
            // combos of channel 1 stay off too.
            Route(Fd(95, 0x35, 2, 1, {{11, 1}, {16, 6}, {19, 40}, {31, 0xAC}, {32, 40}}));
            EXPECT_FALSE(clock.sleeps.empty()) << "the disabling pauses";
            for (int id : std::initializer_list<int>{
                     CVoiceProg::kLedPage1Button, CVoiceProg::kLedPage2Button, CVoiceProg::kFullColorLedButton,
                     CVoiceProg::kCopyNextButton, CVoiceProg::kRunSingleRadio, CVoiceProg::kRunDoubleRadio,
                     CVoiceProg::kRunAllRadio, CVoiceProg::kEffectLightVoiceButton, leds[1].slider})
                EXPECT_TRUE(Page(id).Enabled()) << id;
            EXPECT_EQ(Page(CVoiceProg::kRunSingleRadio).Check(), 1);
            for (int id : std::initializer_list<int>{
                     CVoiceProg::kModeCombo, CVoiceProg::kStepCombo, CVoiceProg::kTestButton,
                     CVoiceProg::kDurationSlider, CVoiceProg::kDurationEdit, CVoiceProg::kCopyPreviousButton,
                     leds[0].slider, leds[1].holdCombo, leds[1].levelCombo, CVoiceProg::kLampColumns[0].slider,
                     CVoiceProg::kLampColumns[0].holdCombo})
                EXPECT_FALSE(Page(id).Enabled()) << id;
            // Byte 19 holds 40 and would show as 60 on a model with lamp columns.
            EXPECT_EQ(Page(CVoiceProg::kLampColumns[0].slider).Pos(), 100) << "no lamp column is shown";
            EXPECT_EQ(Page(leds[1].slider).Pos(), 60);

            // Past step 1 the radios stay off and both copies are on.
            Route(Fd(95, 0x35, 2, 3, {{16, 6}}));
            EXPECT_FALSE(Page(CVoiceProg::kRunSingleRadio).Enabled());
            EXPECT_TRUE(Page(CVoiceProg::kCopyPreviousButton).Enabled());
            EXPECT_TRUE(Page(CVoiceProg::kCopyNextButton).Enabled());
            EXPECT_FALSE(Page(CVoiceProg::kModeCombo).Enabled());
        });
    }
    // TearDown does not touch the model, so it is put back here for tests that do not set it
    // themselves.
    g_DeviceModel = kModel;
}

// The 48-byte record has offsets of its own: the 15 LED channels start at byte 18, the run style
// is byte 38, the duration bytes 39 and 40, the total byte 43. A record with a wrong sum brings up
// one message box and changes nothing on the page.
TEST_F(ProgramRepliesTest, AShortRecordFillsLedsRunStyleAndDurationOnlyWhenItsSumHolds) {
    OnPage([&] {
        const Bytes record = Fd(95, 0x35, 2, 1, {{16, 6}, {31, 50}});
        Route(record);
        const auto& leds = CVoiceProg::kLedChannels;
        ASSERT_EQ(Page(leds[0].slider).Pos(), 50);

        Bytes bad = Fd(48, 0xE2, 2, 1, {{18, 20}, {38, 1}, {39, 0x03}, {40, 0xE8}, {43, 6}});
        // Flipping all bits of the sum makes it differ from the right one whatever its value.
        bad.back() ^= 0xFF;
        Route(bad);
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "数据未接收完全，请重新发送！");
        EXPECT_EQ(driver.Boxes()[0].request.caption, "");
        EXPECT_EQ(Page(leds[0].slider).Pos(), 50);
        EXPECT_EQ(Page(CVoiceProg::kDurationSlider).Pos(), 0);

        g_VoiceLedPage = 1;  // the short record's LEDs go on whatever page is shown
        // 20 in byte 18 shows as 80, 0xAC in byte 32 holds channel 14, and 0x03E8 is 1000 ms. The
        // 70 in byte 6 must not reach a lamp column.
        Route(Fd(48, 0xE2, 2, 1, {{6, 70}, {18, 20}, {32, 0xAC}, {38, 1}, {39, 0x03}, {40, 0xE8}, {43, 6}}));
        EXPECT_EQ(Page(leds[0].slider).Pos(), 80);
        EXPECT_EQ(Page(leds[14].holdCombo).CurSel(), 1);
        EXPECT_EQ(Page(CVoiceProg::kLampColumns[0].slider).Pos(), 100) << "no lamp column";
        EXPECT_EQ(Page(CVoiceProg::kRunSingleRadio).Check(), 1);
        EXPECT_EQ(Page(CVoiceProg::kDurationEdit).Text(), "1000");
        EXPECT_EQ(Held(g_ProgramFrame), record);
        EXPECT_EQ(Request(), "FA 08 35 B3 01 01 00 EC");

        // Step 9 of 6 is beyond the total, and the read of step 1 that follows uses the short
        // record's own command, 0xE2, instead of 0x35.
        Route(Fd(48, 0xE2, 2, 9, {{43, 6}}));
        EXPECT_EQ(Request(), "FA 08 E2 B3 02 01 00 9A");
        {
            // The request just checked would hide whether the next reply asks for something, so
            // the buffer goes back to its start value.
            const auto lock = LockFrames();
            g_RequestFrame = {0xFA, 0x08, 0x35, kModel, 0x01, 0x01, 0x00, 0xEC};
        }
        Route(Fd(48, 0xE2, 2, 9, {{43, 0}}));
        EXPECT_EQ(Request(), "FA 08 35 B3 01 01 00 EC") << "a total of 0 reads nothing";
    });
}

// Edits send g_ProgramFrame back whole, so a short record copied there would spoil the next edit.
// The two buffers are therefore checked side by side after each reply.
TEST_F(ProgramRepliesTest, AShortRecordWhoseSumHoldsIsKeptInABufferOfItsOwn) {
    OnPage([&] {
        const Bytes record = Fd(95, 0x35, 2, 1, {{16, 6}, {31, 50}});
        Route(record);

        Bytes bad = Fd(48, 0xE2, 2, 1, {{18, 20}, {43, 6}});
        bad.back() ^= 0xFF;
        Route(bad);
        // Holds only if the buffer was empty before, which is why the bad record comes first and
        // why TearDown clears this buffer.
        EXPECT_EQ(Held(g_ProgramFollowUpFrame), Bytes(48, 0)) << "a bad sum keeps nothing";

        // Mode 2 is a voice mode and mode 7 a cheer mode; both end up in the same buffer, and the
        // second record replaces the first.
        for (const uint8_t mode : {2, 7}) {
            SCOPED_TRACE(mode);
            const Bytes shortRecord = Fd(48, 0xE2, mode, 3, {{18, 20}, {39, 0x01}, {43, 6}, {44, 2}});
            Route(shortRecord);
            EXPECT_EQ(Held(g_ProgramFollowUpFrame), shortRecord);
            EXPECT_EQ(Held(g_ProgramFrame), record) << "the full record stays the one an edit sends back";
            EXPECT_EQ(records::HeldIn(records::Buffer::Program).kind, records::Held::ProgramStep);
        }
    });
}

}  // namespace

// The voice-control tab: its controls, their arrangement in columns and
// groups, and the state the page starts in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/Templates.h"
#include "tests/support/PageLayout.h"
#include "voice/CVoiceProg.h"

namespace {

using pagetest::Bottom;
using pagetest::Contains;
using pagetest::FindById;
using pagetest::Right;
using ui::ControlKind;

// One level control as the page's tables give it: on/hold combo, slider,
// level combo, the label of its column.
struct ColumnRow {
    // The three ids are all int, so a mix-up of their order compiles without a word; Column fills
    // them by position and must keep the order hold, slider, level.
    int hold, slider, level;
    const char* label;
};

// The row of a level control the page's header declares.
constexpr ColumnRow Column(const CVoiceProg::LevelColumn& c, const char* label) {
    return {c.holdCombo, c.slider, c.levelCombo, label};
}

// The order is the page's order from left to right, with 灯9 to 灯12 ahead of 灯1 to 灯8, and tests
// lean on the index: the first six entries are the enabled lamps, and entry k has record byte 19 +
// k. 灯1, for example, is entry 4 with byte 23.
const ColumnRow kLamps[] = {
    Column(CVoiceProg::kLampColumns[0], "灯9"),  Column(CVoiceProg::kLampColumns[1], "灯10"),
    Column(CVoiceProg::kLampColumns[2], "灯11"), Column(CVoiceProg::kLampColumns[3], "灯12"),
    Column(CVoiceProg::kLampColumns[4], "灯1"),  Column(CVoiceProg::kLampColumns[5], "灯2"),
    Column(CVoiceProg::kLampColumns[6], "灯3"),  Column(CVoiceProg::kLampColumns[7], "灯4"),
    Column(CVoiceProg::kLampColumns[8], "灯5"),  Column(CVoiceProg::kLampColumns[9], "灯6"),
    Column(CVoiceProg::kLampColumns[10], "灯7"), Column(CVoiceProg::kLampColumns[11], "灯8"),
};

// One LED group box and its three channels. Channel c of group g (both from 0) is kLedChannels[3 *
// g + c], so LED3's green is entry 7; the record byte test walks the groups in this same order.
struct LedGroupRow {
    int groupBox;
    const char* caption;
    ColumnRow red, green, blue;
};

// clang-format off
const LedGroupRow kLedGroups[] = {
    {CVoiceProg::kLedGroupBoxes[0], "LED1<地址: 301~303>",
     Column(CVoiceProg::kLedChannels[0], "红"), Column(CVoiceProg::kLedChannels[1], "绿"), Column(CVoiceProg::kLedChannels[2], "蓝")},
    {CVoiceProg::kLedGroupBoxes[1], "LED2<地址: 304~306>",
     Column(CVoiceProg::kLedChannels[3], "红"), Column(CVoiceProg::kLedChannels[4], "绿"), Column(CVoiceProg::kLedChannels[5], "蓝")},
    {CVoiceProg::kLedGroupBoxes[2], "LED3<地址: 307~309>",
     Column(CVoiceProg::kLedChannels[6], "红"), Column(CVoiceProg::kLedChannels[7], "绿"), Column(CVoiceProg::kLedChannels[8], "蓝")},
    {CVoiceProg::kLedGroupBoxes[3], "LED4<地址: 310~312>",
     Column(CVoiceProg::kLedChannels[9], "红"), Column(CVoiceProg::kLedChannels[10], "绿"), Column(CVoiceProg::kLedChannels[11], "蓝")},
    {CVoiceProg::kLedGroupBoxes[4], "LED5<地址: 313~315>",
     Column(CVoiceProg::kLedChannels[12], "红"), Column(CVoiceProg::kLedChannels[13], "绿"), Column(CVoiceProg::kLedChannels[14], "蓝")},
};
// clang-format on

// The other controls: kind, id, text after the page's set-up (a drop list
// shows its chosen item), and the label beside it ("" none).
struct OtherRow {
    ControlKind kind;
    int id;
    const char* text;
    const char* label;
};

// The texts are those in the snapshot that Built() takes. The "1000" of the duration edit holds
// only until the page paints: SetUpFillsTheListsAndRanges sees it become "0" after a pump.
const OtherRow kTopControls[] = {
    {ControlKind::ComboBox, CVoiceProg::kModeCombo, "1", "模式："},
    {ControlKind::ComboBox, CVoiceProg::kStepCombo, "1", "步骤号："},
    {ControlKind::ComboBox, CVoiceProg::kTotalStepsCombo, "1", "总步骤："},
    {ControlKind::RadioButton, CVoiceProg::kRunSingleRadio, "单步", "执行方式："},
    {ControlKind::RadioButton, CVoiceProg::kRunDoubleRadio, "双步", ""},
    {ControlKind::RadioButton, CVoiceProg::kRunAllRadio, "全部", ""},
    {ControlKind::PushButton, CVoiceProg::kTestButton, "测试", ""},
    {ControlKind::Slider, CVoiceProg::kDurationSlider, "", "执行时长(毫秒)："},
    {ControlKind::Edit, CVoiceProg::kDurationEdit, "1000", ""},
};

// The labels here end in an ASCII colon, those of kTopControls in a full-width one, and both go to
// the text search as they stand. The source step combo shows "1" although that is its second item,
// since "全部" comes first.
const OtherRow kBottomControls[] = {
    {ControlKind::PushButton, CVoiceProg::kCopyPreviousButton, "复制上一步", ""},
    {ControlKind::PushButton, CVoiceProg::kCopyNextButton, "复制下一步", ""},
    {ControlKind::ComboBox, CVoiceProg::kSourceModeCombo, "1", "源模式:"},
    {ControlKind::ComboBox, CVoiceProg::kSourceStepCombo, "1", "源步骤号:"},
    {ControlKind::PushButton, CVoiceProg::kCopyToCurrentButton, "复制到当前", ""},
    {ControlKind::PushButton, CVoiceProg::kLedPage1Button, "LED1-LED5", ""},
    {ControlKind::PushButton, CVoiceProg::kLedPage2Button, "LED6-LED10", ""},
    {ControlKind::PushButton, CVoiceProg::kFullColorLedButton, "全彩LED", ""},
};

// googletest makes a new fixture for each test, so each starts with its own driver and page. The
// layout tests read a snapshot from Built(); the state tests work on the live page inside
// pagetest::WithPage.
class VoiceProgTest : public ::testing::Test {
protected:
    // Runs before each test body, when driver and page are already constructed. Registration is
    // therefore repeated for every test that runs in the same process, and comes before Built() or
    // WithPage asks for the page.
    void SetUp() override { resources::RegisterTemplates(); }

    ui::WindowSnapshot Built() { return pagetest::SnapshotOfPage(driver, page); }

    // The static of this text that stands right above `r` (a column label)
    // or right left of it (a field label).
    static bool LabelAbove(const ui::WindowSnapshot& snap, const char* text, const ui::Rect& r) {
        // Goes through all statics of this text, because a label such as "红" occurs once in each
        // LED group. One matches if its bottom edge lies 0 to 4 units above the top of `r` and the
        // two overlap horizontally: for a top of 50, a bottom of 46 to 50 passes, 45 or 51 does
        // not.
        for (const auto* l : pagetest::FindByText(snap, ControlKind::Static, text))
            if (Bottom(l->duRect) <= r.top && r.top - Bottom(l->duRect) <= 4 && l->duRect.left < Right(r) &&
                r.left < Right(l->duRect))
                return true;
        return false;
    }
    static bool LabelLeftOf(const ui::WindowSnapshot& snap, const char* text, const ui::Rect& r) {
        // The same test turned sideways: a gap of 0 to 4 units, and vertical overlap with the
        // first 12 units of `r` only, as a combo's full height includes its open list. For a top
        // of 20, the label must start above 32 and end below 20.
        for (const auto* l : pagetest::FindByText(snap, ControlKind::Static, text))
            if (Right(l->duRect) <= r.left && r.left - Right(l->duRect) <= 4 && l->duRect.top < r.top + 12 &&
                r.top < Bottom(l->duRect))
                return true;
        return false;
    }

    // One column: its three controls stacked, the label above; returns the
    // column's band.
    ui::Rect ExpectColumn(const ui::WindowSnapshot& snap, const ColumnRow& c) {
        // The slider id is in the trace because the label alone does not tell the five "红" columns
        // apart.
        SCOPED_TRACE(std::string("column ") + c.label + " slider " + std::to_string(c.slider));
        const auto* hold = FindById(snap, c.hold);
        const auto* slider = FindById(snap, c.slider);
        const auto* level = FindById(snap, c.level);
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // Rect, so the failure is recorded by hand and the caller goes on with an empty band.
        if (!hold || !slider || !level) {
            ADD_FAILURE() << "missing control";
            return {};
        }
        EXPECT_EQ(hold->kind, ControlKind::ComboBox);
        EXPECT_EQ(level->kind, ControlKind::ComboBox);
        EXPECT_EQ(slider->kind, ControlKind::Slider);
        // Comparing with the whole mask demands both flags; a plain truth test would pass with one
        // of them.
        EXPECT_EQ(slider->style & (ui::kVertical | ui::kTickMarks), ui::kVertical | ui::kTickMarks);
        EXPECT_FALSE(hold->style & ui::kDropDown);
        EXPECT_FALSE(level->style & ui::kDropDown);
        // A closed combo counts as 12 units high here. With the hold combo's top at 40, the slider
        // must start at 52 or further down.
        EXPECT_LE(hold->duRect.top + 12, slider->duRect.top);
        EXPECT_LE(Bottom(slider->duRect), level->duRect.top);
        // Both combos must span the slider's full width, which lets the hold combo's left edge and
        // width stand for the whole column in the band returned below.
        for (const auto* combo : {hold, level})
            EXPECT_TRUE(combo->duRect.left <= slider->duRect.left && Right(slider->duRect) <= Right(combo->duRect));
        EXPECT_TRUE(LabelAbove(snap, c.label, hold->duRect));
        // The band runs from the hold combo's top to 12 units below the level combo's top, without
        // the label. With tops at 40 and 120 the height is 120 + 12 - 40 = 92, so the band ends at
        // 132.
        return {hold->duRect.left, hold->duRect.top, hold->duRect.width, level->duRect.top + 12 - hold->duRect.top};
    }

    // Declared before the page, so the driver is constructed first and destroyed last and outlives
    // the page.
    ui::test::Driver driver;
    CVoiceProg page;
};

TEST_F(VoiceProgTest, LampColumnsRunLeftToRightInTableOrder) {
    const auto snap = Built();
    EXPECT_EQ(snap.duSize.width, 552);
    EXPECT_EQ(snap.duSize.height, 288);
    EXPECT_EQ(snap.style, ui::kDsChild);
    // Starts at -1 so that a first column at left edge 0 still passes the strict comparison.
    int lastLeft = -1;
    for (const auto& c : kLamps) {
        const ui::Rect band = ExpectColumn(snap, c);
        EXPECT_GT(band.left, lastLeft) << c.label;
        lastLeft = band.left;
    }
}

TEST_F(VoiceProgTest, LedChannelsSitInTheirGroupsRedGreenBlue) {
    const auto snap = Built();
    // A combo's height in the template is that of its open list.
    const int lampsBottom = FindById(snap, kLamps[0].level)->duRect.top + 12;
    int lastGroupLeft = -1;
    for (const auto& g : kLedGroups) {
        SCOPED_TRACE(g.caption);
        const auto* box = FindById(snap, g.groupBox);
        // Fatal, because the lines below dereference the box.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->kind, ControlKind::GroupBox);
        EXPECT_EQ(box->text, g.caption);
        EXPECT_GE(box->duRect.top, lampsBottom) << "the LED groups lie below the lamps";
        EXPECT_GT(box->duRect.left, lastGroupLeft);
        lastGroupLeft = box->duRect.left;
        // Starts again for each group: the channels are ordered within their own box, the boxes by
        // lastGroupLeft.
        int lastLeft = -1;
        for (const ColumnRow* c : {&g.red, &g.green, &g.blue}) {
            const ui::Rect band = ExpectColumn(snap, *c);
            EXPECT_TRUE(Contains(box->duRect, band));
            EXPECT_GT(band.left, lastLeft);
            lastLeft = band.left;
        }
    }
}

TEST_F(VoiceProgTest, StepControlsAtTheTopCopyAndPageButtonsAtTheBottom) {
    const auto snap = Built();
    const auto top = pagetest::FindByText(snap, ControlKind::GroupBox, "声控");
    // The frame is found by its caption alone, so there must be exactly one; top.front() below
    // relies on it.
    ASSERT_EQ(top.size(), 1u);
    for (const auto& o : kTopControls) {
        SCOPED_TRACE(o.id);
        const auto* c = FindById(snap, o.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, o.kind);
        EXPECT_EQ(c->text, o.text);
        // Only the first 10 units of the control's height are tested, since a drop list's open
        // height could reach past the frame.
        EXPECT_TRUE(Contains(top.front()->duRect, {c->duRect.left, c->duRect.top, c->duRect.width, 10}));
        if (*o.label) {
            EXPECT_TRUE(LabelLeftOf(snap, o.label, c->duRect));
        }
    }
    // As in Win32 dialogs, the group flag marks the control where a group starts, here the first
    // of the three run buttons.
    EXPECT_TRUE(FindById(snap, CVoiceProg::kRunSingleRadio)->style & ui::kGroup);
    EXPECT_FALSE(FindById(snap, CVoiceProg::kDurationSlider)->style & ui::kVertical);

    const int ledBottom = Bottom(FindById(snap, CVoiceProg::kLedGroupBoxes[0])->duRect);
    for (const auto& o : kBottomControls) {
        SCOPED_TRACE(o.id);
        const auto* c = FindById(snap, o.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, o.kind);
        EXPECT_EQ(c->text, o.text);
        EXPECT_GE(c->duRect.top, ledBottom);
        if (*o.label) {
            EXPECT_TRUE(LabelLeftOf(snap, o.label, c->duRect));
        }
    }

    // "效果灯模式" closes the template and holds "效果灯声控设置".
    ASSERT_FALSE(snap.controls.empty());
    // The last two controls are taken by position, so a control added to the template after this
    // button makes the test fail.
    const auto& group = snap.controls[snap.controls.size() - 2];
    EXPECT_EQ(group.kind, ControlKind::GroupBox);
    EXPECT_EQ(group.text, "效果灯模式");
    const auto& button = snap.controls.back();
    EXPECT_EQ(button.id, CVoiceProg::kEffectLightVoiceButton);
    EXPECT_EQ(button.kind, ControlKind::PushButton);
    EXPECT_EQ(button.text, "效果灯声控设置");
    EXPECT_TRUE(Contains(group.duRect, button.duRect));
}

TEST_F(VoiceProgTest, PageLooksFinished) { pagetest::ExpectFinishedLayout(Built()); }

// Decimal texts from `from` up to and including `to`, if the steps land on it: Numbers(0, 100, 2)
// gives 51 items, "0" to "100". The result is empty if `from` exceeds `to`; step must be positive,
// or the loop does not reach its end.
std::vector<std::string> Numbers(int from, int to, int step = 1) {
    std::vector<std::string> v;
    for (int n = from; n <= to; n += step) v.push_back(std::to_string(n));
    return v;
}

// The order matters: everything above the Pump() describes the page as set-up leaves it, and the
// pump then changes the level combos and the duration edit.
TEST_F(VoiceProgTest, SetUpFillsTheListsAndRanges) {
    pagetest::WithPage(driver, page, [&] {
        std::vector<ColumnRow> all(std::begin(kLamps), std::end(kLamps));
        for (const auto& g : kLedGroups) all.insert(all.end(), {g.red, g.green, g.blue});
        // 12 lamps and 5 groups of 3 channels. A failed ASSERT in here leaves only the lambda, so
        // control still returns to WithPage.
        ASSERT_EQ(all.size(), 27u);
        for (const auto& c : all) {
            SCOPED_TRACE(c.slider);
            const auto level = ui::Snapshot(page, c.level);
            ASSERT_TRUE(level.has_value());
            EXPECT_EQ(level->items, Numbers(0, 100, 2));
            // Nothing is chosen yet; the first paint selects item 0, as the end of this test
            // checks.
            EXPECT_EQ(level->curSel, -1);
            const auto hold = ui::Snapshot(page, c.hold);
            EXPECT_EQ(hold->items, (std::vector<std::string>{"开", "保持"}));
            EXPECT_EQ(hold->curSel, 0);
            const auto slider = ui::Snapshot(page, c.slider);
            EXPECT_EQ(slider->rangeMin, 0);
            EXPECT_EQ(slider->rangeMax, 100);
            // The scale is reversed: the highest position stands for the lowest level. After the
            // paint, position 100 goes with item 0 of the level combo, "0".
            EXPECT_EQ(slider->pos, 100);  // level 0
            EXPECT_EQ(slider->ticFreq, 2);
        }

        struct ListRow {
            int id;
            std::vector<std::string> items;
            int selected;
        };
        // The source step list has "全部" in front of the 20 steps, so it holds 21 items and step n
        // sits at index n; the selected index 1 is therefore step 1, which the Text() check below
        // confirms.
        std::vector<std::string> sourceSteps{"全部"};
        for (auto& n : Numbers(1, 20)) sourceSteps.push_back(n);
        const ListRow lists[] = {
            {CVoiceProg::kModeCombo, Numbers(1, 6), 0},        {CVoiceProg::kSourceModeCombo, Numbers(1, 6), 0},
            {CVoiceProg::kStepCombo, Numbers(1, 20), 0},       {CVoiceProg::kSourceStepCombo, sourceSteps, 1},
            {CVoiceProg::kTotalStepsCombo, Numbers(1, 20), 0},
        };
        for (const auto& l : lists) {
            SCOPED_TRACE(l.id);
            const auto s = ui::Snapshot(page, l.id);
            ASSERT_TRUE(s.has_value());
            EXPECT_EQ(s->items, l.items);
            EXPECT_EQ(s->curSel, l.selected);
        }
        EXPECT_EQ(page.Item(CVoiceProg::kSourceStepCombo).Text(), "1");

        EXPECT_EQ(page.Item(CVoiceProg::kDurationSlider).RangeMin(), 0);
        EXPECT_EQ(page.Item(CVoiceProg::kDurationSlider).RangeMax(), 5000);
        EXPECT_EQ(page.Item(CVoiceProg::kDurationSlider).TicFreq(), 5);
        // Must be read before the pump: this is the text set-up wrote, not yet the slider's value.
        EXPECT_EQ(page.Item(CVoiceProg::kDurationEdit).Text(), "1000");

        // Once shown, the page paints: each mirror follows its slider.
        driver.Pump();
        // The paint replaces the "1000" from set-up with the value of the duration slider, 0.
        EXPECT_EQ(page.Item(CVoiceProg::kDurationEdit).Text(), "0");
        for (const auto& c : all) EXPECT_EQ(ui::Snapshot(page, c.level)->curSel, 0) << c.level;
    });
}

TEST_F(VoiceProgTest, SetUpDisablesLamps3To8AndTheLedPageButtons) {
    pagetest::WithPage(driver, page, [&] {
        for (size_t k = 0; k < std::size(kLamps); ++k) {
            SCOPED_TRACE(kLamps[k].label);
            // The index follows the table, not the lamp number: entries 0 to 3 are 灯9 to 灯12, 4
            // and 5 are 灯1 and 灯2, and the disabled 6 to 11 are 灯3 to 灯8.
            const bool usable = k < 6;  // 灯9 to 灯12, 灯1, 灯2
            EXPECT_EQ(page.Item(kLamps[k].hold).Enabled(), usable);
            EXPECT_EQ(page.Item(kLamps[k].slider).Enabled(), usable);
            EXPECT_EQ(page.Item(kLamps[k].level).Enabled(), usable);
        }
        // The green slider serves as the sample for its group.
        for (const auto& g : kLedGroups) EXPECT_TRUE(page.Item(g.green.slider).Enabled());
        EXPECT_TRUE(page.Item(CVoiceProg::kEffectLightVoiceButton).Enabled());
        EXPECT_FALSE(page.Item(CVoiceProg::kLedPage2Button).Enabled());
        EXPECT_FALSE(page.Item(CVoiceProg::kLedPage1Button).Enabled());
        EXPECT_FALSE(page.Item(CVoiceProg::kFullColorLedButton).Enabled());
        EXPECT_TRUE(page.Item(CVoiceProg::kModeCombo).Enabled());
        EXPECT_TRUE(page.Item(CVoiceProg::kCopyToCurrentButton).Enabled());
    });
}

// The page's own table of level controls is the one the page's tables give.
TEST_F(VoiceProgTest, LevelControlTableMatchesThePage) {
    for (size_t k = 0; k < std::size(kLamps); ++k) {
        const auto& c = CVoiceProg::kLampColumns[k];
        EXPECT_EQ(c.holdCombo, kLamps[k].hold);
        EXPECT_EQ(c.slider, kLamps[k].slider);
        EXPECT_EQ(c.levelCombo, kLamps[k].level);
        // Lamp bytes run from 19 (灯9) to 30 (灯8), and the LED channels checked below follow
        // directly at 31.
        EXPECT_EQ(c.recordByte, 19 + static_cast<int>(k));
    }
    // Counts on across the groups without a reset, so it indexes the flat channel table: LED2's
    // red is entry 3 with byte 34, and LED5's blue is entry 14 with byte 45.
    size_t i = 0;
    for (const auto& g : kLedGroups) {
        for (const ColumnRow* c : {&g.red, &g.green, &g.blue}) {
            const auto& own = CVoiceProg::kLedChannels[i];
            EXPECT_EQ(own.holdCombo, c->hold);
            EXPECT_EQ(own.slider, c->slider);
            EXPECT_EQ(own.levelCombo, c->level);
            EXPECT_EQ(own.recordByte, 31 + static_cast<int>(i));
            ++i;
        }
    }
}

}  // namespace

// The scene tab: every control where the page's table puts it, and the
// state it starts in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "platform/ui/Template.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "tests/support/PageLayout.h"

namespace {

using pagetest::Bottom;
using pagetest::Contains;
using pagetest::FindById;
using pagetest::Right;
using ui::ControlKind;

// The scene buttons: scene, button id, caption, name label and its id, and
// the place in the grid (row 1..6, column 1..6; row 0 is the row "功能场景").
struct SceneRow {
    // Scene 25 has no row, so from scene 26 on the button's index in kSceneButtons is the scene
    // less one: scene 36 uses index 35.
    int scene;
    int id;
    // Compared after trimming. In the row "功能场景" caption and label swap roles: the button carries
    // the function's name and the label the scene's number, as with "声控开关" and "场景22" for scene
    // 22.
    const char* caption;
    const char* label;  // nullptr: no label
    // An index of its own in kSceneNameLabels, which does not follow the scene: scene 6 uses label
    // 9. It is 0 where label is nullptr, so check label before using it.
    int labelId;
    // For kFunctionRow the column is not compared with a position; there the order of the rows in
    // kScenes stands for left to right.
    int row, column;
};

// Outside the grid's 1..6, so it must be tested before GridPlace is called: row 0 would give y =
// 32 - 23 = 9.
constexpr int kFunctionRow = 0;

// clang-format off
const SceneRow kScenes[] = {
    {0, Dialog1::kSceneButtons[0], "场景0", "开机", Dialog1::kSceneNameLabels[0], 1, 1},
    {1, Dialog1::kSceneButtons[1], "场景1", "选秀", Dialog1::kSceneNameLabels[1], 1, 2},
    {2, Dialog1::kSceneButtons[2], "场景2", "抒情", Dialog1::kSceneNameLabels[2], 1, 3},
    {3, Dialog1::kSceneButtons[3], "场景3", "K歌", Dialog1::kSceneNameLabels[3], 1, 4},
    {4, Dialog1::kSceneButtons[4], "场景4", "动感", Dialog1::kSceneNameLabels[4], 1, 5},
    {5, Dialog1::kSceneButtons[5], "场景5", "商务", Dialog1::kSceneNameLabels[5], 1, 6},
    {6, Dialog1::kSceneButtons[6], "场景6", "明亮", Dialog1::kSceneNameLabels[9], 2, 1},
    {7, Dialog1::kSceneButtons[7], "场景7", "慢摇", Dialog1::kSceneNameLabels[12], 2, 2},
    {8, Dialog1::kSceneButtons[8], "场景8", "柔和", Dialog1::kSceneNameLabels[23], 2, 3},
    {9, Dialog1::kSceneButtons[9], "场景9", "清洁", Dialog1::kSceneNameLabels[25], 2, 4},
    {10, Dialog1::kSceneButtons[10], "场景10", "浪漫", Dialog1::kSceneNameLabels[26], 2, 5},
    {11, Dialog1::kSceneButtons[11], "场景11", "全关", Dialog1::kSceneNameLabels[6], 2, 6},
    {12, Dialog1::kSceneButtons[12], "场景12", "全开", Dialog1::kSceneNameLabels[10], 3, 1},
    {13, Dialog1::kSceneButtons[13], "场景13", "开/关", Dialog1::kSceneNameLabels[13], 3, 2},
    {14, Dialog1::kSceneButtons[14], "场景14", "吊灯", Dialog1::kSceneNameLabels[19], 3, 3},
    {15, Dialog1::kSceneButtons[15], "场景15", "射灯", Dialog1::kSceneNameLabels[20], 3, 4},
    {16, Dialog1::kSceneButtons[16], "场景16", "灯带", Dialog1::kSceneNameLabels[27], 3, 5},
    {17, Dialog1::kSceneButtons[17], "场景17", "筒灯", Dialog1::kSceneNameLabels[7], 3, 6},
    {18, Dialog1::kSceneButtons[18], "场景18", "背景灯", Dialog1::kSceneNameLabels[11], 4, 1},
    {19, Dialog1::kSceneButtons[19], "场景19", "茶几灯", Dialog1::kSceneNameLabels[14], 4, 2},
    {20, Dialog1::kSceneButtons[20], "场景20", "激光灯", Dialog1::kSceneNameLabels[18], 4, 3},
    {21, Dialog1::kSceneButtons[21], "场景21", "迎宾", Dialog1::kSceneNameLabels[24], 4, 4},
    {22, Dialog1::kSceneButtons[22], "声控开关", "场景22", Dialog1::kSceneNameLabels[22], kFunctionRow, 1},
    {23, Dialog1::kSceneButtons[23], "场景23", "K", Dialog1::kSceneNameLabels[8], 4, 5},
    {24, Dialog1::kSceneButtons[24], "场景24", "G", Dialog1::kSceneNameLabels[15], 4, 6},
    {26, Dialog1::kSceneButtons[25], "渐变开关", "场景26", Dialog1::kSceneNameLabels[16], kFunctionRow, 2},
    {27, Dialog1::kSceneButtons[26], "摇麦场景1", "场景27", Dialog1::kSceneNameLabels[17], kFunctionRow, 3},
    {28, Dialog1::kSceneButtons[27], "摇麦场景2", "场景28", Dialog1::kSceneNameLabels[21], kFunctionRow, 4},
    {29, Dialog1::kSceneButtons[28], "场景29", nullptr, 0, 5, 1},
    {30, Dialog1::kSceneButtons[29], "场景30", nullptr, 0, 5, 2},
    {31, Dialog1::kSceneButtons[30], "场景31", nullptr, 0, 5, 3},
    {32, Dialog1::kSceneButtons[31], "场景32", nullptr, 0, 5, 4},
    {33, Dialog1::kSceneButtons[32], "场景33", nullptr, 0, 5, 5},
    {34, Dialog1::kSceneButtons[33], "场景34", nullptr, 0, 5, 6},
    {35, Dialog1::kSceneButtons[34], "场景35", nullptr, 0, 6, 1},
    {36, Dialog1::kSceneButtons[35], "场景36", nullptr, 0, 6, 2},
};
// clang-format on

// The grid: buttons of 59 by 21 units, columns 69 units apart from x = 2,
// rows 23 units apart from y = 32; the row "功能场景" at y = 183.
ui::Rect GridPlace(int row, int column) { return {2 + 69 * (column - 1), 32 + 23 * (row - 1), 59, 21}; }
// Below the grid's last row, which starts at 32 + 23 * 5 = 147 and ends at 168.
constexpr int kFunctionRowTop = 183;

// The other controls of the page.
struct OtherRow {
    ControlKind kind;
    int id;
    // Compared exactly, blanks included, unlike the scene captions.
    const char* text;  // in the window, after the page's set-up
    // Further flags on the control are allowed, except that kHidden also decides the expected
    // visibility: a row without it must be visible.
    uint32_t style;    // flags that must be set
};

// The size of this table enters the page's control total, 36 + 28 + 8 + 3 = 75, so a control added
// to the page needs a row here. The group boxes are counted apart and looked up by caption.
const OtherRow kOthers[] = {
    {ControlKind::RadioButton, Dialog1::kProgramModeRadio, "场景编程", ui::kGroup},
    {ControlKind::RadioButton, Dialog1::kTestModeRadio, "场景测试", 0},
    {ControlKind::PushButton, Dialog1::kBrightnessDownButton, "亮度-", ui::kHidden},
    {ControlKind::PushButton, Dialog1::kBrightnessUpButton, "亮度+", ui::kHidden},
    {ControlKind::Static, Dialog1::kStatusNumberStatic, "", ui::kHidden},
    {ControlKind::Static, Dialog1::kCurrentSceneStatic, "", ui::kHidden},
    {ControlKind::PushButton, Dialog1::kDimmingButton, "调光设置", 0},
    {ControlKind::PushButton, Dialog1::kSimulationButton, "模拟模式", 0},
};

// Each test gets its own driver and its own page, not the program's g_SceneTabDlg, so texts set in
// one test do not reach the next.
class SceneTabTest : public ::testing::Test {
protected:
    // Must come before a test builds the page or looks up its template.
    void SetUp() override { resources::RegisterTemplates(); }

    // The page's window after its set-up.
    ui::WindowSnapshot Built() { return pagetest::SnapshotOfPage(driver, page); }

    // Finds the one group box with this caption. The result refers to a control of the snapshot,
    // so snap has to outlive it; do not pass a temporary.
    const ui::ControlSnapshot& Group(const ui::WindowSnapshot& snap, const char* caption) {
        const auto groups = pagetest::FindByText(snap, ControlKind::GroupBox, caption);
        // ASSERT_EQ works only in functions returning void, so a missing or doubled caption is
        // recorded here and the test goes on.
        EXPECT_EQ(groups.size(), 1u) << caption;
        // Static, so that the reference stays valid after the return when no group was found.
        static const ui::ControlSnapshot none{};
        return groups.empty() ? none : *groups.front();
    }

    // Declared before page, hence constructed first and destroyed last.
    ui::test::Driver driver;
    Dialog1 page;
};

TEST_F(SceneTabTest, SceneButtonsAndTheirLabelsSitInTheGrid) {
    const auto snap = Built();
    EXPECT_EQ(snap.duSize.width, 560);
    EXPECT_EQ(snap.duSize.height, 330);
    // The whole style word is compared, so an additional flag fails too.
    EXPECT_EQ(snap.style, ui::kDsChild);
    const auto& grid = Group(snap, "灯光场景");
    const auto& functions = Group(snap, "功能场景");

    // Below any left edge from 0 on, so the first function button passes the order check.
    int lastFunctionLeft = -1;
    for (const auto& s : kScenes) {
        SCOPED_TRACE("scene " + std::to_string(s.scene));
        const auto* b = FindById(snap, s.id);
        // Ends the test at the first missing button, since the lines below dereference it.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->kind, ControlKind::PushButton);
        // Scenes 0 to 28 carry blanks around their captions.
        EXPECT_EQ(pagetest::Trim(b->text), s.caption);
        // The function buttons have no fixed x: only top, height, order and their group box are
        // checked.
        if (s.row == kFunctionRow) {
            EXPECT_EQ(b->duRect.top, kFunctionRowTop);
            EXPECT_EQ(b->duRect.height, 21);
            EXPECT_GT(b->duRect.left, lastFunctionLeft) << "the row runs left to right";
            lastFunctionLeft = b->duRect.left;
            EXPECT_TRUE(Contains(functions.duRect, b->duRect));
        } else {
            // Scene 8, in row 2 and column 3, must sit at x = 2 + 69 * 2 = 140 and y = 32 + 23 =
            // 55.
            EXPECT_EQ(b->duRect, GridPlace(s.row, s.column));
            EXPECT_TRUE(Contains(grid.duRect, b->duRect));
        }
        // Scenes 29 to 36 have no name label.
        if (s.label == nullptr) continue;
        const auto* l = FindById(snap, s.labelId);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->kind, ControlKind::Static);
        EXPECT_EQ(l->text, s.label);
        EXPECT_TRUE(l->style & ui::kRight);
        // Right-aligned inside the right half of its button.
        const ui::Rect rightHalf{b->duRect.left + b->duRect.width / 2, b->duRect.top, b->duRect.width / 2 + 1,
                                 b->duRect.height};
        // With a width of 59 the half starts 29 units in and is 30 wide, ending exactly at the
        // button's right edge: for scene 0 it runs from x = 31 to 61.
        EXPECT_TRUE(Contains(rightHalf, l->duRect));
    }
    // The simulation button takes the grid cell right after scene 36, at x = 140 and y = 147.
    EXPECT_EQ(FindById(snap, Dialog1::kSimulationButton)->duRect, GridPlace(6, 3));
}

TEST_F(SceneTabTest, OtherControlsHaveTheirKindsTextsAndStyles) {
    const auto snap = Built();
    for (const auto& o : kOthers) {
        SCOPED_TRACE("control " + std::to_string(o.id));
        const auto* c = FindById(snap, o.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, o.kind);
        EXPECT_EQ(c->text, o.text);
        // Tests just the flags named in the row; a style of 0 passes whatever the control has.
        EXPECT_EQ(c->style & o.style, o.style);
        EXPECT_EQ(c->visible, (o.style & ui::kHidden) == 0);
    }
    // 36 buttons, 28 labels, the controls above and three group boxes.
    EXPECT_TRUE(pagetest::HoldsControls(snap, 36u + 28u + std::size(kOthers) + 3u));

    // The template's "00" between the brightness buttons; the page's first
    // data exchange empties it.
    const ui::DialogTemplate* t = ui::FindTemplate(resources::kSceneTabDialog);
    ASSERT_NE(t, nullptr);
    // Stays false if the template has no control with that id, so a missing control fails like a
    // wrong text.
    bool found = false;
    for (const auto& row : t->controls)
        if (row.id == Dialog1::kStatusNumberStatic) found = row.text == "00";
    EXPECT_TRUE(found);

    // The loop above has asserted that these ids exist, as each is a row of kOthers, so the
    // results are dereferenced unchecked. The snapshot lists hidden controls too, which lets their
    // places be compared.
    const ui::Rect down = FindById(snap, Dialog1::kBrightnessDownButton)->duRect,
                   number = FindById(snap, Dialog1::kStatusNumberStatic)->duRect,
                   up = FindById(snap, Dialog1::kBrightnessUpButton)->duRect;
    // Edges may touch, but not overlap.
    EXPECT_LE(Right(down), number.left);
    EXPECT_LE(Right(number), up.left);
    EXPECT_TRUE(number.top >= down.top && Bottom(number) <= Bottom(down));

    // The two status texts at the top, the current scene on the right.
    const auto& grid = Group(snap, "灯光场景");
    const ui::Rect scene = FindById(snap, Dialog1::kCurrentSceneStatic)->duRect;
    EXPECT_LE(Bottom(scene), grid.duRect.top);
    EXPECT_LE(Bottom(number), grid.duRect.top);
    // The text's right edge may fall up to 9 units short of the grid's; 10 fails.
    EXPECT_GT(Right(scene), Right(grid.duRect) - 10);
    // Group box and button share this caption; Group looks among group boxes only, and the button
    // is found by its id.
    EXPECT_TRUE(Contains(Group(snap, "调光设置").duRect, FindById(snap, Dialog1::kDimmingButton)->duRect));
}

TEST_F(SceneTabTest, PageLooksFinished) {
    const auto snap = Built();
    // The name labels lie inside their buttons, as the grid test demands, so the layout check is
    // handed each such pair, label first.
    std::vector<pagetest::Overlay> labelsOnButtons;
    for (const auto& s : kScenes)
        if (s.label) labelsOnButtons.push_back({s.labelId, s.id});
    pagetest::ExpectFinishedLayout(snap, labelsOnButtons);
}

// Works on the live page instead of a snapshot, because it also moves texts between members and
// controls.
TEST_F(SceneTabTest, StartsInProgrammingModeWithTheFirstRowLabelsGreyed) {
    pagetest::WithPage(driver, page, [&] {
        EXPECT_EQ(page.Item(Dialog1::kProgramModeRadio).Check(), 1);
        EXPECT_EQ(page.Item(Dialog1::kTestModeRadio).Check(), 0);
        for (const auto& s : kScenes) {
            if (!s.label) continue;
            SCOPED_TRACE(s.label);
            // Only the labels of scenes 0 to 5 are disabled; those in the row "功能场景", row 0, are
            // enabled like the rest.
            EXPECT_EQ(page.Item(s.labelId).Enabled(), s.row != 1);
        }
        // The greying concerns the label alone: the button under it still takes clicks.
        EXPECT_TRUE(page.Item(Dialog1::kSceneButtons[0]).Enabled());
        EXPECT_EQ(page.Item(Dialog1::kStatusNumberStatic).Text(), "");
        EXPECT_EQ(page.Item(Dialog1::kCurrentSceneStatic).Text(), "");

        // The dispatcher composes the status in the members and moves them in.
        page.m_CurrentSceneText = "当前场景：3";
        page.m_StatusNumberText = "07";
        // false copies the members into the controls; assigning the members alone would leave the
        // old texts showing.
        page.UpdateData(false);
        EXPECT_EQ(page.Item(Dialog1::kCurrentSceneStatic).Text(), "当前场景：3");
        EXPECT_EQ(page.Item(Dialog1::kStatusNumberStatic).Text(), "07");
        // Differs from the member's "07", so the check below fails unless the exchange really
        // reads the control.
        page.Item(Dialog1::kStatusNumberStatic).SetText("08");
        page.UpdateData(true);
        EXPECT_EQ(page.m_StatusNumberText, "08");
    });
}

TEST_F(SceneTabTest, EnterAndEscapeOnThePageDoNothing) {
    ui::Dialog host(resources::kMainDialog);
    // Registered before DoModal, which returns only once the dialog has ended; the keys have to be
    // sent from inside that run.
    driver.OnModal(resources::kMainDialog, [&](ui::Dialog& h) {
        ASSERT_TRUE(page.CreateChild(h, CVelmoraDlg::kTabControl));
        page.ShowWindow(true);
        EXPECT_TRUE(ui::input::KeyDown(page, ui::kKeyEscape));
        EXPECT_TRUE(ui::input::KeyDown(page, ui::kKeyEnter));
        page.DestroyWindow();
        // Ends the host with a result other than the IDCANCEL of an Escape, which is how the check
        // after the run tells the two apart.
        h.EndDialog(ui::IDOK);
    });
    // Escape reaching the host would have ended it with IDCANCEL first.
    EXPECT_EQ(host.DoModal(), ui::IDOK);
}

}  // namespace

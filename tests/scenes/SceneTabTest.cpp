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
    int scene;
    int id;
    const char* caption;
    const char* label;  // nullptr: no label
    int labelId;
    int row, column;
};

constexpr int kFunctionRow = 0;

// clang-format off
const SceneRow kScenes[] = {
    {0, 1253, "场景0", "开机", 1824, 1, 1},       {1, 1001, "场景1", "选秀", 1825, 1, 2},
    {2, 1003, "场景2", "抒情", 1826, 1, 3},       {3, 1006, "场景3", "K歌", 1827, 1, 4},
    {4, 1007, "场景4", "动感", 1828, 1, 5},       {5, 1014, "场景5", "商务", 1829, 1, 6},
    {6, 1015, "场景6", "明亮", 1833, 2, 1},       {7, 1016, "场景7", "慢摇", 1836, 2, 2},
    {8, 1017, "场景8", "柔和", 1847, 2, 3},       {9, 1018, "场景9", "清洁", 1849, 2, 4},
    {10, 1019, "场景10", "浪漫", 1850, 2, 5},     {11, 1020, "场景11", "全关", 1830, 2, 6},
    {12, 1021, "场景12", "全开", 1834, 3, 1},     {13, 1022, "场景13", "开/关", 1837, 3, 2},
    {14, 1023, "场景14", "吊灯", 1843, 3, 3},     {15, 1024, "场景15", "射灯", 1844, 3, 4},
    {16, 1025, "场景16", "灯带", 1851, 3, 5},     {17, 1026, "场景17", "筒灯", 1831, 3, 6},
    {18, 1027, "场景18", "背景灯", 1835, 4, 1},   {19, 1028, "场景19", "茶几灯", 1838, 4, 2},
    {20, 1031, "场景20", "激光灯", 1842, 4, 3},   {21, 1032, "场景21", "迎宾", 1848, 4, 4},
    {22, 1033, "声控开关", "场景22", 1846, kFunctionRow, 1},
    {23, 1034, "场景23", "K", 1832, 4, 5},        {24, 1035, "场景24", "G", 1839, 4, 6},
    {26, 1036, "渐变开关", "场景26", 1840, kFunctionRow, 2},
    {27, 1037, "摇麦场景1", "场景27", 1841, kFunctionRow, 3},
    {28, 1038, "摇麦场景2", "场景28", 1845, kFunctionRow, 4},
    {29, 1039, "场景29", nullptr, 0, 5, 1},       {30, 1040, "场景30", nullptr, 0, 5, 2},
    {31, 1046, "场景31", nullptr, 0, 5, 3},       {32, 1045, "场景32", nullptr, 0, 5, 4},
    {33, 1044, "场景33", nullptr, 0, 5, 5},       {34, 1043, "场景34", nullptr, 0, 5, 6},
    {35, 1042, "场景35", nullptr, 0, 6, 1},       {36, 1041, "场景36", nullptr, 0, 6, 2},
};
// clang-format on

// The grid: buttons of 59 by 21 units, columns 69 units apart from x = 2,
// rows 23 units apart from y = 32; the row "功能场景" at y = 183.
ui::Rect GridPlace(int row, int column) { return {2 + 69 * (column - 1), 32 + 23 * (row - 1), 59, 21}; }
constexpr int kFunctionRowTop = 183;

// The other controls of the page.
struct OtherRow {
    ControlKind kind;
    int id;
    const char* text;  // in the window, after the page's set-up
    uint32_t style;    // flags that must be set
};

const OtherRow kOthers[] = {
    {ControlKind::RadioButton, 1008, "场景编程", ui::kGroup},
    {ControlKind::RadioButton, 1009, "场景测试", 0},
    {ControlKind::PushButton, 1250, "亮度-", ui::kHidden},
    {ControlKind::PushButton, 1251, "亮度+", ui::kHidden},
    {ControlKind::Static, 1256, "", ui::kHidden},
    {ControlKind::Static, 1442, "", ui::kHidden},
    {ControlKind::PushButton, 1254, "调光设置", 0},
    {ControlKind::PushButton, 1048, "模拟模式", 0},
};

class SceneTabTest : public ::testing::Test {
protected:
    void SetUp() override { resources::RegisterTemplates(); }

    // The page's window after its set-up.
    ui::WindowSnapshot Built() { return pagetest::SnapshotOfPage(driver, page); }

    const ui::ControlSnapshot& Group(const ui::WindowSnapshot& snap, const char* caption) {
        const auto groups = pagetest::FindByText(snap, ControlKind::GroupBox, caption);
        EXPECT_EQ(groups.size(), 1u) << caption;
        static const ui::ControlSnapshot none{};
        return groups.empty() ? none : *groups.front();
    }

    ui::test::Driver driver;
    Dialog1 page;
};

TEST_F(SceneTabTest, SceneButtonsAndTheirLabelsSitInTheGrid) {
    const auto snap = Built();
    EXPECT_EQ(snap.duSize.width, 560);
    EXPECT_EQ(snap.duSize.height, 330);
    EXPECT_EQ(snap.style, ui::kDsChild);
    const auto& grid = Group(snap, "灯光场景");
    const auto& functions = Group(snap, "功能场景");

    int lastFunctionLeft = -1;
    for (const auto& s : kScenes) {
        SCOPED_TRACE("scene " + std::to_string(s.scene));
        const auto* b = FindById(snap, s.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->kind, ControlKind::PushButton);
        // Scenes 0 to 28 carry blanks around their captions.
        EXPECT_EQ(pagetest::Trim(b->text), s.caption);
        if (s.row == kFunctionRow) {
            EXPECT_EQ(b->duRect.top, kFunctionRowTop);
            EXPECT_EQ(b->duRect.height, 21);
            EXPECT_GT(b->duRect.left, lastFunctionLeft) << "the row runs left to right";
            lastFunctionLeft = b->duRect.left;
            EXPECT_TRUE(Contains(functions.duRect, b->duRect));
        } else {
            EXPECT_EQ(b->duRect, GridPlace(s.row, s.column));
            EXPECT_TRUE(Contains(grid.duRect, b->duRect));
        }
        if (s.label == nullptr) continue;
        const auto* l = FindById(snap, s.labelId);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->kind, ControlKind::Static);
        EXPECT_EQ(l->text, s.label);
        EXPECT_TRUE(l->style & ui::kRight);
        // Right-aligned inside the right half of its button.
        const ui::Rect rightHalf{b->duRect.left + b->duRect.width / 2, b->duRect.top, b->duRect.width / 2 + 1,
                                 b->duRect.height};
        EXPECT_TRUE(Contains(rightHalf, l->duRect));
    }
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
        EXPECT_EQ(c->style & o.style, o.style);
        EXPECT_EQ(c->visible, (o.style & ui::kHidden) == 0);
    }
    // 36 buttons, 28 labels, the controls above and three group boxes.
    EXPECT_EQ(snap.controls.size(), 36u + 28u + std::size(kOthers) + 3u);

    // The template's "00" between the brightness buttons; the page's first
    // data exchange empties it.
    const ui::DialogTemplate* t = ui::FindTemplate(resources::kSceneTabDialog);
    ASSERT_NE(t, nullptr);
    bool found = false;
    for (const auto& row : t->controls)
        if (row.id == Dialog1::kStatusNumberStatic) found = row.text == "00";
    EXPECT_TRUE(found);

    const ui::Rect down = FindById(snap, Dialog1::kBrightnessDownButton)->duRect,
                   number = FindById(snap, Dialog1::kStatusNumberStatic)->duRect,
                   up = FindById(snap, Dialog1::kBrightnessUpButton)->duRect;
    EXPECT_LE(Right(down), number.left);
    EXPECT_LE(Right(number), up.left);
    EXPECT_TRUE(number.top >= down.top && Bottom(number) <= Bottom(down));

    // The two status texts at the top, the current scene on the right.
    const auto& grid = Group(snap, "灯光场景");
    const ui::Rect scene = FindById(snap, Dialog1::kCurrentSceneStatic)->duRect;
    EXPECT_LE(Bottom(scene), grid.duRect.top);
    EXPECT_LE(Bottom(number), grid.duRect.top);
    EXPECT_GT(Right(scene), Right(grid.duRect) - 10);
    EXPECT_TRUE(Contains(Group(snap, "调光设置").duRect, FindById(snap, Dialog1::kDimmingButton)->duRect));
}

TEST_F(SceneTabTest, PageLooksFinished) {
    const auto snap = Built();
    std::vector<pagetest::Overlay> labelsOnButtons;
    for (const auto& s : kScenes)
        if (s.label) labelsOnButtons.push_back({s.labelId, s.id});
    pagetest::ExpectFinishedLayout(snap, labelsOnButtons);
}

TEST_F(SceneTabTest, StartsInProgrammingModeWithTheFirstRowLabelsGreyed) {
    pagetest::WithPage(driver, page, [&] {
        EXPECT_EQ(page.Item(Dialog1::kProgramModeRadio).Check(), 1);
        EXPECT_EQ(page.Item(Dialog1::kTestModeRadio).Check(), 0);
        for (const auto& s : kScenes) {
            if (!s.label) continue;
            SCOPED_TRACE(s.label);
            EXPECT_EQ(page.Item(s.labelId).Enabled(), s.row != 1);
        }
        EXPECT_TRUE(page.Item(Dialog1::kSceneButtons[0]).Enabled());
        EXPECT_EQ(page.Item(Dialog1::kStatusNumberStatic).Text(), "");
        EXPECT_EQ(page.Item(Dialog1::kCurrentSceneStatic).Text(), "");

        // The dispatcher composes the status in the members and moves them in.
        page.m_CurrentSceneText = "当前场景：3";
        page.m_StatusNumberText = "07";
        page.UpdateData(false);
        EXPECT_EQ(page.Item(Dialog1::kCurrentSceneStatic).Text(), "当前场景：3");
        EXPECT_EQ(page.Item(Dialog1::kStatusNumberStatic).Text(), "07");
        page.Item(Dialog1::kStatusNumberStatic).SetText("08");
        page.UpdateData(true);
        EXPECT_EQ(page.m_StatusNumberText, "08");
    });
}

TEST_F(SceneTabTest, EnterAndEscapeOnThePageDoNothing) {
    ui::Dialog host(resources::kMainDialog);
    driver.OnModal(resources::kMainDialog, [&](ui::Dialog& h) {
        ASSERT_TRUE(page.CreateChild(h, CVelmoraDlg::kTabControl));
        page.ShowWindow(true);
        EXPECT_TRUE(ui::input::KeyDown(page, ui::kKeyEscape));
        EXPECT_TRUE(ui::input::KeyDown(page, ui::kKeyEnter));
        page.DestroyWindow();
        h.EndDialog(ui::IDOK);
    });
    // Escape reaching the host would have ended it with IDCANCEL first.
    EXPECT_EQ(host.DoModal(), ui::IDOK);
}

}  // namespace

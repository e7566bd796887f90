// The device information tab: its controls and the state it starts in.
#include <gtest/gtest.h>

#include <vector>

#include "resources/Templates.h"
#include "settings/Dialog11.h"
#include "tests/support/PageLayout.h"

namespace {

using pagetest::Bottom;
using pagetest::Contains;
using pagetest::FindById;
using ui::ControlKind;

// Opens the tab under a test driver and checks it from two sides: a snapshot of the laid-out
// controls against the table below, and the enabled state read from the live page. The table
// supplies both the expected list of controls and the position checks, so its static rows must
// stay in top-to-bottom order.
struct Row {
    const char* group;
    ControlKind kind;
    int id;
    const char* text;
};

const Row kControls[] = {
    {"设备信息", ControlKind::Static, Dialog11::kInfoLines[0], ""},
    {"设备信息", ControlKind::Static, Dialog11::kInfoLines[1], ""},
    {"设备信息", ControlKind::Static, Dialog11::kInfoLines[2], ""},
    {"设备信息", ControlKind::Static, Dialog11::kInfoLines[3], ""},
    {"设备信息", ControlKind::Static, Dialog11::kInfoLines[4], ""},
    {"设备测试", ControlKind::PushButton, Dialog11::kAllOnTestButton, "全开测试"},
    {"设备测试", ControlKind::PushButton, Dialog11::kAllOffTestButton, "全关测试"},
    {"设备测试", ControlKind::PushButton, Dialog11::kDmxTestButton, "DMX测试"},
    {"设备测试", ControlKind::PushButton, Dialog11::kLedDecoderTestButton, "LED解码器测试"},
};

class DeviceInfoTabTest : public ::testing::Test {
protected:
    void SetUp() override { resources::RegisterTemplates(); }

    // Declared before page, so it is built first and destroyed last.
    ui::test::Driver driver;
    Dialog11 page;
};

TEST_F(DeviceInfoTabTest, InformationLinesAndTestButtonsSitInTheirGroups) {
    std::optional<ui::WindowSnapshot> snap;
    pagetest::WithPage(driver, page, [&] { snap = ui::Snapshot(page); });
    // Still empty if WithPage did not run the callback; stopping here keeps the dereferences below
    // valid.
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(snap->style, ui::kDsChild);
    // The rows and their two group boxes.
    std::vector<pagetest::NamedControl> table{{-1, "设备信息"}, {-1, "设备测试"}};
    for (const auto& r : kControls) table.push_back({r.id, r.text});
    EXPECT_TRUE(pagetest::SameControls(pagetest::NamedControls(*snap), table));

    // Starting at -1 asks the first line for a top of at least 9; after a line at 9 the next must
    // be at 19 or lower.
    int lastLineTop = -1;
    for (const auto& r : kControls) {
        SCOPED_TRACE(r.id);
        const auto* c = FindById(*snap, r.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, r.kind);
        EXPECT_EQ(c->text, r.text);
        const auto groups = pagetest::FindByText(*snap, ControlKind::GroupBox, r.group);
        // Exactly one match is required, which also makes front() valid.
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_TRUE(Contains(groups.front()->duRect, c->duRect));
        if (r.kind == ControlKind::Static) {
            // Lines 1 to 5 from the top down, each wide enough for the 84
            // bytes a reply can carry.
            EXPECT_GE(c->duRect.top, lastLineTop + 10);
            lastLineTop = c->duRect.top;
            EXPECT_GE(c->duRect.width, 84 * 4);
        }
    }
    pagetest::ExpectFinishedLayout(*snap);
}

TEST_F(DeviceInfoTabTest, LampTestsStartDisabled) {
    pagetest::WithPage(driver, page, [&] {
        // No device-information reply arrives in this test, so the lamp buttons are still in their
        // starting state.
        EXPECT_FALSE(page.Item(Dialog11::kAllOnTestButton).Enabled());
        EXPECT_FALSE(page.Item(Dialog11::kAllOffTestButton).Enabled());
        EXPECT_TRUE(page.Item(Dialog11::kDmxTestButton).Enabled());
        EXPECT_TRUE(page.Item(Dialog11::kLedDecoderTestButton).Enabled());
    });
}

}  // namespace

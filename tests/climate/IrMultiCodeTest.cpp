// The amplifier multi-code dialog on its template: its controls in place,
// a layout that reads as a finished dialog, and what its opening sets up.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "climate/Dialog7.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "tests/support/PageCheck.h"
#include "tests/support/PageLayout.h"

namespace {

using pagetest::ControlRow;
using ui::ControlKind;
constexpr int S = -1;

// Entry r belongs to key row r, so the order must follow Dialog7::kKeyRows, with the unshifted key
// at index 5. 降调-1 ends in an ASCII colon and the other labels in a full-width one.
const char* const kLabels[] = {"升调+5：", "升调+4：", "升调+3：", "升调+2：", "升调+1：", "平  调：",
                               "降调-1:",  "降调-2：", "降调-3：", "降调-4：", "降调-5："};

// Each of the 11 key rows gives a label, four boxes and three buttons, and two buttons for all
// rows follow: 11 * 8 + 2 = 90 controls.
std::vector<ControlRow> ExpectedControls() {
    std::vector<ControlRow> rows;
    for (size_t r = 0; r < Dialog7::kKeyRowCount; ++r) {
        const Dialog7::KeyRow& key = Dialog7::kKeyRows[r];
        // The last row, r = 10, lies at 12 + 180 = 192 and its buttons end at 205, above the two
        // buttons at 214. Its boxes must have the ids 1508 to 1511.
        const int y = 12 + 18 * static_cast<int>(r);
        // Row r's boxes are 1468 + 4r to 1471 + 4r.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(key.boxes[static_cast<size_t>(i)], 1468 + 4 * static_cast<int>(r) + i);
        rows.push_back({ControlKind::Static, S, kLabels[r], {10, y + 2, 38, 8}});
        for (int i = 0; i < 4; ++i)
            rows.push_back({ControlKind::Edit, key.boxes[static_cast<size_t>(i)], "", {50 + 22 * i, y, 18, 12}});
        rows.push_back({ControlKind::PushButton, key.learn, "学习", {142, y - 1, 30, 14}});
        rows.push_back({ControlKind::PushButton, key.write, "写入", {176, y - 1, 30, 14}});
        rows.push_back({ControlKind::PushButton, key.erase, "擦除", {210, y - 1, 30, 14}});
    }
    rows.push_back({ControlKind::PushButton, Dialog7::kWriteAllButton, "全部写入", {62, 214, 56, 15}});
    rows.push_back({ControlKind::PushButton, Dialog7::kEraseAllButton, "全部擦除", {136, 214, 56, 15}});
    return rows;
}

class IrMultiCodeTest : public ::testing::Test {
protected:
    // The dialog is opened by its template id, so the templates are registered before any test
    // calls DoModal.
    void SetUp() override { resources::RegisterTemplates(); }

    // Opens the dialog, runs work on it if given, and returns what the window looked like before
    // closing. The result stays empty if the modal handler never ran, which is why callers assert
    // has_value first.
    std::optional<ui::WindowSnapshot> Opened(const std::function<void(ui::Dialog&)>& work = {}) {
        std::optional<ui::WindowSnapshot> snap;
        driver.OnModal(resources::kIrMultiCodeDialog, [&](ui::Dialog& d) {
            if (work) work(d);
            // Taken after work, so that its changes show, and before EndDialog, while the window
            // is still there to be read.
            snap = ui::Snapshot(d);
            d.EndDialog(ui::IDCANCEL);
        });
        // DoModal returns only once the dialog has ended, so the handler that ends it has to be
        // registered beforehand.
        g_IrMultiCodeDlg.DoModal();
        return snap;
    }

    ui::test::Driver driver;
};

TEST_F(IrMultiCodeTest, WindowHasEveryControlOfTheTemplateInPlace) {
    const std::vector<ControlRow> rows = ExpectedControls();
    const auto snap = Opened();
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(snap->templateId, 143);
    EXPECT_EQ(snap->title, "功放红外多码模式");
    EXPECT_EQ(snap->icon, resources::kMainIcon);
    pagetest::ExpectControls(*snap, rows);
}

TEST_F(IrMultiCodeTest, DialogLooksFinished) {
    const auto snap = Opened();
    ASSERT_TRUE(snap.has_value());
    pagetest::ExpectFinishedLayout(*snap);
}

// Every opening starts empty, with the 44 boxes taking two characters each.
TEST_F(IrMultiCodeTest, EveryOpeningStartsWithEmptyBoxesOfTwoCharacters) {
    // The first opening fills all the boxes, and its snapshot is not needed. The second uses the
    // same global dialog object, so any text kept between openings would show up there.
    Opened([](ui::Dialog& d) {
        for (const Dialog7::KeyRow& key : Dialog7::kKeyRows)
            for (int id : key.boxes) d.Item(id).SetText("AB");
    });
    const auto snap = Opened();
    ASSERT_TRUE(snap.has_value());
    int boxes = 0;
    for (const auto& c : snap->controls) {
        if (c.kind != ControlKind::Edit) continue;
        ++boxes;
        EXPECT_EQ(c.text, "") << c.id;
        EXPECT_EQ(c.limitText, Dialog7::kBoxLimit) << c.id;
        EXPECT_TRUE(c.enabled) << c.id;
    }
    EXPECT_EQ(boxes, 44);
}

TEST_F(IrMultiCodeTest, EnterIsSwallowedAndEscapeCloses) {
    // Starting from false makes the last check fail as well if the handler never runs.
    bool open = false;
    driver.OnModal(resources::kIrMultiCodeDialog, [&](ui::Dialog& d) {
        EXPECT_TRUE(ui::input::KeyDown(d, ui::kKeyEnter));
        // Recorded before Escape is sent, because that key is expected to close the window.
        open = d.HasWindow();
        ui::input::KeyDown(d, ui::kKeyEscape);
    });
    EXPECT_EQ(g_IrMultiCodeDlg.DoModal(), ui::IDCANCEL);
    EXPECT_TRUE(open) << "Enter closed the dialog";
}

}  // namespace

// The DMX test, the LED test, the fixture editor and the RDM windows read
// as finished windows: every control of their templates inside the window, nothing
// overlapping, every text fitting (the DMX test's labels up to "200").
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/ui/TestDriver.h"
#include "resources/Templates.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CLedDialog.h"
#include "settings/CNewAddDialog.h"
#include "settings/CPreviewDialog.h"
#include "settings/CRdmDialog.h"
#include "settings/CRdmLightSetDialog.h"
#include "tests/support/PageLayout.h"

namespace {

struct Window {
    const char* name;
    ui::Dialog* (*dialog)();
    int controls;
};

ui::Dialog* DmxTest() { return &g_DmxTestDlg; }
ui::Dialog* LedTest() { return &g_LedTestDlg; }
ui::Dialog* NewAdd() { return &g_NewAddDlg; }
ui::Dialog* Rdm() { return &g_RdmDlg; }
ui::Dialog* RdmLightSet() { return &g_RdmLightSetDlg; }
ui::Dialog* Preview() { return &g_PreviewDlg; }

// DMX test: 20 slots of three, ten pages of three, the group, two buttons.
// LED test: two groups' worth of boxes and 15 channels of four. Editor: three
// labelled edits and two buttons. RDM fixtures: the tree, the group, the
// UID pair, nine labelled fields and three buttons. Settings: ten boxes,
// seven labels, the two axis headings and two buttons. Preview: the list
// and three buttons.
const Window kWindows[] = {
    {"DMX测试", DmxTest, 20 * 3 + 10 * 3 + 1 + 2},
    {"LED测试", LedTest, 1 + 5 + 15 * 4},
    {"", NewAdd, 3 * 2 + 2},
    {"", Rdm, 1 + 1 + 2 + 9 * 2 + 3},
    {"灯具参数设置", RdmLightSet, 10 + 7 + 2 + 2},
    {"RDM参数预览", Preview, 1 + 3},
};

TEST(TestWindowsLayoutTest, EachWindowHasItsControlsLaidOutAsAFinishedDialog) {
    resources::RegisterTemplates();
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        ui::test::Driver driver;
        ui::Dialog& dlg = *w.dialog();
        std::optional<ui::WindowSnapshot> snap;
        driver.OnModal(dlg.TemplateId(), [&](ui::Dialog&) {
            // The longest texts code writes: the channel numbers of page 10.
            if (&dlg == &g_DmxTestDlg)
                for (int id : CDmxTestDialog::kChannelLabels) dlg.Item(id).SetText("200");
            if (&dlg == &g_RdmDlg) dlg.Item(CRdmDialog::kUidText).SetText("FF-FF-FF-FF-FF-FF");
            snap = ui::Snapshot(dlg);
        });
        dlg.DoModal();
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(snap->title, w.name);
        EXPECT_TRUE(pagetest::HoldsControls(*snap, static_cast<size_t>(w.controls)));
        pagetest::ExpectFinishedLayout(*snap);
    }
}

}  // namespace

// Owner-drawn buttons: which controls their page draws, the item each paint
// hands the drawer, and that such a button still works as a push button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestDialogs.h"
#include "platform/ui/Draw.h"

namespace {

using namespace ui;
using namespace ui::testing_support;

constexpr int kOwnerDrawDlg = 9006;

enum : int {
    kDrawn = 1301,
    kDrawnDefault = 1302,
    kPlain = 1303,
    kLabel = 1304,
};

// Each entry differs in one thing that decides who draws it: kPlain is a push button without
// kOwnerDraw, and kLabel is no button at all. The two owner-drawn buttons share the size 40 by 14,
// so one expected rectangle serves both: 40 * 6 / 4 = 60 wide and 14 * 12 / 8 = 21 high.
constexpr ControlTemplate kOwnerDrawControls[] = {
    {ControlKind::PushButton, kDrawn, "画", 5, 5, 40, 14, kOwnerDraw | kTabStop},
    {ControlKind::DefPushButton, kDrawnDefault, "默认", 50, 5, 40, 14, kOwnerDraw},
    {ControlKind::PushButton, kPlain, "普通", 95, 5, 40, 14},
    {ControlKind::Static, kLabel, "标签", 5, 25, 40, 8},
};

struct Drawn {
    DrawItem item;
    std::string caption;  // read by the drawer through the control
};

// Attaches a drawer to every control each time its window is made, and
// keeps what the drawers were asked to draw.
class DrawnDialog : public Dialog {
public:
    DrawnDialog() : Dialog(kOwnerDrawDlg) {
        Map(Notify::Clicked, kDrawn, [this] { ++clicks; });
    }

    bool OnInitDialog() override {
        // Read again for each new window, so a test can clear it between two RunModal calls to get
        // a window without drawers.
        if (!attach) return true;
        // kPlain and kLabel get a drawer too, so when their paint is refused the cause is the
        // style or the kind of control, not a missing drawer.
        for (int id : {kDrawn, kDrawnDefault, kPlain, kLabel}) {
            // The drawer keeps this and id, so the dialog object must outlive the window. The
            // caption is read when the paint happens, not when the drawer is attached.
            Item(id).SetDrawer([this, id](DrawContext& dc, const DrawItem& item) {
                dc.FillSolid(item.rect, {1, 2, 3});
                drawn.push_back({item, Item(id).Text()});
            });
        }
        return true;
    }

    bool attach = true;
    std::vector<Drawn> drawn;
    int clicks = 0;
};

class OwnerDrawTest : public UiTest {
protected:
    // The member dlg is constructed before this body runs, so the template is registered after the
    // dialog object exists but before a test opens its window.
    OwnerDrawTest() { RegisterTemplate({kOwnerDrawDlg, 150, 40, "自绘", "宋体", 9, kDsCaption, kOwnerDrawControls}); }

    DrawnDialog dlg;
};

TEST_F(OwnerDrawTest, EachPaintHandsTheDrawerTheButtonAndItsState) {
    struct Case {
        const char* what;
        int id;
        std::function<void(Dialog&)> before;
        unsigned state;
    };
    const Case cases[] = {
        {"as the template made it", kDrawn, [](Dialog&) {}, 0},
        {"disabled", kDrawn, [](Dialog& d) { d.Item(kDrawn).Enable(false); }, kOdsDisabled},
        {"with the focus", kDrawn, [](Dialog& d) { input::TakeFocus(d, kDrawn); }, kOdsFocus},
        {"focus gone to another", kDrawn,
         [](Dialog& d) {
             input::TakeFocus(d, kDrawn);
             input::TakeFocus(d, kDrawnDefault);
         },
         0},
        {"held down by the mouse", kDrawn, [](Dialog& d) { input::LeftDown(d, kDrawn); }, kOdsSelected},
        {"let go", kDrawn,
         [](Dialog& d) {
             input::LeftDown(d, kDrawn);
             input::LeftUp(d, kDrawn);
         },
         0},
        {"the default button", kDrawnDefault, [](Dialog&) {}, kOdsDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One dialog object serves all the cases and its record outlives each window, so without
        // this the size check below would also count earlier paints.
        dlg.drawn.clear();
        RunModal(dlg, [&](Dialog& d) {
            c.before(d);
            const auto ops = driver.Paint(d, c.id);
            // A failed ASSERT leaves only this lambda, so the size check after RunModal is what
            // guards the indexing of drawn[0].
            ASSERT_TRUE(ops.has_value());
            EXPECT_EQ(ops->size(), 1u);  // what the drawer drew, and nothing of the layer's own
        });
        ASSERT_EQ(dlg.drawn.size(), 1u);
        EXPECT_EQ(dlg.drawn[0].item.id, c.id);
        // The whole state is compared, so a stray extra bit fails the case as well as a missing
        // one.
        EXPECT_EQ(dlg.drawn[0].item.state, c.state);
        // 40 x 14 dialog units in the driver's 6 x 12 base units.
        EXPECT_EQ(dlg.drawn[0].item.rect, (Rect{0, 0, 60, 21}));
        EXPECT_EQ(dlg.drawn[0].caption, c.id == kDrawn ? "画" : "默认");
    }
}

TEST_F(OwnerDrawTest, OnlyAPushButtonWithTheStyleAndADrawerIsDrawnByItsPage) {
    RunModal(dlg, [&](Dialog& d) {
        EXPECT_TRUE(driver.Paint(d, kDrawn).has_value());
        EXPECT_FALSE(driver.Paint(d, kPlain).has_value()) << "a drawer, no owner-draw style";
        EXPECT_FALSE(driver.Paint(d, kLabel).has_value()) << "no push button";
        EXPECT_FALSE(driver.Paint(d, 4242).has_value()) << "no such control";

        // From here each step changes one condition and paints again, so each result has a single
        // cause.
        d.Item(kPlain).ModifyStyle(0, kOwnerDraw);
        EXPECT_TRUE(driver.Paint(d, kPlain).has_value()) << "the style added after the template";
        d.Item(kDrawn).ModifyStyle(kOwnerDraw, 0);
        EXPECT_FALSE(driver.Paint(d, kDrawn).has_value()) << "the style taken out";
        d.Item(kDrawnDefault).SetDrawer(nullptr);
        EXPECT_FALSE(driver.Paint(d, kDrawnDefault).has_value()) << "the drawer taken away";

        d.Item(kLabel).ModifyStyle(0, kOwnerDraw);
        EXPECT_EQ(d.Item(kLabel).Style(), kNone) << "a static keeps its template's style";
    });
    EXPECT_FALSE(driver.Paint(dlg, kDrawn).has_value()) << "no window";
    dlg.Item(kDrawn).SetDrawer([](DrawContext&, const DrawItem&) {});  // nothing to attach to: nothing happens
    dlg.Item(kDrawn).Invalidate();

    // A window made anew starts from its template: without a drawer again.
    dlg.attach = false;
    // kDrawn has kOwnerDraw from its template again, so only the missing drawer can refuse the
    // paint. kPlain's empty style shows that the bit added above went with the old window.
    RunModal(dlg, [&](Dialog& d) {
        EXPECT_FALSE(driver.Paint(d, kDrawn).has_value());
        EXPECT_EQ(d.Item(kPlain).Style(), kNone);
    });
}

TEST_F(OwnerDrawTest, ModifyStyleChangesOnlyTheButtonsDrawingBits) {
    RunModal(dlg, [&](Dialog& d) {
        Control b = d.Item(kDrawn);
        // The first argument lists bits to remove, the second bits to add. Of these only the
        // drawing bits take effect: kOwnerDraw goes and the five layout bits arrive, while
        // kTabStop stays and kHidden and kGroup are ignored.
        b.ModifyStyle(kTabStop | kOwnerDraw, kMultiLine | kTop | kLeft | kRight | kBottom | kHidden | kGroup);
        EXPECT_EQ(b.Style(), kTabStop | kMultiLine | kTop | kLeft | kRight | kBottom);
        EXPECT_TRUE(b.Visible());
    });
}

TEST_F(OwnerDrawTest, AnOwnerDrawnButtonClicksAndRedrawsAsAPushButton) {
    RunModal(dlg, [&](Dialog& d) {
        // A press with its release makes one click and input::Click the second, hence the count of
        // 2.
        input::LeftDown(d, kDrawn);
        input::LeftUp(d, kDrawn);
        input::Click(d, kDrawn);
        EXPECT_EQ(dlg.clicks, 2);

        // Drains repaints still queued from the clicks, so that the count taken next can grow only
        // through the Invalidate below.
        driver.Pump();
        const int before = driver.RefreshCount(d, kDrawn);
        d.Item(kDrawn).Invalidate();
        driver.Pump();
        EXPECT_EQ(driver.RefreshCount(d, kDrawn), before + 1);
    });
}

}  // namespace

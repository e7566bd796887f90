// The about page: the maker, the home-page link and the download page.
#include <gtest/gtest.h>

#include "app/CDownLoadDialog.h"
#include "app/CKovra.h"
#include "resources/MakerSettings.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "tests/support/PageLayout.h"

namespace {

using pagetest::FindById;
using ui::ControlKind;

// Drives the about page and the download page with synthetic input and reads back what they did.
// The page tests host the page through WithPage and work inside its callback, where the controls,
// the link's rectangle and the cursor can be read. The driver records the addresses handed to the
// browser and the modal dialogs that were run, so a click is judged by those records. The download
// page is run by its own DoModal instead, with a handler registered beforehand that inspects it
// and ends it.
class KovraTest : public ::testing::Test {
protected:
    // Runs before each test, so one process registers the same templates several times.
    void SetUp() override { resources::RegisterTemplates(); }

    // Points of the link rectangle r: its middle, and on or off its edges.
    static ui::Point Middle(const ui::Rect& r) { return {r.left + r.width / 2, r.top + r.height / 2}; }

    // Declared before the page, so the driver is built first and outlives it.
    ui::test::Driver driver;
    CKovra page;
};

TEST_F(KovraTest, PageShowsTheMakerAndItsHomePageInTheLinkFont) {
    // Filled inside the callback and checked after it; if the callback never ran, the optional
    // stays empty and the test stops at the assertion.
    std::optional<ui::WindowSnapshot> snap;
    pagetest::WithPage(driver, page, [&] { snap = ui::Snapshot(page); });
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(snap->style, ui::kDsChild);
    // The six are the icon, the three labels, the link and the download button, each looked up
    // below.
    ASSERT_TRUE(pagetest::HoldsControls(*snap, 6));

    const auto* icon = FindById(*snap, resources::kAboutIconControl);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->kind, ControlKind::Picture);
    EXPECT_EQ(icon->picture, resources::kMainIcon);
    // The last label is spelled as a string_view because a braced list in a range-for needs one
    // type for all its elements.
    for (std::string_view label : {resources::kMakerName, resources::kMakerLatinName, std::string_view("公司主页: ")}) {
        const auto found = pagetest::FindByText(*snap, ControlKind::Static, label);
        ASSERT_EQ(found.size(), 1u) << label;
        // The other labels keep the dialog font and the system's colour.
        EXPECT_FALSE(found[0]->font.has_value()) << label;
        EXPECT_FALSE(found[0]->textColor.has_value()) << label;
    }

    const auto* link = FindById(*snap, CKovra::kHomePageLink);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind, ControlKind::Static);
    EXPECT_EQ(link->text, resources::kHomePageAddress);
    EXPECT_FALSE(link->style & ui::kNotify) << "the mouse over the link reaches the page";
    ASSERT_TRUE(link->font.has_value());
    EXPECT_EQ(link->font->face, "Arial");
    EXPECT_FALSE(link->font->fallbacks.empty());
    EXPECT_EQ(link->font->weight, ui::kFwBold);
    EXPECT_TRUE(link->font->italic);
    EXPECT_TRUE(link->font->underline);
    // The extra parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(link->textColor, (ui::Color{0, 0, 255}));

    const auto* download = FindById(*snap, CKovra::kDownloadButton);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->kind, ControlKind::PushButton);
    EXPECT_EQ(download->text, "资料下载");
    pagetest::ExpectFinishedLayout(*snap);
}

// The hand shows strictly inside the link's rectangle; on its border line
// and outside the page keeps its usual cursor, also right after the hand.
TEST_F(KovraTest, TheHandCursorShowsOnlyStrictlyInsideTheLink) {
    pagetest::WithPage(driver, page, [&] {
        // The cases are computed from LinkRect, so it is first tied to the rectangle of the real
        // control.
        const ui::Rect r = page.LinkRect();
        ASSERT_EQ(r, page.Item(CKovra::kHomePageLink).PixelRect());
        // The inner points need this room: at a width of 2, left + 1 and right - 1 are the same
        // point, and at 1 no point lies strictly inside.
        ASSERT_GT(r.width, 2);
        ASSERT_GT(r.height, 2);
        // The far lines are left + width and top + height. With left 10 and width 100 the right
        // line is 110, and the hand shows for x from 11 to 109.
        const int right = r.left + r.width, bottom = r.top + r.height;
        const ui::Point mid = Middle(r);
        const struct {
            const char* where;
            ui::Point point;
            bool hand;
        } cases[] = {
            {"middle", mid, true},
            {"just inside the top left", {r.left + 1, r.top + 1}, true},
            {"just inside the bottom right", {right - 1, bottom - 1}, true},
            {"on the left line", {r.left, mid.y}, false},
            {"on the right line", {right, mid.y}, false},
            {"on the top line", {mid.x, r.top}, false},
            {"on the bottom line", {mid.x, bottom}, false},
            {"left of it", {r.left - 4, mid.y}, false},
            {"below it", {mid.x, bottom + 10}, false},
            {"at the page's corner", {0, 0}, false},
        };
        // Each case starts from the middle with the hand showing, so a default cursor afterwards
        // proves that the page took the hand away, not that it was never set.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.where);
            ui::input::MouseMove(page, 0, {.point = mid});
            ASSERT_EQ(page.Cursor(), resources::kHandCursor);
            ui::input::MouseMove(page, 0, {.point = c.point});
            // Both arms are made int so that the conditional has one type to compare with the
            // cursor.
            EXPECT_EQ(page.Cursor(), c.hand ? int{resources::kHandCursor} : int{ui::kCursorDefault});
        }
        EXPECT_TRUE(driver.OpenedUrls().empty()) << "moves open nothing";
    });
}

// Only a press of the left button alone, strictly inside the link, opens
// the home page, once for each press.
TEST_F(KovraTest, APlainLeftPressOnTheLinkOpensTheHomePage) {
    pagetest::WithPage(driver, page, [&] {
        const ui::Rect r = page.LinkRect();
        const ui::Point mid = Middle(r);
        const struct {
            const char* press;
            unsigned keys;  // held beside the left button
            ui::Point point;
            bool opens;
        } cases[] = {
            {"plain", 0, mid, true},
            {"with Ctrl", ui::kMkControl, mid, false},
            {"with Shift", ui::kMkShift, mid, false},
            {"with the right button held", ui::kMkRButton, mid, false},
            {"with the middle button held", ui::kMkMButton, mid, false},
            {"on the left line", 0, {r.left, mid.y}, false},
            {"on the bottom line", 0, {mid.x, r.top + r.height}, false},
            {"beside the link", 0, {r.left + r.width + 5, mid.y}, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.press);
            // The record grows over the whole table, so each case compares with its own starting
            // count: the plain press goes from 0 to 1, and the later cases must leave it at 1.
            const size_t before = driver.OpenedUrls().size();
            ui::input::LeftDown(page, 0, {.keys = c.keys, .point = c.point});
            // The count is read after the release, so an address opened on both press and release
            // would show as two.
            ui::input::LeftUp(page, 0, {.keys = c.keys, .point = c.point});
            const auto urls = driver.OpenedUrls();
            ASSERT_EQ(urls.size(), before + (c.opens ? 1 : 0));
            if (c.opens) {
                EXPECT_EQ(urls.back(), resources::kHomePageAddress);
            }
        }
    });
}

TEST_F(KovraTest, TheButtonRunsTheDownloadPage) {
    pagetest::WithPage(driver, page, [&] {
        ui::input::Click(page, CKovra::kDownloadButton);
        // Calling back() on an empty vector is undefined, hence the assertion before it.
        ASSERT_FALSE(driver.ModalRuns().empty());
        EXPECT_EQ(driver.ModalRuns().back(), resources::kDownLoadDialog);
    });
}

// The download page: a window the user may resize, minimise and maximise,
// with the share page's address in the browser's place. The address goes to
// the desktop's browser once as the page opens, and again on each click on
// its link.
TEST_F(KovraTest, TheDownloadPageHandsItsAddressToTheDesktop) {
    CDownLoadDialog downloads;
    std::optional<ui::WindowSnapshot> snap;
    std::vector<std::string> openedAtStart, openedAfterClick;
    // The handler must be in place before DoModal. It copies what it needs into the outer
    // variables, as the checks run after the dialog has ended.
    driver.OnModal(resources::kDownLoadDialog, [&](ui::Dialog& d) {
        snap = ui::Snapshot(d);
        openedAtStart = driver.OpenedUrls();
        ui::input::Click(d, CDownLoadDialog::kBrowser);
        openedAfterClick = driver.OpenedUrls();
        // Ends the modal run; DoModal below returns only after this.
        d.EndDialog(ui::IDCANCEL);
    });
    downloads.DoModal();
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(snap->title, "下载界面");
    EXPECT_EQ(snap->style,
              ui::kDsCaption | ui::kDsSysMenu | ui::kDsMinimizeBox | ui::kDsMaximizeBox | ui::kDsThickFrame);
    ASSERT_TRUE(pagetest::HoldsControls(*snap, 1));
    // Indexing is sound because the assertion above stops the test unless the one control is
    // there.
    const ui::ControlSnapshot& browser = snap->controls[0];
    EXPECT_EQ(browser.id, CDownLoadDialog::kBrowser);
    EXPECT_EQ(browser.kind, ControlKind::Browser);
    EXPECT_EQ(browser.text, resources::kDownloadAddress);
    // The browser starts at the origin and has the dialog's full size in dialog units, so it
    // covers the whole client area.
    EXPECT_EQ(browser.duRect, (ui::Rect{0, 0, snap->duSize.width, snap->duSize.height}));
    const std::string address(resources::kDownloadAddress);
    EXPECT_EQ(openedAtStart, std::vector<std::string>{address});
    // The driver's list is cumulative: one entry from the opening, then the same address again
    // from the click.
    EXPECT_EQ(openedAfterClick, (std::vector<std::string>{address, address}));
}

}  // namespace

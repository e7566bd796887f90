// The about page: the maker, the home-page link and the download page.
#include <gtest/gtest.h>

#include "app/CKovra.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "tests/support/PageLayout.h"

namespace {

using pagetest::FindById;
using ui::ControlKind;

class KovraTest : public ::testing::Test {
protected:
    void SetUp() override { resources::RegisterTemplates(); }

    ui::test::Driver driver;
    CKovra page;
};

bool HasWideCharacter(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

TEST_F(KovraTest, PageShowsTheMakerAndItsHomePage) {
    std::optional<ui::WindowSnapshot> snap;
    pagetest::WithPage(driver, page, [&] { snap = ui::Snapshot(page); });
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(snap->style, ui::kDsChild);
    ASSERT_EQ(snap->controls.size(), 6u);

    // The icon, the name in Chinese and in Latin letters, the home page.
    const auto* icon = FindById(*snap, resources::kAboutIconControl);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->kind, ControlKind::Picture);
    EXPECT_EQ(icon->picture, resources::kMainIcon);
    int chinese = 0, latin = 0;
    for (const auto& c : snap->controls) {
        if (c.kind != ControlKind::Static || c.id != -1 || c.text == "公司主页: ") continue;
        ++(HasWideCharacter(c.text) ? chinese : latin);
    }
    EXPECT_EQ(chinese, 1);
    EXPECT_EQ(latin, 1);
    EXPECT_EQ(pagetest::FindByText(*snap, ControlKind::Static, "公司主页: ").size(), 1u);

    const auto* link = FindById(*snap, 1902);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind, ControlKind::Static);
    EXPECT_TRUE(link->style & ui::kNotify) << "the link reports its clicks";
    EXPECT_EQ(link->text.rfind("http", 0), 0u);
    const auto* download = FindById(*snap, 1913);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->kind, ControlKind::PushButton);
    EXPECT_EQ(download->text, "资料下载");
    pagetest::ExpectFinishedLayout(*snap);
}

TEST_F(KovraTest, LinkOpensTheHomePageAndTheButtonTheDownloadPage) {
    pagetest::WithPage(driver, page, [&] {
        ui::input::Click(page, 1902);
        EXPECT_EQ(driver.OpenedUrls(), std::vector<std::string>{page.Item(1902).Text()});
        ui::input::Click(page, 1913);
        EXPECT_EQ(driver.ModalRuns().back(), resources::kDownLoadDialog);
    });
}

}  // namespace

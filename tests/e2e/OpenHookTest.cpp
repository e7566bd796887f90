// The test hook against the controller on a pseudo-terminal: the window it
// names opens once the connect's fixture-library read has ended, not before.
#include <gtest/gtest.h>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/OpenHook.h"
#include "resources/ResourceIds.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"

namespace {

class OpenHookTest : public e2e::MainWindowTest {
protected:
    void TearDown() override {
        app::RequestOpen({});
        MainWindowTest::TearDown();
    }
};

TEST_F(OpenHookTest, TheNamedWindowOpensAfterTheFirstLibraryReadAndNotBefore) {
    fake::Controller controller(line, {.model = 0xB3});
    app::RequestOpen("CTestDilaog");
    int opened = 0;
    bool readEndedFirst = false;
    driver.OnModal(resources::kTestDialog, [&](ui::Dialog& dlg) {
        ++opened;
        readEndedFirst = BoxShown("读取完毕");
        dlg.EndDialog(ui::IDOK);
    });
    RunMain([&](ui::Dialog& main) {
        driver.Pump();
        EXPECT_EQ(opened, 0);  // nothing before a connect
        ASSERT_TRUE(ConnectPort(main));
        ASSERT_TRUE(PumpUntil([&] { return opened == 1; }));
        EXPECT_TRUE(readEndedFirst);
        PassesOn();
        driver.Pump();
        EXPECT_EQ(opened, 1);  // once
    });
}

}  // namespace

// Message boxes and file dialogs: answered by the test's script and recorded
// with the thread that asked.
#include <gtest/gtest.h>

#include <thread>

#include "tests/platform_ui/TestDialogs.h"

namespace ui::testing_support {
namespace {

using BoxTest = UiTest;

TEST_F(BoxTest, BoxFromAWorkerIsRecordedWithItsTextAndCaption) {
    SetApplicationTitle("Zentra智能控制器管理系统V1.30");
    driver.AnswerBoxes({IDNO});
    int answers[2] = {0, 0};
    // The GUI thread is busy joining: the worker's box must not need it.
    std::thread worker([&] {
        answers[0] = MessageBox("加载数据失败,请重新加载!");
        answers[1] = MessageBox("是否确定退出？", "警告！", MB_YESNO | MB_ICONQUESTION);
    });
    worker.join();
    EXPECT_EQ(answers[0], IDNO);   // scripted
    EXPECT_EQ(answers[1], IDYES);  // the default of a yes/no box
    const auto boxes = driver.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].request.text, "加载数据失败,请重新加载!");
    EXPECT_EQ(boxes[0].request.caption, "Zentra智能控制器管理系统V1.30");
    EXPECT_FALSE(boxes[0].fromGuiThread);
    EXPECT_EQ(boxes[1].request.caption, "警告！");
    EXPECT_EQ(boxes[1].request.flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes[1].answer, IDYES);
}

TEST_F(BoxTest, BoxOnTheGuiThreadAndAnAnswerer) {
    driver.SetBoxAnswerer([](const MessageBoxRequest& req) { return req.text == "重试?" ? IDRETRY : IDCANCEL; });
    EXPECT_EQ(MessageBox("重试?", "t", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(MessageBox("别的", "t", MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_TRUE(driver.Boxes()[0].fromGuiThread);
    driver.ClearBoxes();
    EXPECT_TRUE(driver.Boxes().empty());
}

// A handler queued by a worker raises the box: waiting for it pumps.
TEST_F(BoxTest, WaitForBoxesRunsQueuedWork) {
    std::thread worker([] { Post([] { MessageBox("串口未连接!"); }); });
    worker.join();
    ASSERT_TRUE(driver.WaitForBoxes(1));
    EXPECT_TRUE(driver.Boxes()[0].fromGuiThread);
}

TEST_F(BoxTest, FileDialogsFollowTheScriptAndCancelWithout) {
    driver.AnswerFileDialogs({std::vector<std::string>{"/tmp/a.kvr"}});
    FileDialogRequest req;
    req.open = false;
    req.defaultExt = "kvr";
    req.filter = "配置文件(*.kvr)|*.kvr||";
    req.flags = OFN_OVERWRITEPROMPT;
    EXPECT_EQ(FileDialog(req), (std::vector<std::string>{"/tmp/a.kvr"}));
    std::optional<std::vector<std::string>> fromWorker = std::vector<std::string>{"x"};
    std::thread worker([&] { fromWorker = FileDialog(req); });
    ASSERT_TRUE(driver.PumpUntil([&] { return driver.FileDialogs().size() == 2; }));
    worker.join();
    EXPECT_FALSE(fromWorker.has_value());
    EXPECT_EQ(driver.FileDialogs()[0].request.filter, "配置文件(*.kvr)|*.kvr||");
}

}  // namespace
}  // namespace ui::testing_support

// The RDM parameter preview over a database in a folder of its own: the
// records listed in order, a second read listing them once, the file and the
// table made at the first use, and the boxes of a database that cannot be
// opened or read.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/CVelmoraApp.h"
#include "platform/db/Database.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "settings/CPreviewDialog.h"

namespace {

namespace fs = std::filesystem;
namespace input = ui::input;
using P = CPreviewDialog;

// Gives each test a temporary XDG_DATA_HOME, so that the preview dialog reads a database the test
// controls. Prepare fills the file through a connection of its own, WithPreview runs a callback
// inside the modal dialog, and Rows turns the list into text for comparison. The connection in
// g_App outlives the dialog, so it has to be reset before the folder under it changes.
constexpr const char* kCreate =
    "CREATE TABLE terpa (ID INTEGER PRIMARY KEY, tertype TEXT, UID TEXT, softver TEXT, chanelmodel INTEGER, "
    "turnonmodel TEXT, startad INTEGER, endad INTEGER, statue TEXT, workmodel TEXT)";

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/velmora-preview-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data_ = pattern;
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied before setenv below, which may invalidate the pointer getenv returned.
        if (old != nullptr) oldData_ = old;
        hadData_ = old != nullptr;
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        // Drops a connection left from before this test, which would still refer to another
        // folder.
        g_App.m_pConnection.reset();
    }
    void TearDown() override {
        g_App.m_pConnection.reset();
        // An unset variable and an empty one are different states, so the flag decides which to
        // restore, not the saved text.
        if (hadData_)
            setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::remove_all(data_);
    }

    fs::path File() const { return data_ / "velmora" / "rdm.sqlite"; }

    // A database file holding the statements' table and records.
    void Prepare(const std::vector<std::string>& statements) {
        // No folder is made here, so this relies on Open to create the missing parent. The
        // connection is local and ends with Prepare, before the dialog reads the file.
        auto c = db::Connection::Open(File().string());
        ASSERT_TRUE(c);
        for (const std::string& s : statements) ASSERT_TRUE(c->Execute(s)) << s;
    }

    // The preview open, `work` inside it.
    void WithPreview(const std::function<void(ui::Dialog&)>& work) {
        // Shows that the dialog really opened; otherwise the checks inside work would be skipped
        // and the test would still pass.
        bool ran = false;
        driver.OnModal(resources::kPreviewDialog, [&](ui::Dialog& dlg) {
            // A failed ASSERT inside work returns from work alone, so the window is still closed
            // afterwards.
            work(dlg);
            ran = true;
            input::CloseWindow(dlg);
        });
        g_PreviewDlg.DoModal();
        EXPECT_TRUE(ran);
    }

    static std::vector<std::vector<std::string>> Rows(ui::Dialog& dlg) {
        const ui::Control list = dlg.Item(P::kRecordList);
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < list.ItemCount(); ++r) {
            // The reference stays valid because rows does not grow again until this row is filled.
            auto& row = rows.emplace_back();
            for (int c = 0; c < list.ColumnCount(); ++c) row.push_back(list.ItemText(r, c));
        }
        return rows;
    }

    ui::test::Driver driver;
    fs::path data_;
    std::string oldData_;
    bool hadData_ = false;
};

TEST_F(PreviewTest, TheRecordsAreListedInTheirOrderOnceForEachRead) {
    Prepare({kCreate,
             "INSERT INTO terpa VALUES (3, 'PAR灯', '01-A2-03-04-05-FF', 'V1.2', 8, '正转', 1, 8, '开', '声控模式')",
             "INSERT INTO terpa VALUES (7, 'B', '00-00-00-00-00-01', 'V2', 16, '反转', 9, 24, '关', '单机模式')",
             "INSERT INTO terpa (ID, tertype) VALUES (12, 'C')"});
    // The first column is the stored ID, not a row count, hence 3, 7, 12. Fields left NULL in the
    // last record show as empty text, the integer ones too, not as 0.
    const std::vector<std::vector<std::string>> expected = {
        {"3", "PAR灯", "01-A2-03-04-05-FF", "V1.2", "8", "正转", "1", "8", "开", "声控模式"},
        {"7", "B", "00-00-00-00-00-01", "V2", "16", "反转", "9", "24", "关", "单机模式"},
        {"12", "C", "", "", "", "", "", "", "", ""},
    };
    WithPreview([&](ui::Dialog& dlg) {
        EXPECT_EQ(dlg.WindowText(), "RDM参数预览");
        const ui::Control list = dlg.Item(P::kRecordList);
        ASSERT_EQ(list.ColumnCount(), 10);
        EXPECT_EQ(list.ColumnHeading(0), "序号");
        EXPECT_EQ(list.ColumnHeading(9), "灯具工作模式");
        EXPECT_EQ(list.ColumnAlignment(5), ui::ColumnAlign::Center);
        EXPECT_TRUE(list.GridLines());
        EXPECT_EQ(list.ItemCount(), 0);

        input::Click(dlg, P::kReadButton);
        EXPECT_EQ(Rows(dlg), expected);
        // The second read must replace the list: appending would give six rows instead of three.
        input::Click(dlg, P::kReadButton);
        EXPECT_EQ(Rows(dlg), expected);
        input::Click(dlg, P::kWriteButton);
        EXPECT_EQ(Rows(dlg), expected);
        EXPECT_TRUE(driver.Boxes().empty());
    });
}

TEST_F(PreviewTest, TheFirstReadMakesTheFolderTheFileAndTheTable) {
    // Makes sure the folder found later was created by the read and not by the setup.
    ASSERT_FALSE(fs::exists(data_ / "velmora"));
    WithPreview([&](ui::Dialog& dlg) {
        input::Click(dlg, P::kReadButton);
        EXPECT_TRUE(driver.Boxes().empty());
        EXPECT_EQ(dlg.Item(P::kRecordList).ItemCount(), 0);
    });
    ASSERT_TRUE(fs::exists(File()));
    // The table takes records of the ten fields, and the next opening shows them.
    ASSERT_TRUE(g_App.m_pConnection->Execute("INSERT INTO terpa (tertype, startad) VALUES ('A', 5)"));
    WithPreview([&](ui::Dialog& dlg) {
        input::Click(dlg, P::kReadButton);
        ASSERT_EQ(Rows(dlg).size(), 1u);
        // The insert gave no ID, so SQLite assigns 1, the first key of an empty table.
        EXPECT_EQ(Rows(dlg)[0][0], "1");
        EXPECT_EQ(Rows(dlg)[0][6], "5");
    });
}

TEST_F(PreviewTest, ADatabaseThatCannotBeOpenedOrReadIsReported) {
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* message;
    } kCases[] = {
        {"the folder is a file", [&] { std::ofstream(data_ / "velmora") << "x"; }, "数据库打开失败！"},
        {"the file is no database",
         [&] {
             // ofstream does not create missing folders, so the parent has to exist first.
             fs::create_directories(File().parent_path());
             std::ofstream(File()) << std::string(4096, 'x');
         },
         "数据库打开失败！"},
        {"a text in an integer field",
         [&] {
             // SQLite keeps 'abc' as text even in an INTEGER column, so the insert succeeds and
             // the trouble appears only on reading. Record 1 is good, which tests that a failure
             // at record 2 leaves no partial list.
             Prepare({kCreate, "INSERT INTO terpa (ID, tertype) VALUES (1, 'A')",
                      "INSERT INTO terpa (ID, startad) VALUES (2, 'abc')"});
         },
         "读取数据库失败！"},
        {"a field missing",
         [&] {
             // The table already exists under the right name but has two of the ten fields, so the
             // failure comes from reading it.
             Prepare(
                 {"CREATE TABLE terpa (ID INTEGER PRIMARY KEY, tertype TEXT)", "INSERT INTO terpa VALUES (1, 'A')"});
         },
         "读取数据库失败！"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The order matters: release the old connection, remove its folder, then prepare the new
        // case. A connection kept open could go on using the deleted file.
        g_App.m_pConnection.reset();
        fs::remove_all(data_ / "velmora");
        c.prepare();
        // The driver is shared by the cases, and the check below expects exactly one box from this
        // one.
        driver.ClearBoxes();
        WithPreview([&](ui::Dialog& dlg) {
            input::Click(dlg, P::kReadButton);
            ASSERT_EQ(driver.Boxes().size(), 1u);
            EXPECT_EQ(driver.Boxes()[0].request.text, c.message);
            EXPECT_EQ(driver.Boxes()[0].request.caption, "提示");
            EXPECT_EQ(dlg.Item(P::kRecordList).ItemCount(), 0);
        });
    }
}

}  // namespace

// The bus test and the instruction pages, opened from the air-conditioner
// tab: the bus-test frames on every way in and out of a running test, the
// rate and the log the dispatcher writes, the saved log, and the sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "climate/AirtestLog.h"
#include "climate/CAirtestDialog.h"
#include "climate/CInstructDialog.h"
#include "climate/Dialog2.h"
#include "link/Protocol.h"
#include "link/ReplyFraming.h"
#include "replies/ReplyDispatcher.h"
#include "tests/climate/AirconFixture.h"
#include "tests/support/ClimateController.h"

namespace {

using climate_test::AirconTest;
using climate_test::Bytes;
using A = CAirtestDialog;

// Byte [2] says whether the test runs and [3] is its complement: 0x01 goes with 0xFE, and 0x00
// with 0xFF in the stop frame. The other bytes are the same in both.
const Bytes kStart{0xCF, 0x60, 0x01, 0xFE, 0x5A, 0xA5, 0x3C, 0xC3, 0xB0};
const Bytes kStop{0xCF, 0x60, 0x00, 0xFF, 0x5A, 0xA5, 0x3C, 0xC3, 0xB0};

using fake::BusFormA;
using fake::BusFormAandB;
using fake::BusFormC;

// The log has no separators, so it is cut by width alone. An empty log gives no lines, and a
// remainder shorter than a full line comes out as a short last entry instead of being dropped.
std::vector<std::string> Lines(const std::string& log) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < log.size(); at += airtest::kLineLength)
        lines.push_back(log.substr(at, airtest::kLineLength));
    return lines;
}

// Runs a test body inside the bus-test dialog, reached through the tab as a user reaches it. The
// body has to see to it that the dialog ends, because InTest returns only after the modal dialog
// has closed.
class AirtestTest : public AirconTest {
protected:
    // Opens the bus test from the tab and runs `work` inside it.
    void InTest(const std::function<void(ui::Dialog&)>& work) {
        WithTab([&] {
            // Registered before the click, since the click opens the modal dialog and this handler
            // runs while the click is still under way.
            driver.OnModal(189, [&](ui::Dialog& dlg) { work(dlg); });
            ui::input::Click(g_AirConTabDlg, Dialog2::kSplitAcTestButton);
        });
    }
    // Hands the bytes to the dispatcher on the calling thread; the tests read the log and the edit
    // right after it.
    void Route(const Bytes& burst) { replies::RouteBurst(burst); }
};

// Leftovers are planted first: a line number of 7, one logged line and the running state. The
// checks inside the dialog then prove that opening resets them, not that they happened to be at
// their starting values.
TEST_F(AirtestTest, OpeningStartsStoppedWithAnEmptyLogNumberedFromZero) {
    WithTab([&] {
        // What was forwarded while the dialog was closed only accumulated.
        g_AirTestLineNumber = 7;
        Route(BusFormA());
        EXPECT_EQ(g_AirtestMonitorText.size(), airtest::kLineLength);
        g_AirTestStopped = 0;
        driver.OnModal(189, [&](ui::Dialog& dlg) {
            EXPECT_EQ(dlg.WindowText(), "分体空调测试");
            EXPECT_EQ(dlg.Icon(), 128);
            EXPECT_EQ(g_AirTestStopped.load(), 1);
            EXPECT_EQ(dlg.Item(A::kToggleButton).Text(), "测试");
            EXPECT_EQ(dlg.Item(A::kLogEdit).Text(), "");
            EXPECT_EQ(airtest::LogText(), "");
            ASSERT_TRUE(dlg.Item(A::kLogEdit).GetFont().has_value()) << "a fixed-pitch font";
            // The frame is logged although the test is stopped, so logging does not wait for the
            // start button. Its line is numbered 0000 instead of going on from the old count.
            Route(BusFormA());
            EXPECT_EQ(dlg.Item(A::kLogEdit).Text().substr(0, 11), "EE0000     ");
            dlg.EndDialog(ui::IDOK);
        });
        ui::input::Click(g_AirConTabDlg, Dialog2::kSplitAcTestButton);
        // Opening and closing a dialog whose test never ran sends neither a start nor a stop
        // frame.
        ExpectSent({});
    });
}

// `work` performs one way out on a running test. `closes` tells whether the dialog is gone
// afterwards, and so whether the test still has to end it.
struct WayOut {
    const char* name;
    std::function<void(ui::test::Driver&, ui::Dialog&)> work;
    bool closes;
};

// The stop frame is due even where the dialog stays open: a cancelled save and a No in the exit
// box send it just as the buttons do.
TEST_F(AirtestTest, EveryWayOutOfARunningTestSendsTheStopFrame) {
    const WayOut ways[] = {
        {"暂停", [](ui::test::Driver&, ui::Dialog& d) { ui::input::Click(d, A::kToggleButton); }, false},
        {"退出测试", [](ui::test::Driver&, ui::Dialog& d) { ui::input::Click(d, A::kStopButton); }, false},
        {"备份, save cancelled",
         [](ui::test::Driver& drv, ui::Dialog& d) {
             // The empty answer stands for a cancelled file dialog, so no path is chosen, yet the
             // test is stopped.
             drv.AnswerFileDialogs({std::nullopt});
             ui::input::Click(d, A::kBackupButton);
         },
         false},
        {"close box, No",
         [](ui::test::Driver& drv, ui::Dialog& d) {
             drv.AnswerBoxes({ui::IDNO});
             ui::input::CloseWindow(d);
         },
         false},
        {"close box, Yes",
         [](ui::test::Driver& drv, ui::Dialog& d) {
             drv.AnswerBoxes({ui::IDYES});
             ui::input::CloseWindow(d);
         },
         true},
        {"Escape, Yes",
         [](ui::test::Driver& drv, ui::Dialog& d) {
             drv.AnswerBoxes({ui::IDYES});
             ui::input::KeyDown(d, ui::kKeyEscape);
         },
         true},
    };
    // Every way gets a newly opened tab and dialog, so each starts from a stopped test.
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        bool ended = false;
        InTest([&](ui::Dialog& dlg) {
            ui::input::Click(dlg, A::kToggleButton);
            EXPECT_EQ(dlg.Item(A::kToggleButton).Text(), "暂停");
            EXPECT_FALSE(dlg.Item(A::kExitButton).Enabled());
            EXPECT_EQ(g_AirTestStopped.load(), 0);
            // Checking the start frame also takes it from the record, leaving the stop frame alone
            // for the check after the way out.
            ExpectSent({kStart});
            way.work(driver, dlg);
            ExpectSent({kStop});
            // Taken before the EndDialog below, so it reflects the way out alone. A dialog counts
            // as ended when it has no snapshot any more or its window is hidden.
            ended = !ui::Snapshot(dlg).has_value() || !dlg.IsWindowVisible();
            if (!way.closes) {
                // After No the dialog goes on with the button at 暂停; the other ways that leave it
                // open put the button back to 测试.
                EXPECT_EQ(dlg.Item(A::kToggleButton).Text(),
                          std::string(way.name) == "close box, No" ? "暂停" : "测试");
                // Without this the modal dialog would stay open and InTest would not return.
                dlg.EndDialog(ui::IDOK);
            }
        });
        EXPECT_EQ(ended, way.closes);
        // Looks at every recorded box, so an unexpected one, for example after a cancelled save,
        // fails here too.
        for (const auto& box : driver.Boxes()) {
            EXPECT_EQ(box.request.text, "确定要退出分体空调测试吗?");
            EXPECT_EQ(box.request.caption, "警告");
        }
    }
}

// Stopping and starting keeps both the text and the line count, unlike opening the dialog, which
// resets both.
TEST_F(AirtestTest, AStoppedTestStartsAgainAndKeepsItsLog) {
    InTest([&](ui::Dialog& dlg) {
        ui::input::Click(dlg, A::kToggleButton);
        Route(BusFormA());
        ui::input::Click(dlg, A::kStopButton);
        EXPECT_TRUE(dlg.Item(A::kExitButton).Enabled());
        ui::input::Click(dlg, A::kToggleButton);
        Route(BusFormA());
        // The three clicks are checked as one list, which pins the order of their frames.
        ExpectSent({kStart, kStop, kStart});
        const auto lines = Lines(dlg.Item(A::kLogEdit).Text());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].substr(0, 6), "EE0001");
        // Pressed while the test is running. The edit mirrors the text behind it, so both have to
        // be empty afterwards.
        ui::input::Click(dlg, A::kClearButton);
        EXPECT_EQ(dlg.Item(A::kLogEdit).Text(), "");
        EXPECT_EQ(airtest::LogText(), "");
        ui::input::Click(dlg, A::kStopButton);
        dlg.EndDialog(ui::IDOK);
    });
}

TEST_F(AirtestTest, ProbedRatesShowOnlyFromTheTable) {
    struct Case {
        uint8_t high, low;
        const char* shown;
    };
    // The rate is high * 256 + low. 0x4718 is 18200 and is shown; 0x4B00 is 19200, which is not in
    // the table, so the label keeps 18200. 0x12C0 is 4800, 0xE100 is 57600, and zero again changes
    // nothing. The expected texts therefore depend on the order of the rows.
    const Case cases[] = {{0x47, 0x18, "18200"},
                          {0x4B, 0x00, "18200"},
                          {0x12, 0xC0, "4800"},
                          {0xE1, 0x00, "57600"},
                          {0x00, 0x00, "57600"}};
    InTest([&](ui::Dialog& dlg) {
        for (const Case& c : cases) {
            Route({0xBB, 0, 0, 0, c.high, c.low, 0xCC});
            EXPECT_EQ(dlg.Item(A::kRateLabel).Text(), c.shown) << std::hex << int(c.high) << " " << int(c.low);
        }
        // The rate bytes 0x2580 read 9600, so a label of 9600 would mean that a frame without its
        // closing byte was taken.
        Route({0xBB, 0, 0, 0, 0x25, 0x80, 0xCD});
        EXPECT_EQ(dlg.Item(A::kRateLabel).Text(), "57600") << "no CC at [6]";
        dlg.EndDialog(ui::IDOK);
    });
}

// A line opens with 11 characters for the head and number, then gives each byte four columns: two
// hex digits and two spaces. Counting printed bytes from 0, byte 18 is at column 11 + 18 * 4 = 83
// and byte 20 at column 91. Spaces fill the rest, so a form A line has 2 + 43 characters from
// column 91 on.
TEST_F(AirtestTest, EachFormFillsOneLineOf136Characters) {
    InTest([&](ui::Dialog& dlg) {
        const unsigned before = dlg.Item(A::kLogEdit).EndShownRequests();
        Bytes burst = BusFormA();
        const Bytes c = BusFormC();
        burst.insert(burst.end(), c.begin(), c.end());
        const Bytes a = BusFormA(0x33);
        burst.insert(burst.end(), a.begin(), a.end());
        // All three frames go in as one burst, so the borders between forms of different length
        // have to be found in the bytes.
        Route(burst);
        const std::string shown = dlg.Item(A::kLogEdit).Text();
        EXPECT_EQ(shown, airtest::LogText());
        ASSERT_EQ(shown.size(), 3 * airtest::kLineLength);
        const auto lines = Lines(shown);
        EXPECT_EQ(lines[0].substr(0, 19), "EE0000     30  11  ");
        EXPECT_EQ(lines[0].substr(83, 8), "11  EE  ");
        EXPECT_EQ(lines[0].substr(91), "EE" + std::string(43, ' '));
        EXPECT_EQ(lines[1].substr(0, 23), "EE0001     30  53  B0  ");
        EXPECT_EQ(lines[1].substr(91), "FF  DD  DD" + std::string(35, ' '));
        EXPECT_EQ(lines[2].substr(0, 19), "EE0002     30  33  ");
        EXPECT_GT(dlg.Item(A::kLogEdit).EndShownRequests(), before) << "the end is kept in view";
        dlg.EndDialog(ui::IDOK);
    });
}

// The frame satisfies two forms at once, and each makes its own line with its own number. As form
// A the closing EE is at column 91, as form B the closing FF is one byte later at 95; 95 + 2 + 39
// is again 136.
TEST_F(AirtestTest, AFrameOfFormsAAndBIsLoggedTwice) {
    InTest([&](ui::Dialog& dlg) {
        Route(BusFormAandB());
        const auto lines = Lines(airtest::LogText());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].substr(91), "EE" + std::string(43, ' '));
        EXPECT_EQ(lines[1].substr(0, 6), "EE0001");
        EXPECT_EQ(lines[1].substr(95), "FF" + std::string(39, ' '));
        for (const auto& line : lines) EXPECT_EQ(line.size(), airtest::kLineLength);
        dlg.EndDialog(ui::IDOK);
    });
}

// The log reads the framing's forms: a frame the framing takes whole by a
// form is one line, padded after the form's closing bytes, and a frame that
// misses one byte the form tests is not logged.
TEST_F(AirtestTest, TheLogKnowsEachFormAsTheFramingDoes) {
    // `padding` leaves out the one space directly after the closing byte. It falls by four from
    // form to form, because B prints one byte more than A, and C one more than B.
    struct Row {
        framing::BusFormName name;
        size_t padding;
    };
    const Row rows[] = {{framing::BusFormName::A, 42}, {framing::BusFormName::B, 38}, {framing::BusFormName::C, 34}};
    InTest([&](ui::Dialog& dlg) {
        for (const Row& row : rows) {
            const framing::BusForm& form = framing::BusFormNamed(row.name);
            SCOPED_TRACE(form.length);
            // Builds a plain matching frame: zero except for the head, the first accepted value at
            // each tested index and the closing bytes at the end. Taking these from the form keeps
            // the test in step when the form changes.
            Bytes frame(form.length, 0x00);
            frame[0] = framing::kBusMonitorHead;
            for (size_t t = 0; t < form.testCount; ++t) frame[form.tests[t].index] = form.tests[t].values[0];
            std::copy_n(form.closing.begin(), form.closingCount, frame.end() - static_cast<long>(form.closingCount));
            // The framing is checked before the log, so a failure tells which of the two disagrees
            // with the form.
            const framing::Frame framed = framing::FrameAt(frame, true);
            EXPECT_EQ(framed.framed, framing::Framed::Whole);
            EXPECT_EQ(framed.length, form.length);

            // Drops the lines of the form before, so that exactly one line can be expected.
            airtest::ClearLog();
            Route(frame);
            const auto lines = Lines(airtest::LogText());
            ASSERT_EQ(lines.size(), 1u);
            ASSERT_EQ(lines[0].size(), airtest::kLineLength);
            // Room for two hex digits and the terminating zero.
            char closing[3];
            std::snprintf(closing, sizeof closing, "%02X", frame.back());
            // The closing byte sits at 136 - padding - 3, which is column 91 for A, 95 for B and
            // 99 for C.
            EXPECT_EQ(lines[0].substr(airtest::kLineLength - row.padding - 3),
                      closing + std::string(row.padding + 1, ' '));

            for (size_t t = 0; t < form.testCount; ++t) {
                // Copied afresh each round, so only one byte is wrong at a time and each tested
                // byte is proved on its own.
                Bytes missed = frame;
                missed[form.tests[t].index] ^= 0x01;
                airtest::ClearLog();
                Route(missed);
                EXPECT_EQ(airtest::LogText(), "") << "byte " << form.tests[t].index;
            }
        }
        dlg.EndDialog(ui::IDOK);
    });
}

TEST_F(AirtestTest, TheLogStartsAgainAtLine0000AfterLine9998) {
    InTest([&](ui::Dialog& dlg) {
        for (int i = 0; i < airtest::kLineLimit - 1; ++i) Route(BusFormA());
        ASSERT_EQ(Lines(airtest::LogText()).size(), 9998u);
        Route(BusFormA());
        auto lines = Lines(dlg.Item(A::kLogEdit).Text());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, 6), "EE0000");
        EXPECT_EQ(lines[0].size(), airtest::kLineLength);
        // The count goes on from there: later frames are kept, not emptied again.
        Route(BusFormA());
        Route(BusFormC());
        lines = Lines(airtest::LogText());
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2].substr(0, 6), "EE0002");
        EXPECT_EQ(dlg.Item(A::kLogEdit).Text(), airtest::LogText());
        dlg.EndDialog(ui::IDOK);
    });
}

TEST_F(AirtestTest, BackupStopsTheTestAndWritesTheWholeLogPast64KiB) {
    // The seed and the process id in the name keep test processes that run at the same time out of
    // each other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("airtest-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "log.kvr").string();
    {
        const auto lock = LockFrames();
        g_RequestFrame[3] = 0xB3;
    }
    InTest([&](ui::Dialog& dlg) {
        ui::input::Click(dlg, A::kToggleButton);
        // 600 lines of 136 characters make 81600, well past the 65536 asserted below.
        for (int i = 0; i < 600; ++i) Route(i % 2 ? BusFormA() : BusFormC());
        const std::string shown = dlg.Item(A::kLogEdit).Text();
        ASSERT_GT(shown.size(), 65536u);
        // The answer has to be in place before the click, because the save dialog opens and
        // returns within it.
        driver.AnswerFileDialogs({std::vector<std::string>{path}});
        ui::input::Click(dlg, A::kBackupButton);
        ExpectSent({kStart, kStop});
        ASSERT_EQ(driver.FileDialogs().size(), 1u);
        const ui::FileDialogRequest req = driver.FileDialogs()[0].request;
        char date[16];
        const std::time_t now = std::time(nullptr);
        std::strftime(date, sizeof date, "%y-%m-%d", std::localtime(&now));
        EXPECT_EQ(req.defaultName, std::string("HX-930airtestconfig") + date + ".kvr");
        EXPECT_FALSE(req.open);
        EXPECT_EQ(req.defaultExt, "*.kvr");
        EXPECT_EQ(req.filter, "All Files (*.*)|*.*||");
        EXPECT_EQ(req.flags, static_cast<unsigned>(ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY));
        // Read as binary, so that the size compared is that of the bytes in the file.
        std::ifstream in(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written.size(), shown.size());
        // Compared as a plain bool, since EXPECT_EQ would print both texts of some 80,000
        // characters on a mismatch.
        EXPECT_TRUE(written == shown);
        EXPECT_TRUE(driver.Boxes().empty());

        // A file that cannot be made is told in a box.
        driver.AnswerFileDialogs({std::vector<std::string>{(dir / "missing" / "log.kvr").string()}});
        ui::input::Click(dlg, A::kBackupButton);
        // The directory "missing" was not created, so the file cannot be made. A count of one also
        // confirms that the successful backup raised no box.
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "文件创建失败,请重新选择!");
        dlg.EndDialog(ui::IDOK);
    });
    // Runs after the dialog has closed and the reader in its handler has gone out of scope, so the
    // test no longer holds the file open.
    std::filesystem::remove_all(dir);
}

// --- the instruction pages ----------------------------------------------------------

struct SheetCase {
    // The value put into g_AirconTypeIndex: -1 while no protocol is known, otherwise the protocol
    // number less one.
    int typeIndex;
    const char* caption;
    int picture;  // 0: hidden
    // Independent of the picture: index 4 shows picture 205 without page buttons.
    bool pageButtons;
};

// Index -1 and index 9 lead to the same reserved sheet, so these two get a caption with no picture
// and no page buttons.
TEST_F(AirconTest, InstructionPagesShowTheReportedProtocolsSheet) {
    const SheetCase cases[] = {
        {-1, "分体空调预留模式使用说明", 0, false}, {0, "格力手操器Z4835使用说明", 211, true},
        {3, "大金转换器使用说明", 0, false},        {4, "格力红外使用说明", 205, false},
        {8, "格力Z4535使用说明", 211, true},        {9, "分体空调预留模式使用说明", 0, false},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.caption);
        // Set before the pages open, since each opening chooses its sheet by this index.
        g_AirconTypeIndex = c.typeIndex;
        WithTab([&] {
            driver.OnModal(193, [&](ui::Dialog& dlg) {
                EXPECT_EQ(dlg.WindowText(), c.caption);
                EXPECT_EQ(dlg.Icon(), 128);
                EXPECT_EQ(dlg.Item(CInstructDialog::kSheetPicture).Visible(), c.picture != 0);
                EXPECT_EQ(dlg.Item(CInstructDialog::kSheetPicture).Picture(), c.picture);
                EXPECT_FALSE(dlg.Item(CInstructDialog::kSheetPicture).Enabled());
                for (int id : {CInstructDialog::kNextButton, CInstructDialog::kPreviousButton}) {
                    EXPECT_EQ(dlg.Item(id).Visible(), c.pageButtons) << id;
                    EXPECT_EQ(dlg.Item(id).FaceColor(), (ui::Color{100, 100, 255})) << id;
                }
                EXPECT_EQ(dlg.Item(CInstructDialog::kNextButton).Picture(), 200);
                EXPECT_EQ(dlg.Item(CInstructDialog::kPreviousButton).Picture(), 201);
                dlg.EndDialog(ui::IDOK);
            });
            // Counting from here proves a single pause for this click, whatever earlier clicks
            // left in the record.
            const size_t sleepsBefore = clock.Sleeps().size();
            ui::input::Click(g_AirConTabDlg, Dialog2::kInstructionsButton);
            ASSERT_EQ(clock.Sleeps().size(), sleepsBefore + 1);
            EXPECT_EQ(clock.Sleeps().back(), 100u) << "the tab pauses after the pages closed";
        });
    }
}

// The first opening is closed on page 1 without going back, so picture 211 at the second opening
// shows that the page is reset.
TEST_F(AirconTest, TwoSheetsArePagedAndEveryOpeningStartsOnTheFirst) {
    g_AirconTypeIndex = 7;
    using I = CInstructDialog;
    WithTab([&] {
        for (int opening = 0; opening < 2; ++opening) {
            SCOPED_TRACE(opening);
            driver.OnModal(193, [&](ui::Dialog& dlg) {
                EXPECT_EQ(dlg.Item(I::kSheetPicture).Picture(), 211);
                EXPECT_TRUE(dlg.Item(I::kNextButton).Enabled());
                EXPECT_FALSE(dlg.Item(I::kPreviousButton).Enabled());
                // The box of the next page comes after the sheet, before the buttons swap.
                driver.SetBoxAnswerer([&](const ui::MessageBoxRequest&) {
                    EXPECT_EQ(dlg.Item(I::kSheetPicture).Picture(), 212);
                    EXPECT_TRUE(dlg.Item(I::kNextButton).Enabled());
                    return ui::IDOK;
                });
                // The answerer runs within this click and so catches the state between the steps;
                // the checks after the click see only the final one.
                ui::input::Click(dlg, I::kNextButton);
                EXPECT_EQ(g_InstructionPage.load(), 1);
                EXPECT_FALSE(dlg.Item(I::kNextButton).Enabled());
                EXPECT_TRUE(dlg.Item(I::kPreviousButton).Enabled());
                if (opening == 1) {
                    // The box of the previous page comes after the buttons swapped.
                    driver.SetBoxAnswerer([&](const ui::MessageBoxRequest&) {
                        EXPECT_EQ(dlg.Item(I::kSheetPicture).Picture(), 211);
                        EXPECT_FALSE(dlg.Item(I::kPreviousButton).Enabled());
                        return ui::IDOK;
                    });
                    ui::input::Click(dlg, I::kPreviousButton);
                    EXPECT_EQ(g_InstructionPage.load(), 0);
                }
                // The answerer captures `dlg` by reference, so it is removed before this handler
                // returns.
                driver.SetBoxAnswerer({});
                dlg.EndDialog(ui::IDOK);
            });
            ui::input::Click(g_AirConTabDlg, Dialog2::kInstructionsButton);
        }
        const auto boxes = driver.Boxes();
        // Both openings page forward and only the second pages back, which makes 2 + 1 boxes with
        // the first-page text last.
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].request.text, "已经是最后一张了");
        EXPECT_EQ(boxes[2].request.text, "已经是第一张了");
        for (const auto& b : boxes) EXPECT_EQ(b.request.caption, "提示");
        ExpectSent({});
    });
}

}  // namespace

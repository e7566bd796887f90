// The global settings tab against the controller: its parameter and timing
// writes, Enter on the page, and the fixture list with its editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/FixtureLibrary.h"
#include "resources/ResourceIds.h"
#include "settings/CNewAddDialog.h"
#include "settings/CStaticSetDialog.h"
#include "tests/settings/SettingsFixture.h"

namespace settings_test {
namespace {

using dispatch_test::Fd;
namespace input = ui::input;

constexpr int kList = CStaticSetDialog::kFixtureList;

// FD 14 D5 B3 00 96 00 01 08 00 00 00 00 00 01 00 00 00 FF 38.
Bytes ParamsReply() { return Fd(0x14, 0xD5, {{5, 0x96}, {7, 0x01}, {8, 0x08}, {14, 0x01}, {18, 0xFF}}); }

class SettingsPageTest : public SettingsTest {
protected:
    // The parameter lists, usable once a connect's library read is done.
    void WithSettingsPage(const std::function<void()>& work) {
        WithPage(g_StaticSetDlg, [&] {
            g_LightFunction.EnableConnectedControls();
            work();
        });
    }

    // The rows the tab lists after a library read: page n is "灯n".
    void ListFixtures() {
        // Fills the list and the three global arrays alike, because the tests compare both after a
        // change. Row n starts at n * 5 + 1 with 5 channels, so row 2 covers addresses 11 to 15
        // and the blocks follow one another without a gap. Setting the columns by `row` fits only
        // a list that was empty before.
        ui::Control list = g_StaticSetDlg.Item(kList);
        std::lock_guard lock(g_FixtureArraysMutex);
        for (int row = 0; row < fixtures::kPages; ++row) {
            const std::string name = "灯" + std::to_string(row + 1);
            list.InsertItem(-1, std::to_string(row + 1));
            list.SetItemText(row, 1, name);
            list.SetItemText(row, 2, std::to_string(row * 5 + 1));
            list.SetItemText(row, 3, "5");
            g_FixtureNames.push_back(name);
            g_FixtureStartAddresses.push_back(std::to_string(row * 5 + 1));
            g_FixtureChannelCounts.push_back("5");
        }
    }
    // Column 0 holds the running number, so the comparison starts at column 1.
    std::vector<std::string> Row(int row) const {
        ui::Control list = g_StaticSetDlg.Item(kList);
        return {list.ItemText(row, 1), list.ItemText(row, 2), list.ItemText(row, 3)};
    }
    std::vector<std::string> Entry(size_t row) const {
        std::lock_guard lock(g_FixtureArraysMutex);
        return {g_FixtureNames.at(row), g_FixtureStartAddresses.at(row), g_FixtureChannelCounts.at(row)};
    }
};

TEST_F(SettingsPageTest, ParameterWritesCarryTheLastReportAndThePortWaitsForTheReply) {
    struct Case {
        const char* what;
        int list;
        int item;
        Bytes frame;
    };
    // Byte 5 carries the baud rate, 0x96 for 9600 and 0x48 for 4800, and byte 7 the protocol.
    // Choosing S Y changes byte 7 to 0x02 and repeats the reported 0x96; choosing 4800 changes
    // byte 5 and repeats the reported 0x01. Bytes 8 and 14 are repeated as well, while bytes 15 to
    // 18 go out as 0xFF.
    const Case cases[] = {
        {"S Y", CStaticSetDialog::kProtocolTypeList, 1, {0xFA, 0x14, 0xD0, kModel, 0x00, 0x96, 0x00, 0x02, 0x08, 0x00,
                                                         0x00, 0x00, 0x00, 0x00,   0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x2E}},
        {"4800", CStaticSetDialog::kBaudRateList, 0, {0xFA, 0x14, 0xD0, kModel, 0x00, 0x48, 0x00, 0x01, 0x08, 0x00,
                                                      0x00, 0x00, 0x00, 0x00,   0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xDF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page is opened anew and the report received again for each case, so the second frame
        // carries protocol 0x01 and not the 0x02 chosen in the first.
        WithSettingsPage([&] {
            Receive(ParamsReply());
            Sent();
            input::ChooseItem(g_StaticSetDlg, c.list, c.item);
            EXPECT_EQ(Sent(), std::vector<Bytes>{c.frame});
            // The write alone leaves the port at 9600. A switch before the reply would put the two
            // ends at different rates while the reply is still to come.
            EXPECT_EQ(controller.BaudRate(), 9600u);
        });
    }
    // The controller's answer moves the port.
    WithPage(g_StaticSetDlg, [&] {
        Receive(Fd(0x14, 0xD0, {{5, 0x48}, {7, 0x01}}));
        EXPECT_TRUE(fake::WaitFor([&] { return controller.BaudRate() == 4800u; }));
        EXPECT_EQ(g_StaticSetDlg.m_BaudIndex, CStaticSetDialog::kBaud4800);
    });
}

TEST_F(SettingsPageTest, TheTimingReplyShowsBothIntervalsAndEitherListSendsBoth) {
    WithSettingsPage([&] {
        // The reply holds the values at bytes 4 and 6; in the write they sit at bytes 5 and 7,
        // each behind a 0x01.
        Receive(Fd(0x0A, 0xFE, {{4, 10}, {6, 20}}));
        EXPECT_EQ(g_StaticSetDlg.Item(CStaticSetDialog::kByteIntervalList).Text(), "10");
        EXPECT_EQ(g_StaticSetDlg.Item(CStaticSetDialog::kFrameIntervalList).Text(), "20");
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0xD5, kModel, 0x20, 0x00, 0x00, 0xAA}}));

        input::ChooseItem(g_StaticSetDlg, CStaticSetDialog::kByteIntervalList, 50);
        input::ChooseItem(g_StaticSetDlg, CStaticSetDialog::kFrameIntervalList, 200);
        // List row n holds the number n, so rows 50 and 200 are the intervals 50 and 200. The
        // first frame pairs the new 50 with the 20 still shown in the other list, the second pairs
        // 200 with the 50 just chosen.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x0A, 0xFE, kModel, 0x01, 0x32, 0x01, 0x14, 0x00, 0xFD},
                                              Fa(10, {{2, 0xFE}, {3, kModel}, {4, 1}, {5, 50}, {6, 1}, {7, 200}})}));

        // A byte interval the list does not hold leaves it without a row:
        // no interval is sent made up for it.
        Receive(Fd(0x0A, 0xFE, {{4, 201}, {6, 20}}));
        // The list runs from 0 to 200, so 201 finds no row and the selection becomes -1.
        EXPECT_EQ(g_StaticSetDlg.Item(CStaticSetDialog::kByteIntervalList).CurSel(), -1);
        Sent();
        input::ChooseItem(g_StaticSetDlg, CStaticSetDialog::kFrameIntervalList, 30);
        EXPECT_TRUE(Sent().empty());

        // Enter takes the focus off the list and presses nothing.
        input::TakeFocus(g_StaticSetDlg, CStaticSetDialog::kByteIntervalList);
        EXPECT_TRUE(input::KeyDown(g_StaticSetDlg, ui::kKeyEnter));
        EXPECT_EQ(g_StaticSetDlg.GetFocus(), CStaticSetDialog::kByteIntervalList);
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(g_MainDlg.IsWindowVisible());
    });
}

TEST_F(SettingsPageTest, TheListIsCentredWithGridLines) {
    WithPage(g_StaticSetDlg, [&] {
        ui::Control list = g_StaticSetDlg.Item(kList);
        ASSERT_EQ(list.ColumnCount(), 4);
        for (int col = 0; col < 4; ++col) EXPECT_EQ(list.ColumnAlignment(col), ui::ColumnAlign::Center) << col;
        EXPECT_TRUE(list.GridLines());
    });
}

TEST_F(SettingsPageTest, ModifyOpensTheEditorOnTheRowAndOkSendsTheEntry) {
    WithPage(g_StaticSetDlg, [&] {
        ListFixtures();
        input::SelectListRow(g_StaticSetDlg, kList, 2);
        // The editor's handler and the menu answer are both set before the double click, since the
        // menu and the editor run inside that one call.
        driver.OnModal(resources::kNewAddDialog, [&](ui::Dialog& dlg) {
            EXPECT_EQ(dlg.Item(CNewAddDialog::kNameEdit).Text(), "灯3");
            EXPECT_EQ(dlg.Item(CNewAddDialog::kStartAddressEdit).Text(), "11");
            EXPECT_EQ(dlg.Item(CNewAddDialog::kChannelCountEdit).Text(), "5");
            input::Type(dlg, CNewAddDialog::kNameEdit, "灯具名称");
            input::Type(dlg, CNewAddDialog::kStartAddressEdit, "41");
            input::Type(dlg, CNewAddDialog::kChannelCountEdit, "20");
            input::Click(dlg, ui::IDOK);
        });
        driver.AnswerPopupMenus({CStaticSetDialog::kModifyFixtureCommand});
        input::DoubleClick(g_StaticSetDlg, kList);
        EXPECT_EQ(g_FixtureEditMode, 2);
        EXPECT_EQ(g_FixtureRow, 2);
        // Row 2 goes out as page 3 in byte 5. Bytes 7 to 9 are 0x29 for address 41, 0x14 for 20
        // channels and 0x08 for the length of the name, whose four characters follow in GBK, two
        // bytes each. These 18 bytes, 45 zeros and the sum make the 64 of the length byte 0x40.
        Bytes frame{0xFA, 0x40, 0x2F, kModel, 0x01, 0x03, 0x01, 0x29, 0x14,
                    0x08, 0xB5, 0xC6, 0xBE,   0xDF, 0xC3, 0xFB, 0xB3, 0xC6};
        Append(frame, 45, 0x00);
        frame.push_back(0xB5);
        EXPECT_EQ(Sent(), std::vector<Bytes>{frame});

        // The controller answers with the same page under 0xFD. The head is part of the sum, so it
        // has to be computed again: 0xB5 becomes 0xB8.
        frame[0] = 0xFD;
        Receive(Summed(frame));
        const std::vector<std::string> edited{"灯具名称", "41", "20"};
        EXPECT_EQ(Row(2), edited);
        EXPECT_EQ(Entry(2), edited);
    });
}

TEST_F(SettingsPageTest, DeleteSendsThePageAtOnceAndItsAcknowledgementEmptiesTheRow) {
    WithPage(g_StaticSetDlg, [&] {
        ListFixtures();
        {
            const auto lock = LockFrames();
            // The delete request goes out with what this shared buffer still holds outside the
            // bytes it sets, so the 0x5A shows up again at byte 20 of the expected frame.
            g_LightStepFrame[20] = 0x5A;  // left by an earlier 64-byte frame
        }
        input::SelectListRow(g_StaticSetDlg, kList, 4);
        input::Command(g_StaticSetDlg, CStaticSetDialog::kDeleteFixtureCommand);
        // Byte 4 is 0xFF here where an edit has 0x01; row 4 is page 5.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{Fa(64, {{2, 0x2F}, {3, kModel}, {4, 0xFF}, {5, 5}, {20, 0x5A}})}));
        EXPECT_TRUE(driver.ModalRuns().size() == 1u);  // the main window's only

        Receive(Fd(0x40, 0x2F, {{4, 0xFF}, {5, 5}}));
        // A deleted row keeps its place: it gets the default name with the two-digit page number,
        // and zero for address and channels.
        const std::vector<std::string> empty{"灯具05", "0", "0"};
        EXPECT_EQ(Row(4), empty);
        EXPECT_EQ(Entry(4), empty);
    });
}

TEST_F(SettingsPageTest, WithoutASelectedRowNeitherCommandSendsAnything) {
    WithPage(g_StaticSetDlg, [&] {
        ListFixtures();
        for (int command : {CStaticSetDialog::kModifyFixtureCommand, CStaticSetDialog::kDeleteFixtureCommand}) {
            SCOPED_TRACE(command);
            driver.ClearBoxes();
            input::Command(g_StaticSetDlg, command);
            ASSERT_EQ(driver.Boxes().size(), 1u);
            EXPECT_EQ(driver.Boxes()[0].request.text, "请先选择灯具!");
            EXPECT_EQ(driver.Boxes()[0].request.caption, "提示");
            EXPECT_TRUE(Sent().empty());
            // The one run is the main window, so the editor was not opened.
            EXPECT_EQ(driver.ModalRuns().size(), 1u);
        }
    });
}

TEST_F(SettingsPageTest, TheEditorRefusesNumbersOverTheirRangesPunctuationAndNamesWithoutGbk) {
    WithPage(g_StaticSetDlg, [&] {
        ListFixtures();
        input::SelectListRow(g_StaticSetDlg, kList, 0);
        g_FixtureRow = 0;
        driver.OnModal(resources::kNewAddDialog, [&](ui::Dialog& dlg) {
            struct Case {
                int edit;
                const char* typed;
                const char* box;  // "" none
                const char* shown;
            };
            // The order counts: "a" is tried while the start address shows the 1 left by the
            // refusal before it. 4294967496 is 2^32 + 200, which a cut to 32 bits would turn into
            // the valid 200. An address over 200 falls back to 1, a channel count over 20 falls
            // back to 20.
            const Case cases[] = {
                {CNewAddDialog::kStartAddressEdit, "200", "", "200"},
                {CNewAddDialog::kStartAddressEdit, "300", "起始地址不得超过200", "1"},
                // Any digits past the range count as over it, however many.
                {CNewAddDialog::kStartAddressEdit, "4294967496", "起始地址不得超过200", "1"},
                {CNewAddDialog::kStartAddressEdit, "a", "", "1"},  // digits only
                {CNewAddDialog::kChannelCountEdit, "0", "", "0"},
                {CNewAddDialog::kChannelCountEdit, "21", "占用通道数不得超过20", "20"},
                {CNewAddDialog::kChannelCountEdit, "20", "", "20"},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.typed);
                driver.ClearBoxes();
                input::Type(dlg, c.edit, c.typed);
                EXPECT_EQ(dlg.Item(c.edit).Text(), c.shown);
                if (*c.box == '\0') {
                    EXPECT_TRUE(driver.Boxes().empty());
                } else {
                    ASSERT_EQ(driver.Boxes().size(), 1u);
                    EXPECT_EQ(driver.Boxes()[0].request.text, c.box);
                    EXPECT_EQ(driver.Boxes()[0].request.caption, "提示");
                }
            }

            const int punctuation[] = {0xBA, 0xBC, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
            for (int key : punctuation) {
                driver.ClearBoxes();
                // True means the dialog kept the key for itself; the letter A further down gets
                // false and passes through.
                EXPECT_TRUE(input::KeyDown(dlg, key)) << key;
                ASSERT_EQ(driver.Boxes().size(), 1u);
                EXPECT_EQ(driver.Boxes()[0].request.text, "不能包含非法字符");
                EXPECT_EQ(driver.Boxes()[0].request.caption, "警告");
            }
            driver.ClearBoxes();
            EXPECT_FALSE(input::KeyDown(dlg, 'A'));
            EXPECT_TRUE(driver.Boxes().empty());

            // A name with no GBK form gets the same box and nothing is sent.
            dlg.Item(CNewAddDialog::kNameEdit).SetText("灯\xF0\x9F\x92\xA1");
            input::Click(dlg, ui::IDOK);
            ASSERT_EQ(driver.Boxes().size(), 1u);
            EXPECT_EQ(driver.Boxes()[0].request.text, "不能包含非法字符");
            EXPECT_TRUE(dlg.IsWindowVisible());
            EXPECT_TRUE(Sent().empty());
            // The refused OK left the editor open, so Cancel is needed to end the modal run and
            // let the command return.
            input::Click(dlg, ui::IDCANCEL);
        });
        input::Command(g_StaticSetDlg, CStaticSetDialog::kModifyFixtureCommand);
        EXPECT_TRUE(Sent().empty());
    });
}

TEST_F(SettingsPageTest, TheResetRefillsTheListFromThePage) {
    WithPage(g_StaticSetDlg, [&] {
        ListFixtures();
        driver.AnswerBoxes({ui::IDYES});
        input::Click(g_StaticSetDlg, CStaticSetDialog::kResetLibraryButton);
        EXPECT_EQ(g_FixtureRestoreActive, 1);
        // The reset goes page by page: the click sends page 1 and an acknowledgement brings the
        // next one, so there is exactly one frame to take per pass. Without the answer at the end
        // of a pass the next pass would find nothing sent.
        for (int page = 1; page <= fixtures::kPages; ++page) {
            const std::vector<Bytes> sent = Sent();
            ASSERT_EQ(sent.size(), 1u) << page;
            ASSERT_EQ(sent[0][5], page);
            Bytes ack = sent[0];
            ack[0] = 0xFD;
            Receive(Summed(ack));
        }
        EXPECT_EQ(g_FixtureRestoreActive, 0);
        EXPECT_EQ(Row(0), (std::vector<std::string>{"灯具01", "1", "20"}));
        // Ten fixtures of 20 channels fill the addresses 1 to 200: row 9 starts at 9 * 20 + 1 =
        // 181 and ends at 200. Row 10 would lie past that range and gets zeros.
        EXPECT_EQ(Row(9), (std::vector<std::string>{"灯具10", "181", "20"}));
        EXPECT_EQ(Row(10), (std::vector<std::string>{"灯具11", "0", "0"}));
        EXPECT_EQ(Entry(29), (std::vector<std::string>{"灯具30", "0", "0"}));
    });
}

}  // namespace
}  // namespace settings_test

// The central-control tab and the amplifier multi-code dialog against a
// controller on a pseudo-terminal, through the real link, watch thread and
// dispatcher: what each control sends, what each reply shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "climate/Dialog4.h"
#include "climate/Dialog7.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "replies/SerialWatchThread.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/CentralController.h"
#include "tests/support/Controller.h"

namespace {

using Bytes = std::vector<uint8_t>;
using D = Dialog4;

// Position of the page in the main window's tab control, counted from 0.
constexpr int kCentralTab = 3;
// Commands are numbered by their position in the list, and that number is sent as byte 4 of a
// frame: 111 goes out as 0x6F.
constexpr int kServiceLamp = 111;  // "中控41(服务灯闪烁)"
// The highest command, sent as 0xC9. Byte values from 0xF1 up are used for the keys of the
// multi-code dialog, so the two ranges do not meet.
constexpr int kLastCommand = 201;  // "中控D1"

// Appends the low byte of the sum of all bytes given. FA 08 D3 B3 00 00 00 adds up to 0x288, so 88
// is appended. A frame that already ends in a sum must lose it first, or the old sum is counted
// in.
Bytes WithSum(Bytes frame) {
    uint8_t sum = 0;
    // The addition is done in int; the cast brings it back to eight bits, which is the wrap-around
    // the sum relies on.
    for (uint8_t b : frame) sum = static_cast<uint8_t>(sum + b);
    frame.push_back(sum);
    return frame;
}

// The entry of "中控41(服务灯闪烁)" on the controller: every row filled, the
// counts of wall panels 3 and 4 and of the downlink out of range.
fake::CentralEntry ServiceLampEntry() {
    fake::CentralEntry e;
    e.ir = {0x12, 0x34, 0x56, 0x78};
    // A count followed by room for five codes. Count 3 shows 11, 22 and 33 and leaves the last two
    // boxes empty, although bytes are stored there as well.
    e.wallPanels[0] = {3, {0x11, 0x22, 0x33, 0x44, 0x55}};
    e.wallPanels[1] = {5, {0x21, 0x22, 0x23, 0x24, 0x25}};
    // Count 0 hides the codes stored behind it, so a row that ignored its count would show 31 to
    // 35.
    e.wallPanels[2] = {0, {0x31, 0x32, 0x33, 0x34, 0x35}};
    // One more than the row's five boxes. The page is expected to show nothing here and not to cut
    // the count down to five.
    e.wallPanels[3] = {6, {0x41, 0x42, 0x43, 0x44, 0x45}};
    // The largest count its twelve boxes allow; the downlink's 13 is the first value beyond it.
    e.uplink = {12, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71, 0x82, 0x93, 0xA4, 0xB5}};
    e.downlink = {13, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C}};
    e.cheer = 1;
    e.boo = 0;
    return e;
}

// Reads the boxes in the order of the ids, so the result can be compared with a plain list of
// expected texts.
std::vector<std::string> Texts(const ui::Dialog& dlg, std::span<const int> ids) {
    std::vector<std::string> texts;
    for (int id : ids) texts.push_back(dlg.Item(id).Text());
    return texts;
}

std::vector<std::string> RowTexts(D::CodeRow row, size_t boxes) {
    // Rows differ in their number of boxes, so the caller says how many to read. The number must
    // not exceed the ids held for the row, which is what first() requires.
    return Texts(g_CentralTabDlg, std::span<const int>(D::kCodeBoxes[row]).first(boxes));
}

// True when each box of the edited rows is enabled. Wall panels 2 to 4 are left out on purpose of
// the wait: their boxes stay disabled even after a reply, and counting them would make it run out.
bool CodeBoxesEnabled() {
    for (const D::EditedRow& r : D::kEditedRows) {
        for (int id : std::span<const int>(D::kCodeBoxes[r.row]).first(r.boxes))
            if (!g_CentralTabDlg.Item(id).Enabled()) return false;
    }
    return true;
}

// Not the opposite of CodeBoxesEnabled: with some boxes enabled and others not, both are false. A
// wait on either one therefore ends only when the whole page has changed.
bool CodeBoxesDisabled() {
    for (const D::EditedRow& r : D::kEditedRows) {
        for (int id : std::span<const int>(D::kCodeBoxes[r.row]).first(r.boxes))
            if (g_CentralTabDlg.Item(id).Enabled()) return false;
    }
    return true;
}

// Puts two simulated controllers on the line of the main-window fixture, one for the connection
// and one for this tab. The helpers follow one pattern: act, wait for the frame on the line, wait
// for the page to show the answer, then let the watch thread finish.
class CentralControlE2eTest : public e2e::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        const auto lock = LockFrames();
        // These buffers are globals that outlive a test, and a write sends what they still hold
        // behind the typed codes. Without the clearing, expected frames would depend on the tests
        // run before.
        g_CodeTableFrame.fill(0);
        g_IrCodeBlockFrame.fill(0);
        g_CentralTestFrame.fill(0);
    }

    // The read of `command` as the page sends it: bytes 5 and 6 as the
    // connect's requests left them.
    static Bytes Read(int command) { return WithSum({0xFA, 0x08, 0xD3, 0xB3, static_cast<uint8_t>(command), 0, 0}); }

    // Shows the tab; true once its read has been answered and shown.
    bool ShowTab(ui::Dialog& main) {
        // Choosing the tab is what sends the read of command 0. The steps then follow the
        // exchange: the request seen on the line, the boxes enabled by the answer, the handler
        // finished.
        ui::input::ChooseTab(main, CVelmoraDlg::kTabControl, kCentralTab);
        if (!WaitUntilSent(Read(0)) || !PumpUntil(CodeBoxesEnabled)) return false;
        return WatchPassesOn();
    }

    // Two more passes of the watch thread: a reply being shown is shown whole.
    bool WatchPassesOn() {
        // A pass may already be under way when the count is taken, so one step of the counter
        // could belong to it. Two steps guarantee that a full pass lies in between.
        const int passes = g_WatchLoopCount;
        return PumpUntil([&] { return g_WatchLoopCount >= passes + 2; });
    }

    // Chooses a command and waits until its codes are shown (the infrared
    // row as the controller holds it).
    bool ChooseCommand(int command, const std::vector<std::string>& ir) {
        // The infrared row serves as the sign that the answer has been shown. The expected texts
        // must therefore differ from what the row shows beforehand, or the wait ends before the
        // reply arrives.
        ui::input::ChooseItem(g_CentralTabDlg, D::kCommandList, command);
        return WaitUntilSent(Read(command)) && PumpUntil([&] { return RowTexts(D::kIrRow, 4) == ir; }) &&
               WatchPassesOn();
    }

    // Types into the first boxes of a row, one text each; boxes beyond the list keep their text.
    // An empty string empties its box, which matters because a write stops at the first empty one.
    void Type(D::CodeRow row, const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) ui::input::Type(g_CentralTabDlg, D::kCodeBoxes[row][i], texts[i]);
    }

    // Returned by value, so a test can keep the bytes from before a click and build the expected
    // frame on them.
    Bytes CodeTableHeld() { return e2e::Held(g_CodeTableFrame); }

    // What arrived has been handled and what was sent is forgotten.
    void Quiet() {
        // Handling comes first and forgetting second: a reply still being worked on could
        // otherwise send a frame after the list was cleared, and the next check would count it.
        PassesOn();
        line.ClearFrames();
    }

    // Both controllers answer as model 0xB3, the value found at byte 3 of the frames in these
    // tests. They are declared on a line that the base class owns, so it exists before them.
    fake::Controller controller{line, {.model = 0xB3}};
    fake::CentralController central{line, CentralSetup()};

    // Static because it runs while the members are being initialised, before the fixture object is
    // complete.
    static fake::CentralController::Setup CentralSetup() {
        // A single command has an entry. Others, such as 0 and 112, are answered as having nothing
        // stored, which the page shows as empty rows.
        fake::CentralController::Setup s{.model = 0xB3, .entries = {{kServiceLamp, ServiceLampEntry()}}};
        // The index is the dialog's row. The key byte on the line is 0xF1 plus that row, so this
        // key is asked for and answered as 0xF3.
        s.keys[2] = {0x31, 0x32, 0x33, 0x34};  // "升调+3："
        return s;
    }
};

const std::vector<std::string> kEmpty4(4, "");

TEST_F(CentralControlE2eTest, TheTabReadsItsCommandAndAReplyFillsEveryRow) {
    // The steps run as a callback on the connected main window. A failed ASSERT inside leaves the
    // callback alone, not the test function around it.
    RunConnected([&](ui::Dialog& main) {
        EXPECT_TRUE(CodeBoxesDisabled()) << "nothing shown yet";
        ASSERT_TRUE(ShowTab(main));
        // Compares the helper with bytes written out by hand, so a mistake in Read or WithSum
        // cannot hide by being on both sides of a comparison.
        EXPECT_EQ(fake::Hex(Read(0)), "FA 08 D3 B3 00 00 00 88");
        EXPECT_EQ(RowTexts(D::kIrRow, 4), kEmpty4) << "FF FF FF FF is no code";

        ASSERT_TRUE(ChooseCommand(kServiceLamp, {"12", "34", "56", "78"}));
        // Against the read of command 0, byte 4 grows by 0x6F and so does the sum: 88 plus 6F is
        // F7.
        EXPECT_EQ(fake::Hex(Read(kServiceLamp)), "FA 08 D3 B3 6F 00 00 F7");
        // The answer has to close the request, otherwise it would count as still awaited and later
        // replies would be judged by it.
        EXPECT_EQ(g_PendingRequest, PENDING_NONE);
        // The rows show three treatments of the count: within range it limits what is shown (3 of
        // 5), at the full width everything appears (5 and 12), and at 0 or above the width (6 and
        // 13) the row stays empty.
        const struct {
            D::CodeRow row;
            size_t boxes;
            std::vector<std::string> texts;
        } rows[] = {
            {D::kWallPanel1Row, 5, {"11", "22", "33", "", ""}},
            {D::kWallPanel2Row, 5, {"21", "22", "23", "24", "25"}},
            {D::kWallPanel3Row, 5, {"", "", "", "", ""}},
            {D::kWallPanel4Row, 5, {"", "", "", "", ""}},
            {D::kUplinkRow, 12, {"0A", "1B", "2C", "3D", "4E", "5F", "60", "71", "82", "93", "A4", "B5"}},
            {D::kDownlinkRow, 12, std::vector<std::string>(12, "")},
        };
        for (const auto& r : rows) EXPECT_EQ(RowTexts(r.row, r.boxes), r.texts) << "row " << r.row;
        EXPECT_EQ(g_CentralTabDlg.Item(D::kCheerList).CurSel(), 1);
        EXPECT_EQ(g_CentralTabDlg.Item(D::kBooList).CurSel(), 0);
        // Panel 2 shows five codes and is still disabled: these rows are filled by replies but
        // cannot be edited.
        for (D::CodeRow row : {D::kWallPanel2Row, D::kWallPanel3Row, D::kWallPanel4Row}) {
            for (int id : D::kCodeBoxes[row]) EXPECT_FALSE(g_CentralTabDlg.Item(id).Enabled()) << id;
        }
        // Two entries of the button table are checked, four buttons in each; a reply that enables
        // the code boxes must leave these alone.
        for (int id :
             {D::kIdleRowButtons[0][0], D::kIdleRowButtons[0][1], D::kIdleRowButtons[0][2], D::kIdleRowButtons[0][3],
              D::kIdleRowButtons[2][0], D::kIdleRowButtons[2][1], D::kIdleRowButtons[2][2], D::kIdleRowButtons[2][3]})
            EXPECT_FALSE(g_CentralTabDlg.Item(id).Enabled()) << id;

        // A command with nothing stored empties every row of the last one.
        ASSERT_TRUE(ChooseCommand(kServiceLamp + 1, kEmpty4));
        // Each of these rows held codes a moment ago, so a page that wrote only the boxes named by
        // the new reply would leave old codes under the new command.
        EXPECT_EQ(RowTexts(D::kWallPanel2Row, 5), std::vector<std::string>(5, ""));
        EXPECT_EQ(RowTexts(D::kUplinkRow, 12), std::vector<std::string>(12, ""));
        // Cheer was 1 for the previous command; the 0 shows that the lists are set from each reply
        // as well.
        EXPECT_EQ(g_CentralTabDlg.Item(D::kCheerList).CurSel(), 0);
    });
}

TEST_F(CentralControlE2eTest, AReplyWithABadSumBringsTheSameReadAgain) {
    // Set before connecting, so the very first read of this command meets the damaged answer.
    central.CorruptRead(kServiceLamp);
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        ui::input::ChooseItem(g_CentralTabDlg, D::kCommandList, kServiceLamp);
        // The test chooses the command once, so the second identical frame can come only from the
        // page's own repeat. ChooseCommand is not used, as it does not count frames.
        ASSERT_TRUE(PumpUntil([&] { return CountSent(Read(kServiceLamp)) == 2; }));
        ASSERT_TRUE(PumpUntil([&] {
            return RowTexts(D::kIrRow, 4) == std::vector<std::string>{"12", "34", "56", "78"};
        }));
        // The good second answer ends the repeating: the controller saw two reads and no third.
        EXPECT_EQ(central.ReadsOf(kServiceLamp), 2);
    });
}

TEST_F(CentralControlE2eTest, AnUnansweredReadDisablesTheBoxesUntilTheNextReply) {
    // The read of command 5 gets no answer at all, unlike the damaged one above, so the page has
    // to give up by itself.
    central.DropRead(5);
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        // Enabled by hand, because it would otherwise be disabled from the start and the wait
        // below could not tell that the failed read disabled it.
        g_CentralTabDlg.Item(D::kCheerBooButton).Enable(true);
        // Taken before the choice, so that the difference below covers the whole wait for the
        // missing answer.
        const int passes = g_WatchLoopCount;
        ui::input::ChooseItem(g_CentralTabDlg, D::kCommandList, 5);
        ASSERT_TRUE(WaitUntilSent(Read(5)));
        ASSERT_TRUE(
            PumpUntil([] { return CodeBoxesDisabled() && !g_CentralTabDlg.Item(D::kCheerBooButton).Enabled(); }));
        // The page waits for more than twenty passes of the watch thread before it treats the read
        // as lost; a shorter wait would disable the boxes under a slow but good answer.
        EXPECT_GT(g_WatchLoopCount - passes, 20);

        // Another command is used for the recovery: its read is answered normally, and that reply
        // alone brings the boxes back.
        ui::input::ChooseItem(g_CentralTabDlg, D::kCommandList, 6);
        ASSERT_TRUE(WaitUntilSent(Read(6)));
        ASSERT_TRUE(PumpUntil(CodeBoxesEnabled));
        EXPECT_FALSE(g_CentralTabDlg.Item(D::kCheerBooButton).Enabled()) << "the reply enables the boxes only";
    });
}

TEST_F(CentralControlE2eTest, WritesSendTheBoxesUpToTheFirstEmptyOne) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        ASSERT_TRUE(ChooseCommand(kServiceLamp, {"12", "34", "56", "78"}));
        // Forgets the reads sent so far, so the count of frames below covers the write alone.
        Quiet();
        // The gap is in the second box, so one code counts. AB and CD stand behind it and must not
        // be sent.
        Type(D::kIrRow, {"12", "", "AB", "CD"});
        // Taken before the click, because the write puts its frame together over the bytes already
        // held, and those behind the counted codes go out as they were.
        Bytes expected = CodeTableHeld();
        ui::input::Click(g_CentralTabDlg, D::kEditedRows[0].write);
        // Command 6F, row 05, count 01 and the single code 12. The copy replaces the first eight
        // bytes of the held table and leaves the rest.
        Bytes head{0xFA, 0x14, 0xD2, 0xB3, 0x6F, 0x05, 0x01, 0x12};
        std::copy(head.begin(), head.end(), expected.begin());
        // The last byte is the sum of the old contents; WithSum appends the one for the changed
        // frame.
        expected.pop_back();
        const std::vector<Bytes> sent = SentBeforeMarker();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(WithSum(expected)));

        // Lower-case digits count; a non-hexadecimal box sends 0.
        Type(D::kUplinkRow, {"ab", "G1", "1G", "7f", ""});
        // Four boxes are filled before the empty fifth, so the count is 4. AB and 7F pass as
        // typed; G1 and 1G each hold one character that is no digit, and the whole byte becomes
        // 00.
        ui::input::Click(g_CentralTabDlg, D::kEditedRows[2].write);
        const std::vector<Bytes> uplink = SentBeforeMarker();
        ASSERT_EQ(uplink.size(), 1u);
        // Compared up to the fourth code. The bytes after it are left over from the held table and
        // are not the subject here.
        EXPECT_EQ(fake::Hex(Bytes(uplink[0].begin(), uplink[0].begin() + 11)), "FA 14 D2 B3 6F 06 04 AB 00 00 7F");
        // The simulated controller has taken the frame as well, so count and row byte mean the
        // same on both ends.
        EXPECT_EQ(central.Entry(kServiceLamp).uplink.count, 4);
    });
}

TEST_F(CentralControlE2eTest, ALearnedCodeFillsItsRowAndTheWriteStartsFromIt) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        ASSERT_TRUE(ChooseCommand(kServiceLamp, {"12", "34", "56", "78"}));
        // Learning names the command at byte 4 and the row at byte 5. The infrared row is 05, as
        // in its write frame.
        ui::input::Click(g_CentralTabDlg, D::kEditedRows[0].learn);
        ASSERT_TRUE(WaitUntilSent({0xFA, 0x08, 0xD4, 0xB3, 0x6F, 0x05, 0x00, 0xFD}));
        ASSERT_TRUE(central.PressRemote());
        // The row shows the code before the reply's bytes are held: wait for both.
        ASSERT_TRUE(PumpUntil([&] {
            return RowTexts(D::kIrRow, 4) == std::vector<std::string>{"A1", "B2", "C3", "D4"} &&
                   CodeTableHeld()[2] == 0xD4;
        }));
        // The learned reply names one row; the others keep what the last read showed.
        EXPECT_EQ(RowTexts(D::kWallPanel1Row, 5), (std::vector<std::string>{"11", "22", "33", "", ""}));

        // One character names no byte: it goes out as 0, never as the learned
        // byte the buffer holds there.
        Type(D::kIrRow, {"1", "AB", "", ""});
        // Removes the learning request from the list, so the write is the single frame expected
        // below.
        line.ClearFrames();
        ui::input::Click(g_CentralTabDlg, D::kEditedRows[0].write);
        const std::vector<Bytes> sent = SentBeforeMarker();
        ASSERT_EQ(sent.size(), 1u);
        // Two boxes are filled before the empty third, so the count is 02. The 1 goes out as 00
        // and AB as typed. C3 and D4 follow from the learned reply still in the buffer, and the
        // count tells the controller not to use them.
        EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(WithSum({0xFA, 0x14, 0xD2, 0xB3, 0x6F, 0x05, 0x02, 0x00, 0xAB, 0xC3,
                                                         0xD4, 0, 0, 0, 0, 0, 0, 0, 0})));

        ui::input::Click(g_CentralTabDlg, D::kEditedRows[1].learn);
        // Wall panel 1 is row 01. The row byte is the one difference to the infrared request apart
        // from the sum.
        ASSERT_TRUE(WaitUntilSent(WithSum({0xFA, 0x08, 0xD4, 0xB3, 0x6F, 0x01, 0x00})));
        ASSERT_TRUE(central.PressRemote());
        ASSERT_TRUE(PumpUntil([&] {
            return RowTexts(D::kWallPanel1Row, 5) == std::vector<std::string>{"11", "22", "33", "", ""};
        }));
        ui::input::Click(g_CentralTabDlg, D::kEditedRows[1].leave);
        // Leaving uses the same command as learning, with row 00 in place of a row number.
        ASSERT_TRUE(WaitUntilSent(WithSum({0xFA, 0x08, 0xD4, 0xB3, 0x6F, 0x00, 0x00})));
        EXPECT_EQ(central.LeaveLearningRequests(), 1);
    });
}

TEST_F(CentralControlE2eTest, EraseAsksAndTestSendsFiveBytes) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        Quiet();
        // The answer is queued before the click, because the question is modal and the click does
        // not return until it has been answered.
        driver.AnswerBoxes({ui::IDCANCEL});
        ui::input::Click(g_CentralTabDlg, D::kEditedRows[1].erase);
        EXPECT_TRUE(SentBeforeMarker().empty()) << "Cancel sends nothing";
        // back() needs an element; without a question shown the test must stop here.
        ASSERT_FALSE(driver.Boxes().empty());
        EXPECT_EQ(driver.Boxes().back().request.text, "是否确定清除？");
        EXPECT_EQ(driver.Boxes().back().request.caption, "清除!");
        // The low four bits of the flags select the buttons. The mask leaves out the icon and
        // other options, which may vary without changing the question.
        EXPECT_EQ(driver.Boxes().back().request.flags & 0xF, ui::MB_OKCANCEL);

        driver.AnswerBoxes({ui::IDOK});
        ui::input::Click(g_CentralTabDlg, D::kEditedRows[1].erase);
        const std::vector<Bytes> sent = SentBeforeMarker();
        ASSERT_EQ(sent.size(), 1u);
        // C1 stands where a write has its count, and the code bytes are zero, not the held ones.
        // The low digit is the row: row 01 sends C1, and row 05 in the multi-code dialog sends C5.
        EXPECT_EQ(fake::Hex(sent[0]),
                  fake::Hex(WithSum({0xFA, 0x14, 0xD2, 0xB3, 0x00, 0x01, 0xC1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));

        // Chosen to put the highest command number into the test frame, where 201 appears as C9.
        ui::input::ChooseItem(g_CentralTabDlg, D::kCommandList, kLastCommand);
        ASSERT_TRUE(WaitUntilSent(Read(kLastCommand)));
        ui::input::Click(g_CentralTabDlg, D::kTestButton);
        // The test frame has its own head and length, and its last byte is a fixed FF: the sum of
        // the four bytes before it would be 99.
        ASSERT_TRUE(WaitUntilSent({0xEA, 0x05, 0xE1, 0xC9, 0xFF}));
        // The name found at position 201 confirms that list position and command number are the
        // same thing.
        EXPECT_EQ(g_CentralTabDlg.Item(D::kCommandList).ItemText(kLastCommand), "中控D1");
    });
}

TEST_F(CentralControlE2eTest, CheerAndBooAreNeverBothOn) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        Quiet();
        ui::input::ChooseItem(g_CentralTabDlg, D::kCheerList, 1);
        // Cheer is on at this point, so switching boo on has to switch cheer off in the same step.
        ui::input::ChooseItem(g_CentralTabDlg, D::kBooList, 1);
        EXPECT_EQ(g_CentralTabDlg.Item(D::kCheerList).CurSel(), 0);
        const std::vector<Bytes> sent = SentBeforeMarker();
        // One frame for each choice. Setting the cheer list back from code must not send a third.
        ASSERT_EQ(sent.size(), 2u);
        // Command 00, row 08, two bytes following, cheer 01 and boo 00. The second frame carries
        // both changes together, 00 and 01, so the controller never holds both switches on.
        EXPECT_EQ(fake::Hex(Bytes(sent[0].begin() + 4, sent[0].begin() + 9)), "00 08 02 01 00");
        EXPECT_EQ(fake::Hex(Bytes(sent[1].begin() + 4, sent[1].begin() + 9)), "00 08 02 00 01");
        EXPECT_EQ(central.Entry(0).boo, 1);
        EXPECT_EQ(central.Entry(0).cheer, 0);
    });
}

TEST_F(CentralControlE2eTest, AParameterReplyIsShownAndSendsNothing) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        Quiet();
        // Sent without a request. Each field is given the value that moves or confirms a control,
        // so a reply read at the wrong offset shows up in the checks below.
        line.Send(fake::SystemParamReply(0xB3, {.group = kServiceLamp,
                                                .serviceCall = 0,
                                                .irFrequency = 5,
                                                .lightUpcodeMask = 1,
                                                .acUpcodeMask = 0,
                                                .multiCode = 1}));
        // Multi-code is awaited as the sign of arrival; the two further passes then make sure that
        // the remaining controls have been set too.
        ASSERT_TRUE(PumpUntil([] { return g_CentralTabDlg.Item(D::kMultiCodeRadio).Check() == 1; }));
        ASSERT_TRUE(WatchPassesOn());
        const ui::Dialog& p = g_CentralTabDlg;
        EXPECT_EQ(p.Item(D::kCommandList).CurSel(), kServiceLamp);
        // The two upcode fields are masks, so 1 checks the off radio and 0 the on radio. Both
        // radios of each pair are tested, as a pair could otherwise show two marks or none.
        for (const auto& [id, check] : {std::pair{D::kResetOnlyRadio, 1},
                                        {D::kResetCallRadio, 0},
                                        {D::kLightUpcodeOffRadio, 1},
                                        {D::kLightUpcodeOnRadio, 0},
                                        {D::kAcUpcodeOffRadio, 0},
                                        {D::kAcUpcodeOnRadio, 1},
                                        {D::kSingleCodeRadio, 0},
                                        {D::kMultiCodeRadio, 1}})
            EXPECT_EQ(p.Item(id).Check(), check) << id;
        EXPECT_EQ(p.Item(D::kFrequencySlider).Pos(), 5);
        // The trackbar counts from 1 and the list from 0, so frequency 5 is item 4. The list is
        // set later than the trackbar, hence the wait.
        ASSERT_TRUE(PumpUntil([&] { return p.Item(D::kFrequencyList).CurSel() == 4; }))
            << "the list follows the drawing";
        // Setting controls from a reply must not look like a user's choice. Each frame found is
        // reported with its bytes, which tells which control sent it.
        for (const Bytes& frame : SentBeforeMarker()) ADD_FAILURE() << fake::Hex(frame);

        // A frequency above 16 leaves the trackbar and the list.
        line.Send(fake::SystemParamReply(0xB3, {.group = kServiceLamp, .irFrequency = 17, .multiCode = 0}));
        // The frequency is expected not to move and cannot serve as a sign that the reply arrived;
        // the change to single code does.
        ASSERT_TRUE(PumpUntil([] { return g_CentralTabDlg.Item(D::kSingleCodeRadio).Check() == 1; }));
        ASSERT_TRUE(WatchPassesOn());
        EXPECT_EQ(p.Item(D::kFrequencySlider).Pos(), 5);
        EXPECT_EQ(p.Item(D::kFrequencyList).CurSel(), 4);
    });
}

TEST_F(CentralControlE2eTest, EachSettingSendsTheParameterFrameWithItsByte) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        ui::input::Click(g_CentralTabDlg, D::kResetCallRadio);
        // Byte 6 is 01 for the reset with call, and byte 5 carries 0x96. The eighteen bytes before
        // FF add up to 0x32B; with FF the total is 0x42A, so the frame ends in 2A.
        ASSERT_TRUE(WaitUntilSent({0xFA, 0x14, 0xD0, 0xB3, 0x00, 0x96, 0x01, 0x01, 0x01, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x2A}));
        // The controller's answer is shown and sends nothing.
        ASSERT_TRUE(PumpUntil([] { return g_CentralTabDlg.Item(D::kResetCallRadio).Check() == 1; }));
        // The answer is worked through before the frames are forgotten, so that nothing belonging
        // to this first click is counted in the loop.
        PassesOn();
        line.ClearFrames();

        // Each control with the byte of the frame it decides and the value expected there.
        // kResetOnlyRadio stands twice in a row: clicking a radio that is already checked still
        // sends the frame.
        const struct {
            int control;
            size_t byte;
            uint8_t value;
        } settings[] = {
            {D::kResetOnlyRadio, 6, 0},      {D::kResetOnlyRadio, 6, 0},     {D::kResetCallRadio, 6, 1},
            {D::kLightUpcodeOffRadio, 9, 1}, {D::kLightUpcodeOnRadio, 9, 0}, {D::kAcUpcodeOffRadio, 10, 1},
            {D::kAcUpcodeOnRadio, 10, 0},    {D::kMultiCodeRadio, 11, 1},    {D::kSingleCodeRadio, 11, 0},
        };
        for (const auto& s : settings) {
            SCOPED_TRACE("control " + std::to_string(s.control));
            ui::input::Click(g_CentralTabDlg, s.control);
            const std::vector<Bytes> sent = SentBeforeMarker();
            // The frames are indexed next, so an empty list has to end the test here.
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent[0].size(), 20u);
            EXPECT_EQ(sent[0][2], 0xD0);
            EXPECT_EQ(sent[0][s.byte], s.value);
            // Byte 5 belongs to none of these settings and must stay as the controller reported
            // it, whichever control was clicked.
            EXPECT_EQ(sent[0][5], 0x96);
            // Lets the controller's answer be shown before the next click, since each answer sets
            // the radios again.
            PassesOn();
        }

        // The trackbar sends once, on release; the list follows it.
        ui::input::DragSlider(g_CentralTabDlg, D::kFrequencySlider, 3);
        EXPECT_EQ(g_CentralTabDlg.Item(D::kFrequencyList).CurSel(), 2);
        ui::input::DragSlider(g_CentralTabDlg, D::kFrequencySlider, 4);
        ui::input::ReleaseSlider(g_CentralTabDlg, D::kFrequencySlider);
        std::vector<Bytes> sent = SentBeforeMarker();
        // Two drags and one release give one frame, and it holds the last position, 4.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][8], 4);
        PassesOn();
        // Moves the trackbar by key to 7. The list follows to item 6, and no release takes place.
        ui::input::KeySlider(g_CentralTabDlg, D::kFrequencySlider, 7);
        EXPECT_EQ(g_CentralTabDlg.Item(D::kFrequencyList).CurSel(), 6);
        // The coupling works the other way as well: item 15 puts the trackbar at 16, its highest
        // position.
        ui::input::ChooseItem(g_CentralTabDlg, D::kFrequencyList, 15);
        EXPECT_EQ(g_CentralTabDlg.Item(D::kFrequencySlider).Pos(), 16);
        sent = SentBeforeMarker();
        ASSERT_FALSE(sent.empty());
        // The first frame after the key press already carries 16. Had the key sent one, it would
        // stand first with 7 at byte 8.
        EXPECT_EQ(sent[0][8], 16) << "the keyboard move sent nothing";
    });
}

// The main window's speed radios leave a transfer speed in the parameter
// buffer for the next transfer; a setting of this tab must not carry it.
TEST_F(CentralControlE2eTest, ASettingCarriesTheSpeedTheControllerReported) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        Quiet();
        // Both radios are tried, because one of them may match the speed already in use and would
        // then prove nothing.
        for (int speedRadio : {CVelmoraDlg::kHighSpeedRadio, CVelmoraDlg::kLowSpeedRadio}) {
            ui::input::Click(main, speedRadio);
            // Any setting would do; what is looked at is the speed byte sent along with it, not
            // the upcode byte.
            ui::input::Click(g_CentralTabDlg, D::kAcUpcodeOffRadio);
            const std::vector<Bytes> sent = SentBeforeMarker();
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent[0][5], 0x96) << speedRadio;
            PassesOn();
        }
        // The settings travel at the speed in use, and neither the speed radios nor the setting
        // has switched the line.
        EXPECT_EQ(line.BaudRate(), 9600u);
    });
}

TEST_F(CentralControlE2eTest, WithNoCommandSelectedNothingIsSent) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        // A parameter reply naming a command beyond the list leaves it without a selection.
        line.Send(fake::SystemParamReply(0xB3, {.group = 220}));
        // 220 lies beyond the last command, 201, so the list has no item to select and reports -1.
        ASSERT_TRUE(PumpUntil([] { return g_CentralTabDlg.Item(D::kCommandList).CurSel() == -1; }));
        PassesOn();
        line.ClearFrames();
        // Coming back to the tab normally reads the selected command, as ShowTab relies on. With
        // nothing selected there is no command to read, so this has to stay silent too.
        ui::input::ChooseTab(main, CVelmoraDlg::kTabControl, 0);
        ui::input::ChooseTab(main, CVelmoraDlg::kTabControl, kCentralTab);
        // Filled boxes make sure that a write would have codes to send, so that its silence comes
        // from the missing selection.
        Type(D::kIrRow, {"12", "34", "56", "78"});
        // Any question that appears is answered with OK. With Cancel, an erase would be silent for
        // the wrong reason.
        driver.AnswerBoxes({ui::IDOK, ui::IDOK, ui::IDOK, ui::IDOK});
        for (const D::EditedRow& r : D::kEditedRows) {
            // An id of 0 marks a button that the row does not have.
            for (int id : {r.learn, r.leave, r.write, r.erase})
                if (id != 0) ui::input::Click(g_CentralTabDlg, id);
        }
        ui::input::Click(g_CentralTabDlg, D::kTestButton);
        ui::input::ChooseItem(g_CentralTabDlg, D::kCheerList, 1);
        for (const Bytes& frame : SentBeforeMarker()) ADD_FAILURE() << fake::Hex(frame);
    });
}

// Replies the page takes apart byte by byte: what names no command or key
// changes no box, and only all four FF bytes make an empty code.
TEST_F(CentralControlE2eTest, RepliesShowOnlyWhatTheyName) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        ASSERT_TRUE(ChooseCommand(kServiceLamp, {"12", "34", "56", "78"}));
        // Remembered before the replies are sent, so the row can be compared with itself
        // afterwards.
        const std::vector<std::string> shown = RowTexts(D::kUplinkRow, 12);

        // A group reply of byte 4 = FC, neither a command shown nor a key.
        Bytes group = central.CodesReply(kServiceLamp);
        // Commands end at C9 and keys at FB, so FC names neither.
        group[4] = 0xFC;
        // Byte 6 is the first infrared code. Changing it from 12 to 00 makes the reply visible if
        // the page showed it by mistake.
        group[6] = 0x00;
        // The sum no longer fits the changed bytes. Sent as it was, the reply would be refused for
        // its sum and the test would say nothing about byte 4.
        group.pop_back();
        line.Send(WithSum(group));
        // A learned code of byte 4 = F0: shown nowhere, kept for the next write.
        const Bytes learned =
            WithSum({0xFD, 0x14, 0xD4, 0xB3, 0xF0, 0x05, 0x04, 0x9A, 0x9B, 0x9C, 0x9D, 0, 0, 0, 0, 0, 0, 0, 0});
        line.Send(learned);
        // The learned code was sent second, so once it is held the group reply before it has been
        // handled as well. F0 lies just below the first key, F1.
        ASSERT_TRUE(PumpUntil([&] { return CodeTableHeld() == learned; }));
        ASSERT_TRUE(WatchPassesOn());
        // Neither the 00 of the group reply nor the 9A to 9D of the learned code has reached a
        // box.
        EXPECT_EQ(RowTexts(D::kIrRow, 4), (std::vector<std::string>{"12", "34", "56", "78"}));
        EXPECT_EQ(RowTexts(D::kUplinkRow, 12), shown);
        EXPECT_TRUE(CodeBoxesEnabled());

        // 00 FF FF FF is a code; a switch byte of 2 leaves its list without a selection.
        Bytes partly = central.CodesReply(kServiceLamp);
        // With the next line this gives 00 FF FF FF. Three FF bytes are not enough to make the
        // code an empty one, so the row must show four texts.
        partly[6] = 0x00;
        partly[7] = partly[8] = partly[9] = 0xFF;
        // Byte 61 is the boo switch and byte 60 the cheer switch; 2 is neither off nor on.
        partly[61] = 2;
        partly.pop_back();
        line.Send(WithSum(partly));
        ASSERT_TRUE(PumpUntil([&] {
            return RowTexts(D::kIrRow, 4) == std::vector<std::string>{"00", "FF", "FF", "FF"};
        }));
        ASSERT_TRUE(WatchPassesOn());
        EXPECT_EQ(g_CentralTabDlg.Item(D::kBooList).CurSel(), -1);
        // Cheer stands right beside the odd byte and keeps its stored 1.
        EXPECT_EQ(g_CentralTabDlg.Item(D::kCheerList).CurSel(), 1);
    });
}

// A switch byte that is neither off nor on leaves its list without a
// selection; a change of the other list hands that byte back as reported.
TEST_F(CentralControlE2eTest, AChangeOfOneSwitchHandsTheOtherBackAsTheControllerReportedIt) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        ASSERT_TRUE(ChooseCommand(kServiceLamp, {"12", "34", "56", "78"}));
        struct Row {
            const char* what;
            uint8_t cheer, boo;
            int changed, item;
            // The list whose byte is out of range: it loses its selection, and the change is made
            // in the other one.
            int unselected;
            const char* switches;  // bytes 4 to 8 sent
        };
        // In the first row the reply holds cheer 1 and boo 2, and turning cheer off sends 00 02.
        // In the second it holds cheer 9 and boo 0, and turning boo on sends 09 01: the usual
        // switching off of cheer applies to an on switch, not to an unknown value.
        const Row rows[] = {
            {"boo 2, cheer turned off", 1, 2, D::kCheerList, 0, D::kBooList, "6F 08 02 00 02"},
            {"cheer 9, boo turned on", 0, 0, D::kBooList, 1, D::kCheerList, "6F 08 02 09 01"},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            Bytes reply = central.CodesReply(kServiceLamp);
            reply.pop_back();
            // The list named as unselected gets its odd value, 9 for cheer or 2 for boo; the other
            // byte comes from the table.
            reply[60] = row.unselected == D::kCheerList ? 9 : row.cheer;
            reply[61] = row.unselected == D::kBooList ? 2 : row.boo;
            line.Send(WithSum(reply));
            ASSERT_TRUE(PumpUntil([&] { return g_CentralTabDlg.Item(row.unselected).CurSel() == -1; }));
            // The reply is handled completely before the choice, so that it cannot set the lists
            // again after the change.
            Quiet();
            ui::input::ChooseItem(g_CentralTabDlg, row.changed, row.item);
            const std::vector<Bytes> sent = SentBeforeMarker();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(fake::Hex(Bytes(sent[0].begin() + 4, sent[0].begin() + 9)), row.switches);
            EXPECT_EQ(g_CentralTabDlg.Item(row.unselected).CurSel(), -1) << "the list still shows no switch";
        }
        // These values come from the second row. The controller has stored the 9 it was handed, so
        // the round trip has not altered the byte.
        EXPECT_EQ(central.Entry(kServiceLamp).cheer, 9);
        EXPECT_EQ(central.Entry(kServiceLamp).boo, 1);
    });
}

// --- the amplifier multi-code dialog ------------------------------------------------

constexpr int kMultiCodeDialog = 143;
// The key byte is 0xF1 plus the row, and 0xF1 plus 10 is 0xFB. It is the last of the dialog's
// eleven rows.
constexpr int kKeyDown5 = 10;  // "降调-5：", key 0xFB

// The dialog is passed in because it exists only while it is open, unlike the page that RowTexts
// reads through a global.
std::vector<std::string> KeyTexts(const ui::Dialog& dlg, size_t row) {
    return Texts(dlg, Dialog7::kKeyRows[row].boxes);
}

// One filled box in any row makes it false, so a wait on it ends when the whole table has been
// emptied.
bool AllKeysEmpty(const ui::Dialog& dlg) {
    for (size_t r = 0; r < Dialog7::kKeyRowCount; ++r)
        if (KeyTexts(dlg, r) != kEmpty4) return false;
    return true;
}

TEST_F(CentralControlE2eTest, MultiCodeDialogLearnsAKeyAndOpensEmpty) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        PassesOn();
        line.ClearFrames();
        // The checks stand in a handler that runs only if the dialog opens. Without this flag the
        // test would pass with the button doing nothing.
        bool ran = false;
        // Registered before the click, which opens the dialog and returns after it has closed.
        // That is also why the handler may capture local variables by reference.
        driver.OnModal(kMultiCodeDialog, [&](ui::Dialog& dlg) {
            ran = true;
            EXPECT_TRUE(AllKeysEmpty(dlg));
            EXPECT_TRUE(line.Frames().empty()) << "opening sends nothing";
            // Opening marks the multi-code read as pending without sending a request, so that a
            // key table arriving unasked is accepted.
            EXPECT_EQ(g_PendingRequest, PENDING_MULTICODE_SETTINGS);
            // The dialog consumes Enter and stays open, as the steps after it show; a default
            // button would have closed it.
            EXPECT_TRUE(ui::input::KeyDown(dlg, ui::kKeyEnter));
            ui::input::Click(dlg, Dialog7::kKeyRows[kKeyDown5].learn);
            // The key takes the place of the command at byte 4, and the row byte is 05 as for
            // infrared codes on the page.
            EXPECT_TRUE(WaitUntilSent({0xFA, 0x08, 0xD4, 0xB3, 0xFB, 0x05, 0x00, 0x89}));
            EXPECT_TRUE(central.PressRemote());
            EXPECT_TRUE(PumpUntil([&] {
                return KeyTexts(dlg, kKeyDown5) == std::vector<std::string>{"A1", "B2", "C3", "D4"};
            }));
            // Leaves out the last row, which is the one just learned, and requires the others to
            // be untouched.
            for (size_t r = 0; r + 1 < Dialog7::kKeyRowCount; ++r) EXPECT_EQ(KeyTexts(dlg, r), kEmpty4) << r;

            // The click that opened the dialog waits for this call; without it the test would not
            // go on.
            dlg.EndDialog(ui::IDCANCEL);
        });
        ui::input::Click(g_CentralTabDlg, D::kMultiCodeButton);
        EXPECT_TRUE(ran);
        // Opened again in network mode: the button sends no multi-code
        // request there either.
        g_NetworkMode = 1;
        bool reopened = false;
        driver.OnModal(kMultiCodeDialog, [&](ui::Dialog& dlg) {
            reopened = true;
            // A1 B2 C3 D4 was shown when the dialog closed, so a dialog that kept its texts would
            // be noticed here.
            EXPECT_TRUE(AllKeysEmpty(dlg)) << "every opening starts empty";
            dlg.EndDialog(ui::IDCANCEL);
        });
        line.ClearFrames();
        ui::input::Click(g_CentralTabDlg, D::kMultiCodeButton);
        // The mode is a global and outlives the test. It is put back before the checks, so a
        // failure cannot leave it set.
        g_NetworkMode = 0;
        EXPECT_TRUE(reopened);
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{});
    });
}

TEST_F(CentralControlE2eTest, MultiCodeDialogWritesAndErasesKeys) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        PassesOn();
        driver.OnModal(kMultiCodeDialog, [&](ui::Dialog& dlg) {
            line.ClearFrames();
            // Each question's Cancel sends nothing.
            driver.AnswerBoxes({ui::IDCANCEL, ui::IDCANCEL, ui::IDCANCEL});
            // The three questions come in the order of the buttons clicked, which is the order of
            // the texts compared below.
            ui::input::Click(dlg, Dialog7::kKeyRows[0].erase);
            ui::input::Click(dlg, Dialog7::kWriteAllButton);
            ui::input::Click(dlg, Dialog7::kEraseAllButton);
            EXPECT_TRUE(SentBeforeMarker().empty());
            const auto boxes = driver.Boxes();
            // The list also holds questions from before, so the last three are taken. With fewer
            // than three, size minus 3 would wrap round to a huge index.
            ASSERT_GE(boxes.size(), 3u);
            const std::pair<const char*, const char*> questions[] = {
                {"是否删除数据？", "警告！"}, {"是否全部写入？", "警告！"}, {"是否全部删除？", "警告！"}};
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(boxes[boxes.size() - 3 + i].request.text, questions[i].first);
                EXPECT_EQ(boxes[boxes.size() - 3 + i].request.caption, questions[i].second);
            }

            // "平  调：" with A1, B2, nothing, C3: two codes, the rest as the buffer held it.
            const size_t flat = 5;
            const char* const typed[] = {"A1", "B2", "", "C3"};
            for (size_t i = 0; i < 4; ++i) ui::input::Type(dlg, Dialog7::kKeyRows[flat].boxes[i], typed[i]);
            // Taken after typing and before the click: typing leaves the buffer alone, while the
            // write changes it.
            Bytes expected = CodeTableHeld();
            // The count is 02, because the third box is empty. C3 in the fourth is not counted and
            // does not appear among the codes.
            const Bytes head{0xFA, 0x14, 0xD2, 0xB3, 0xF6, 0x05, 0x02, 0xA1, 0xB2};
            std::copy(head.begin(), head.end(), expected.begin());
            expected.pop_back();
            ui::input::Click(dlg, Dialog7::kKeyRows[flat].write);
            std::vector<Bytes> sent = SentBeforeMarker();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(WithSum(expected)));

            // One character goes out as 0, not as what the buffer held (B2).
            ui::input::Type(dlg, Dialog7::kKeyRows[flat].boxes[1], "7");
            ui::input::Click(dlg, Dialog7::kKeyRows[flat].write);
            sent = SentBeforeMarker();
            ASSERT_EQ(sent.size(), 1u);
            // The count stays 02: a box with one character is filled, even though it names no
            // byte.
            EXPECT_EQ(fake::Hex(Bytes(sent[0].begin() + 4, sent[0].begin() + 9)), "F6 05 02 A1 00");

            driver.AnswerBoxes({ui::IDOK});
            ui::input::Click(dlg, Dialog7::kKeyRows[flat].erase);
            sent = SentBeforeMarker();
            ASSERT_EQ(sent.size(), 1u);
            // C5 takes the place of the count, and zeros follow in place of the codes still in the
            // boxes. The boxes themselves keep their texts, as the write-all after this shows.
            EXPECT_EQ(
                fake::Hex(sent[0]),
                fake::Hex(WithSum({0xFA, 0x14, 0xD2, 0xB3, 0xF6, 0x05, 0xC5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));

            // Write-all: every box its byte, an empty one 0.
            driver.AnswerBoxes({ui::IDOK});
            ui::input::Click(dlg, Dialog7::kWriteAllButton);
            sent = SentBeforeMarker();
            ASSERT_FALSE(sent.empty());
            // 63 bytes and the sum make 64, the 0x40 given as the frame's length.
            Bytes all(63, 0);
            const Bytes allHead{0xFA, 0x40, 0xD7, 0xB3, 0x00, 0x05};
            std::copy(allHead.begin(), allHead.end(), all.begin());
            // The keys follow the six head bytes with four bytes each, so row 5 begins at 6 plus
            // 20, byte 26, and its fourth code lies at 29. The single 7 and the empty box between
            // them are sent as 0.
            all[6 + 4 * flat] = 0xA1;
            all[6 + 4 * flat + 3] = 0xC3;
            EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(WithSum(all)));
            // The boxes with 7 and with nothing now read 00. This can come only from the
            // controller's answer, since the write itself does not change what was typed.
            EXPECT_TRUE(PumpUntil([&] {
                return KeyTexts(dlg, flat) == std::vector<std::string>{"A1", "00", "00", "C3"};
            })) << "the answer shows the table written";

            driver.AnswerBoxes({ui::IDOK});
            ui::input::Click(dlg, Dialog7::kEraseAllButton);
            Bytes erased(63, 0);
            std::copy(allHead.begin(), allHead.end(), erased.begin());
            // Eleven keys of four bytes are 44 bytes of FF, from byte 6 to byte 49. The thirteen
            // bytes behind them stay 0.
            std::fill_n(erased.begin() + 6, 44, 0xFF);
            EXPECT_TRUE(WaitUntilSent(WithSum(erased)));
            // A check of the helper by hand: the head adds up to 0x2C9 and 44 times FF to 0x2BD4,
            // together 0x2E9D, which leaves 9D.
            EXPECT_EQ(fake::Hex(WithSum(erased)).substr(fake::Hex(WithSum(erased)).size() - 2), "9D");
            // Erased keys come back as four FF bytes each, which the dialog shows as empty boxes
            // and not as the text FF.
            EXPECT_TRUE(PumpUntil([&] { return AllKeysEmpty(dlg); }));
            dlg.EndDialog(ui::IDCANCEL);
        });
        ui::input::Click(g_CentralTabDlg, D::kMultiCodeButton);
    });
}

TEST_F(CentralControlE2eTest, KeyRepliesReachTheDialogOnly) {
    RunConnected([&](ui::Dialog& main) {
        ASSERT_TRUE(ShowTab(main));
        ASSERT_TRUE(ChooseCommand(kServiceLamp, {"12", "34", "56", "78"}));
        driver.OnModal(kMultiCodeDialog, [&](ui::Dialog& dlg) {
            // Key byte F3 is row 2, the one key that the fixture's controller has codes for.
            central.SendKeyCodes(0xF3);
            EXPECT_TRUE(PumpUntil([&] {
                return KeyTexts(dlg, 2) == std::vector<std::string>{"31", "32", "33", "34"};
            }));
            for (size_t r = 0; r < Dialog7::kKeyRowCount; ++r) {
                if (r != 2) {
                    EXPECT_EQ(KeyTexts(dlg, r), kEmpty4) << r;
                }
            }
            // The whole table, sent unasked under the multi-code read.
            ui::input::Type(dlg, Dialog7::kKeyRows[0].boxes[0], "AA");
            central.SendKeyTable();
            EXPECT_TRUE(PumpUntil([&] { return KeyTexts(dlg, 0) == kEmpty4; }));
            // The table holds the same codes for this key, so the row looks the same after being
            // written again.
            EXPECT_EQ(KeyTexts(dlg, 2), (std::vector<std::string>{"31", "32", "33", "34"}));
            // A learned key of FF FF FF FF is empty, whatever the count byte before it says.
            line.Send(
                WithSum({0xFD, 0x14, 0xD4, 0xB3, 0xF3, 0x05, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
            // The reply's count byte says 4, and the row is emptied all the same, because the four
            // codes decide.
            EXPECT_TRUE(PumpUntil([&] { return KeyTexts(dlg, 2) == kEmpty4; }));
            dlg.EndDialog(ui::IDCANCEL);
        });
        ui::input::Click(g_CentralTabDlg, D::kMultiCodeButton);
        // Checked after the dialog has closed: replies naming a key have not touched the infrared
        // row of the page behind it, although both use row byte 05.
        EXPECT_EQ(RowTexts(D::kIrRow, 4), (std::vector<std::string>{"12", "34", "56", "78"}));
        EXPECT_TRUE(CodeBoxesEnabled());
    });
}

}  // namespace

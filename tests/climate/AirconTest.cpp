// The air-conditioner tab, its presenter and the dispatcher's air-conditioner
// rows, against a controller on the far end of the port: what each control
// sends, what each status shows, and the mode search.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "climate/AirConditionerControl.h"
#include "climate/AirconFrames.h"
#include "climate/Dialog2.h"
#include "link/Protocol.h"
#include "tests/climate/AirconFixture.h"

namespace {

using climate_test::AirconTest;
using climate_test::Bytes;
using climate_test::Status;
using D = Dialog2;

// The query frame: nine bytes with everything from [2] to [7] at zero. It equals the first row of
// the command table and is what a B5 controller is sent after its first unit 2 status.
const Bytes kReadParameters{0xCF, 0x0A, 0, 0, 0, 0, 0, 0, 0xB0};

// `control` only labels a failure. The rows ignore the dialog passed to `work` and act on the tab
// by name; `frame` is the complete frame expected, head and end mark included.
struct CommandCase {
    const char* control;
    std::function<void(ui::Dialog&)> work;
    Bytes frame;
};

void Click(int id) { ui::input::Click(g_AirConTabDlg, id); }
// Rows count from zero and are often not the value sent: in the temperature lists row 0 is 18
// degrees and row 12 is 30.
void Choose(int id, int row) { ui::input::ChooseItem(g_AirConTabDlg, id, row); }

// The rows share one open tab and run in order, so what a row leaves behind is still there for the
// next. A row that needs a certain state has to set it, as the turning-fan row does.
TEST_F(AirconTest, EveryControlSendsItsRowOfTheCommandTable) {
    // clang-format off
    const CommandCase cases[] = {
        {"读取参数", [](ui::Dialog&) { Click(D::kReadParametersButton); }, {0xCF, 0x0A, 0, 0, 0, 0, 0, 0, 0xB0}},
        {"取消开机默认值", [](ui::Dialog&) { Click(D::kCancelDefaultButton); }, {0xCF, 0x0A, 0, 0, 2, 0, 0, 0, 0xB0}},
        {"设为开机默认值", [](ui::Dialog&) { Click(D::kStoreDefaultButton); }, {0xCF, 0x0A, 0, 0, 1, 0, 0, 0, 0xB0}},
        {"恢复出厂设置", [](ui::Dialog&) { Click(D::kFactorySettingsButton); }, {0xCF, 0x0A, 0, 0, 3, 0, 0, 0, 0xB0}},
        {"独立", [](ui::Dialog&) { Click(D::kIndependentRadio); }, {0xCF, 0x0A, 1, 0, 0, 0, 0, 0, 0xB0}},
        {"同步", [](ui::Dialog&) { Click(D::kSynchronisedRadio); }, {0xCF, 0x0A, 2, 0, 0, 0, 0, 0, 0xB0}},
        {"fan-coil row 2", [](ui::Dialog&) { Choose(D::kFanCoilTypeList, 2); }, {0xCF, 0x0A, 0, 3, 0, 0, 0, 0, 0xB0}},
        {"取墙板", [](ui::Dialog&) { Click(D::kWallPanelTemperatureRadio); }, {0xCF, 0x0A, 0, 4, 0, 1, 0, 0, 0xB0}},
        {"取空调", [](ui::Dialog&) { Click(D::kAcTemperatureRadio); }, {0xCF, 0x0A, 0, 4, 0, 2, 0, 0, 0xB0}},
        {"protocol row 254", [](ui::Dialog&) { Choose(D::kProtocolList, 254); }, {0xCF, 0x0A, 0, 0, 0, 0, 0xFF, 0, 0xB0}},
        {"unit 1 1档", [](ui::Dialog&) { Click(D::kUnit1FanRadios[0]); }, {0xCF, 0x01, 0, 0, 0x8A, 0, 0, 0, 0xB0}},
        {"unit 1 关机", [](ui::Dialog&) { Click(D::kUnit1FanRadios[4]); }, {0xCF, 0x01, 0, 0, 0x8E, 0, 0, 0, 0xB0}},
        {"unit 2 2档", [](ui::Dialog&) { Click(D::kUnit2FanRadios[1]); }, {0xCF, 0x02, 0, 0, 0x8B, 0, 0, 0, 0xB0}},
        {"unit 2 自动", [](ui::Dialog&) { Click(D::kUnit2FanRadios[3]); }, {0xCF, 0x02, 0, 0, 0x8D, 0, 0, 0, 0xB0}},
        {"制冷", [](ui::Dialog&) { Click(D::kCoolingRadio); }, {0xCF, 0x01, 0, 0x6A, 0, 0, 0, 0, 0xB0}},
        {"制热", [](ui::Dialog&) { Click(D::kHeatingRadio); }, {0xCF, 0x01, 0, 0x6B, 0, 0, 0, 0, 0xB0}},
        {"送风", [](ui::Dialog&) { Click(D::kFanOnlyRadio); }, {0xCF, 0x01, 0, 0x6C, 0, 0, 0, 0, 0xB0}},
        {"unit 1 30 degrees", [](ui::Dialog&) { Choose(D::kSetTemperature1List, 12); }, {0xCF, 0x01, 0, 0, 0, 0, 30, 0, 0xB0}},
        {"unit 2 18 degrees", [](ui::Dialog&) { Choose(D::kSetTemperature2List, 0); }, {0xCF, 0x02, 0, 0, 0, 0, 18, 0, 0xB0}},
        {"排风1, still fan", [](ui::Dialog&) { Click(D::kExhaust1Button); }, {0xCF, 0x01, 0, 0, 0, 0, 0, 0x50, 0xB0}},
        {"排风1, turning fan", [](ui::Dialog&) {
             // The button chooses its command by the picture on show: the still fan sends 0x50,
             // the running one 0x51. Setting the picture here spares the row a status from the
             // controller.
             g_AirConTabDlg.Item(D::kExhaust1Picture).SetPicture(D::kRunningFanPicture);
             Click(D::kExhaust1Button);
         }, {0xCF, 0x01, 0, 0, 0, 0, 0, 0x51, 0xB0}},
        {"address 0 before any status", [](ui::Dialog&) { Choose(D::kAddressList, 0); }, {0xCF, 0x0A, 0, 0, 0, 0, 0, 0xFF, 0xB0}},
        {"address 254", [](ui::Dialog&) { Choose(D::kAddressList, 254); }, {0xCF, 0x0A, 0, 0, 0, 0, 0, 0xFE, 0xB0}},
    };
    // clang-format on
    WithTab([&] {
        // Starts from the cancelled state, because a click on 设为开机默认值 is otherwise answered by a
        // box and no frame, as the refusal test below shows.
        g_PowerOnDefaultCleared = 1;
        for (const CommandCase& c : cases) {
            SCOPED_TRACE(c.control);
            // Something else in the buffer first: every command writes all of bytes 1 to 7.
            aircon::SendFanSpeed(aircon::kUnit2, 3);
            // Takes the filler frame out of the record, so that the check below sees the control's
            // frame alone.
            Sent();
            c.work(g_AirConTabDlg);
            // The whole list is compared, so a control that sends its frame twice fails as well as
            // one that sends nothing.
            ExpectSent({c.frame});
        }
    });
}

TEST_F(AirconTest, FanCoilTypeEnablesTheSplitTestButton) {
    WithTab([&] {
        // Disabled first, so that finding it enabled proves the choice did it.
        g_AirConTabDlg.Item(D::kSplitAcTestButton).Enable(false);
        Choose(D::kFanCoilTypeList, 0);
        EXPECT_TRUE(g_AirConTabDlg.Item(D::kSplitAcTestButton).Enabled());
        // Byte [3] is the row plus one: row 0 sends 1 here, row 2 sends 3 in the table above. Zero
        // is what frames without a fan-coil choice, such as the query, carry there.
        ExpectSent({{0xCF, 0x0A, 0, 1, 0, 0, 0, 0, 0xB0}});
    });
}

TEST_F(AirconTest, PowerOnDefaultIsRefusedUntilTheStoredOneIsCancelled) {
    WithTab([&] {
        Receive(Status(0x0A, {2, 2, 1, 1, 5, 3}));
        // Empties the record, so that the empty list expected below speaks for the click alone.
        Sent();
        Click(D::kStoreDefaultButton);
        // Asserted rather than expected, because the next lines index the first box and would read
        // past an empty list.
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "请先取消开机默认!");
        EXPECT_EQ(driver.Boxes()[0].request.caption, "提示!");
        ExpectSent({});

        // Cancelling lifts the refusal at once: no new status arrives between the two clicks, yet
        // the second one sends.
        Click(D::kCancelDefaultButton);
        Click(D::kStoreDefaultButton);
        ExpectSent({{0xCF, 0x0A, 0, 0, 2, 0, 0, 0, 0xB0}, {0xCF, 0x0A, 0, 0, 1, 0, 0, 0, 0xB0}});
        // Still the one box from the refused click, so the accepted store raised none.
        EXPECT_EQ(driver.Boxes().size(), 1u);
    });
}

// Of the status bytes 2, 2, 1, 1, 5, 3 the first, third, fourth and fifth are echoed in [2], [4],
// [5] and [6]; [3] stays zero and the new address goes to [7]. Row 0 is sent as 0xFF, row 7 as 7.
// With no status received the echoed bytes are zero, which the address rows of the command table
// cover.
TEST_F(AirconTest, AddressEchoesTheLastGlobalStatus) {
    WithTab([&] {
        Receive(Status(0x0A, {2, 2, 1, 1, 5, 3}));
        Sent();
        Choose(D::kAddressList, 0);
        Choose(D::kAddressList, 7);
        ExpectSent({{0xCF, 0x0A, 2, 0, 1, 1, 5, 0xFF, 0xB0}, {0xCF, 0x0A, 2, 0, 1, 1, 5, 7, 0xB0}});
    });
}

// A true result means the page used up the key. Escape comes back false and is left to further
// handling.
TEST_F(AirconTest, EnterOnThePageIsSwallowed) {
    WithTab([&] {
        EXPECT_TRUE(ui::input::KeyDown(g_AirConTabDlg, ui::kKeyEnter));
        EXPECT_FALSE(g_AirConTabDlg.PreTranslateKey(ui::kKeyEscape));
        ExpectSent({});
    });
}

// --- statuses --------------------------------------------------------------------

TEST_F(AirconTest, SynchronisedStatusesFillBothUnitsAndTheCentralControls) {
    // Each unit status test sets the model first because it decides how such a status is shown: a
    // B4 shows it on both units without any global status, a B5 shows no fan speed.
    g_DeviceModel = 0xB3;
    WithTab([&] {
        // The page is disabled and a fan-coil row selected beforehand, so the later checks pass
        // only if the statuses enable the page and clear the selection.
        g_AirConditionerControl.DisableAcPage();
        g_AirConTabDlg.Item(D::kFanCoilTypeList).SetCurSel(1);
        // The leading 2 selects synchronised working. This status has to come before the unit
        // status, which is then shown on both units.
        Receive(Status(0x0A, {2, 2, 1, 1, 5, 3}));
        // 0x6A is cooling, 0x8B the second fan radio, 0x1A and 0x19 the current and set
        // temperatures 26 and 25, and 0x50 the turning fan.
        Receive(Status(0x01, {0, 0x6A, 0x8B, 0x1A, 0x19, 0x50}));
        const ui::Dialog& p = g_AirConTabDlg;
        EXPECT_EQ(p.Item(D::kSynchronisedRadio).Check(), 1);
        EXPECT_EQ(p.Item(D::kIndependentRadio).Check(), 0);
        for (int id : {D::kProtocolList, D::kWallPanelTemperatureRadio, D::kAcTemperatureRadio, D::kCentralModeLabel,
                       D::kSplitAcTestButton, D::kWallPanelTemperatureLabel, D::kInstructionsButton, D::kAddressLabel,
                       D::kAddressList})
            EXPECT_TRUE(p.Item(id).Visible()) << id;
        EXPECT_EQ(p.Item(D::kFanCoilTypeList).CurSel(), -1);
        EXPECT_EQ(p.Item(D::kWallPanelTemperatureRadio).Check(), 1);
        EXPECT_EQ(p.Item(D::kAcTemperatureRadio).Check(), 0);
        // The list starts at protocol 1, so protocol 5 is row 4; the same offset makes row 254
        // send 0xFF.
        EXPECT_EQ(p.Item(D::kProtocolList).CurSel(), 4);
        EXPECT_EQ(p.Item(D::kAddressList).ItemText(p.Item(D::kAddressList).CurSel()), "3");
        // The instruction pages pick their sheet by this index, so it has to follow the reported
        // protocol.
        EXPECT_EQ(g_AirconTypeIndex.load(), 4);
        EXPECT_EQ(p.Item(D::kCoolingRadio).Check(), 1);
        for (int id : {D::kUnit1FanRadios[1], D::kUnit2FanRadios[1]}) EXPECT_EQ(p.Item(id).Check(), 1) << id;
        for (int id : {D::kCurrentTemperature1Label, D::kCurrentTemperature2Label})
            EXPECT_EQ(p.Item(id).Text(), "26") << id;
        for (int id : {D::kSetTemperature1List, D::kSetTemperature2List})
            EXPECT_EQ(p.Item(id).ItemText(p.Item(id).CurSel()), "25") << id;
        EXPECT_EQ(p.Item(D::kExhaust1Picture).Picture(), D::kRunningFanPicture);
        EXPECT_TRUE(p.Item(D::kUnit1FanRadios[0]).Enabled()) << "the page is enabled by the status";
        // Showing a status must not come back as a command, although it changes the same radios
        // and lists that send when a user works them.
        ExpectSent({});
    });
}

TEST_F(AirconTest, IndependentUnitTwoStatusSetsOnlyUnitTwo) {
    g_DeviceModel = 0xB2;
    WithTab([&] {
        // The leading 1 selects independent working, in which each unit status goes to its own
        // unit.
        Receive(Status(0x0A, {1, 2, 1, 1, 5, 3}));
        Receive(Status(0x01, {0, 0x6A, 0x8A, 20, 20, 0x51}));
        // Differs from the unit 1 status in fan speed and current temperature, so a value written
        // to the wrong unit shows in the checks below.
        Receive(Status(0x02, {0, 0x6B, 0x8C, 22, 24, 0x51}));
        const ui::Dialog& p = g_AirConTabDlg;
        EXPECT_EQ(p.Item(D::kUnit1FanRadios[0]).Check(), 1) << "unit 1 keeps its own fan speed";
        EXPECT_EQ(p.Item(D::kUnit1FanRadios[2]).Check(), 0);
        EXPECT_EQ(p.Item(D::kUnit2FanRadios[2]).Check(), 1);
        EXPECT_EQ(p.Item(D::kCurrentTemperature1Label).Text(), "20");
        EXPECT_EQ(p.Item(D::kCurrentTemperature2Label).Text(), "22");
        EXPECT_EQ(g_AirconStatusShown.load(), 1);
        ExpectSent({});
    });
}

TEST_F(AirconTest, ModelB4ShowsEveryUnitStatusOnBothUnits) {
    g_DeviceModel = 0xB4;
    WithTab([&] {
        // No global status comes first and this one names unit 2, so filling unit 1 as well
        // follows from the model and not from synchronised working.
        Receive(Status(0x02, {0, 0x6C, 0x8D, 21, 27, 0x51}));
        const ui::Dialog& p = g_AirConTabDlg;
        for (int id : {D::kUnit1FanRadios[3], D::kUnit2FanRadios[3]}) EXPECT_EQ(p.Item(id).Check(), 1) << id;
        for (int id : {D::kCurrentTemperature1Label, D::kCurrentTemperature2Label})
            EXPECT_EQ(p.Item(id).Text(), "21") << id;
        EXPECT_EQ(p.Item(D::kFanOnlyRadio).Check(), 1);
        ExpectSent({});
    });
}

TEST_F(AirconTest, ModelB5AsksForTheParametersOnceAfterAFirstUnitTwoStatus) {
    g_DeviceModel = 0xB5;
    WithTab([&] {
        // Enabled first, so that the disabled radio below is the status's doing. On a B3 a status
        // enables the page instead.
        g_AirConditionerControl.EnableAcPage();
        Receive(Status(0x02, {0, 0x6A, 0x8B, 21, 27, 0x50}));
        // ExpectSent also empties the record, so the empty list after the second status shows that
        // the query is not repeated.
        ExpectSent({kReadParameters});
        EXPECT_FALSE(g_AirConTabDlg.Item(D::kUnit1FanRadios[0]).Enabled());
        EXPECT_EQ(g_AirConTabDlg.Item(D::kUnit1FanRadios[1]).Check(), 0) << "a 910 shows no fan speed";
        EXPECT_EQ(g_AirConTabDlg.Item(D::kExhaust1Picture).Picture(), D::kRunningFanPicture);
        // Only the last byte differs from the first status: 0x51 instead of 0x50, which brings
        // back the still fan.
        Receive(Status(0x02, {0, 0x6A, 0x8B, 21, 27, 0x51}));
        ExpectSent({});
        EXPECT_EQ(g_AirConTabDlg.Item(D::kExhaust1Picture).Picture(), D::kStillFanPicture);
        EXPECT_FALSE(g_AirConTabDlg.Item(D::kUnit1FanRadios[0]).Enabled());
    });
}

TEST_F(AirconTest, StatusesOutsideTheTablesChangeNothing) {
    g_DeviceModel = 0xB3;
    WithTab([&] {
        // The protocol row is the number less one, so protocol 0 gives -1, no selection. The
        // leading 2 is valid and still takes effect, which the check of the synchronised radio
        // relies on.
        Receive(Status(0x0A, {2, 0, 0, 0, 0, 0xFF}));
        EXPECT_EQ(g_AirConTabDlg.Item(D::kProtocolList).CurSel(), -1) << "protocol 0 selects no row";
        EXPECT_EQ(g_AirConTabDlg.Item(D::kAddressList).CurSel(), -1) << "address 255 selects no row";
        EXPECT_EQ(g_AirconTypeIndex.load(), -1);
        // Unknown letters and codes, and a CA frame without its end mark.
        Receive(Status(0x01, {0, 0x41, 0x80, 19, 40, 0x52}));
        // Its leading 1 would switch the tab to independent working if the frame were taken, so
        // the two radios below tell whether it was dropped.
        Bytes unmarked = Status(0x0A, {1, 0, 0, 0, 0, 0});
        unmarked[8] = 0xB8;
        Receive(unmarked);
        const ui::Dialog& p = g_AirConTabDlg;
        // 0x41 lies outside the mode letters 0x6A to 0x6C and 0x80 outside the fan codes 0x8A to
        // 0x8E, so neither may check a radio.
        for (int id : std::initializer_list<int>{D::kCoolingRadio, D::kHeatingRadio, D::kFanOnlyRadio,
                                                 D::kUnit1FanRadios[0], D::kUnit1FanRadios[1], D::kUnit1FanRadios[2],
                                                 D::kUnit1FanRadios[3], D::kUnit1FanRadios[4], D::kIndependentRadio})
            EXPECT_EQ(p.Item(id).Check(), 0) << id;
        EXPECT_EQ(p.Item(D::kSynchronisedRadio).Check(), 1);
        EXPECT_EQ(p.Item(D::kSetTemperature1List).CurSel(), -1) << "40 degrees is no row";
        EXPECT_EQ(p.Item(D::kExhaust1Picture).Picture(), D::kStillFanPicture);
    });
}

// --- mode search -------------------------------------------------------------------

TEST_F(AirconTest, ModeSearchCarriesTheLastTenByteFrameAndShowsTheResult) {
    g_DeviceModel = 0xB3;
    WithTab([&] {
        {
            // The lock lives only in this block and is released before the click that sends the
            // frame.
            const auto lock = LockFrames();
            g_CommandFrame10[6] = 0x00;
            g_CommandFrame10[7] = 0xFF;
            g_CommandFrame10[8] = 0x00;
        }
        Click(D::kModeSearchButton);
        // Bytes [6] to [8] are carried over from the buffer. The last byte is the low byte of the
        // sum of the nine before it: 0xFA + 0x0A + 0x0A + 0xB3 + 0x55 + 0xAA + 0xFF is 0x3BF, so
        // 0xBF.
        ExpectSent({{0xFA, 0x0A, 0x0A, 0xB3, 0x55, 0xAA, 0x00, 0xFF, 0x00, 0xBF}});
        // Byte [6] is the address and [7] the mode, each shown with three decimal digits: 0x0C
        // gives 012 and 0x05 gives 005.
        Receive({0xFD, 0x0A, 0x0A, 0xB3, 0x55, 0xAA, 0x0C, 0x05, 0x00, 0xD4});
        EXPECT_EQ(g_AirConTabDlg.Item(D::kModeSearchLabel).Text(), "模式: 005 地址: 012");
        for (uint8_t mode : {0x00, 0xFF}) {
            // These replies carry address 1, so an update would also change the 012 in the label.
            Receive({0xFD, 0x0A, 0x0A, 0xB3, 0x55, 0xAA, 0x01, mode, 0x00, 0x00});
            EXPECT_EQ(g_AirConTabDlg.Item(D::kModeSearchLabel).Text(), "模式: 005 地址: 012") << int(mode);
        }
    });
}

}  // namespace

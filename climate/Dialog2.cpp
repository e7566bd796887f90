/*
 * Runs the air-conditioner tab: each control's handler turns a click or a list row into one call
 * of an aircon sender, or opens a further dialog. The senders get row numbers and radio positions,
 * not the displayed texts, so the order in which OnInitDialog fills the lists is part of what is
 * sent. The atomics below carry state between these handlers, the reply dispatcher and the
 * instruction pages. OnInitDialog puts the controls in a neutral state that holds until the
 * controller reports.
 */
#include "climate/Dialog2.h"

#include <string>

#include "app/Globals.h"
#include "climate/AirconFrames.h"
#include "climate/CAirtestDialog.h"
#include "climate/CInstructDialog.h"
#include "platform/time/Clock.h"
#include "platform/ui/Runs.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"

std::atomic<int> g_PowerOnDefaultCleared{0};
std::atomic<int> g_AirconControlMode{0};
std::atomic<int> g_AirconTypeIndex{-1};
std::atomic<int> g_ModeSearchRetries{0};
std::array<uint8_t, 8> g_LastAirconReply{};

namespace {

// OnFanCoilTypeChange sends the row number, so changing this order changes which type a choice
// selects.
constexpr std::string_view kFanCoilTypes[] = {"盘管式单线阀", "盘管式双线阀", "盘管式冷热水管"};

using aircon::kHighestSetTemperature;
using aircon::kLowestSetTemperature;
// Addresses start at 0, so the highest is one less than the number of rows, and row and address
// are the same number.
constexpr int kHighestAddress = aircon::kAddressRows - 1;

// The protocols with a name; the list goes on with bare numbers up to 255.
// Row r is protocol r + 1.
constexpr std::string_view kNamedProtocols[] = {
    "1(格力4835)",
    "2(美的红外)",
    "3(奥克斯红外)",
    "4(大金转换器 TYC-VRV)",
    "5(格力红外)",
    "6(海尔红外)",
    "7(约克红外)",
    "8(格力XK27)",
    "9(格力Z4535)",
    "10(LG红外6711A20091M)",
    "11(美的红外RN02H-BG)",
    "12(志高红外ZH/JT-01)",
    "13(海尔红外)",
    "14(海信红外HYC_Q01)",
    "15(海信红外Y_H1_02C)",
    "16(YAIR红外-TY_DQ_10045)",
    "17(CHEBLO红外-KK28A-1)",
    "18(麦克维尔红外-MCGS01)",
    "19(春兰红外)",
    "20(大金红外-BRC4C158)",
    "21(格力红外-YAPOF)",
    "22(长虹红外-KK22A)",
    "23(日立红外-PC_LH6Q)",
    "24(海信485-集控盒B541)",
};
// Protocols are numbered from 1, so the highest number equals the number of rows.
constexpr int kHighestProtocol = aircon::kProtocolRows;

// Shown only once the controller reports a central air-conditioning set-up.
constexpr int kCentralAcControls[] = {
    Dialog2::kProtocolList,     Dialog2::kWallPanelTemperatureRadio, Dialog2::kAcTemperatureRadio,
    Dialog2::kCentralModeLabel, Dialog2::kWallPanelTemperatureLabel, Dialog2::kAddressList,
    Dialog2::kAddressLabel,     Dialog2::kInstructionsButton,        Dialog2::kSplitAcTestButton,
};

}  // namespace

// The fan radios are missing here because the constructor maps them as runs, with one handler for
// each unit.
const ui::Dialog::Entry<Dialog2> Dialog2::kMessageMap[] = {
    {ui::Notify::Clicked, kReadParametersButton, &Dialog2::OnReadParameters},
    {ui::Notify::Clicked, kStoreDefaultButton, &Dialog2::OnSetPowerOnDefault},
    {ui::Notify::Clicked, kCancelDefaultButton, &Dialog2::OnCancelPowerOnDefault},
    {ui::Notify::Clicked, kFactorySettingsButton, &Dialog2::OnFactorySettings},
    {ui::Notify::Clicked, kIndependentRadio, &Dialog2::OnIndependent},
    {ui::Notify::Clicked, kSynchronisedRadio, &Dialog2::OnSynchronised},
    {ui::Notify::Clicked, kCoolingRadio, &Dialog2::OnCooling},
    {ui::Notify::Clicked, kHeatingRadio, &Dialog2::OnHeating},
    {ui::Notify::Clicked, kFanOnlyRadio, &Dialog2::OnFanOnly},
    {ui::Notify::SelChange, kFanCoilTypeList, &Dialog2::OnFanCoilTypeChange},
    {ui::Notify::SelChange, kSetTemperature1List, &Dialog2::OnSetTemperature1Change},
    {ui::Notify::SelChange, kSetTemperature2List, &Dialog2::OnSetTemperature2Change},
    {ui::Notify::SelChange, kProtocolList, &Dialog2::OnProtocolChange},
    {ui::Notify::Clicked, kWallPanelTemperatureRadio, &Dialog2::OnWallPanelTemperature},
    {ui::Notify::Clicked, kAcTemperatureRadio, &Dialog2::OnAcTemperature},
    {ui::Notify::SelChange, kAddressList, &Dialog2::OnAcAddressChange},
    {ui::Notify::Clicked, kExhaust1Button, &Dialog2::OnExhaust1},
    {ui::Notify::Clicked, kSplitAcTestButton, &Dialog2::OnSplitAcTest},
    {ui::Notify::Clicked, kInstructionsButton, &Dialog2::OnInstructions},
    {ui::Notify::Clicked, kModeSearchButton, &Dialog2::OnModeSearch},
};

Dialog2::Dialog2() : ui::Dialog(resources::kAirConTabDialog) {
    g_AirconStatusShown = 0;
    g_PowerOnDefaultCleared = 0;
    UseMessageMap<Dialog2>(kMessageMap);
    // The handler receives the radio's position in the run, not its control id: 1053 arrives as
    // index 2.
    MapRun<Dialog2>(ui::Notify::Clicked, kUnit1FanRadios, &Dialog2::OnUnit1FanRadio);
    MapRun<Dialog2>(ui::Notify::Clicked, kUnit2FanRadios, &Dialog2::OnUnit2FanRadio);
}

bool Dialog2::OnInitDialog() {
    g_AirconStatusShown = 0;

    ui::Control fanCoil = Item(kFanCoilTypeList);
    for (std::string_view type : kFanCoilTypes) fanCoil.AddString(type);
    // Row 0 is the lowest temperature, and the change handlers pass on the row, not the degrees.
    // Both lists need the same start for a row to mean the same in each.
    ui::FillNumbers(Item(kSetTemperature1List), kLowestSetTemperature, kHighestSetTemperature);
    ui::FillNumbers(Item(kSetTemperature2List), kLowestSetTemperature, kHighestSetTemperature);
    ui::FillNumbers(Item(kAddressList), 0, kHighestAddress);
    ui::Control protocols = Item(kProtocolList);
    for (std::string_view name : kNamedProtocols) protocols.AddString(name);
    // Continues the numbering after the 24 named entries: the first bare number is 25 and lands on
    // row 24, which keeps row r at protocol r + 1.
    ui::FillNumbers(protocols, static_cast<int>(std::size(kNamedProtocols)) + 1, kHighestProtocol);
    // Gives every list a selected row from the start, so a handler that reads CurSel finds a row
    // even before a status has arrived.
    for (int id : {kFanCoilTypeList, kSetTemperature1List, kSetTemperature2List, kAddressList, kProtocolList})
        Item(id).SetCurSel(0);

    for (int id : kCentralAcControls) Item(id).Show(false);

    // More than decoration: OnExhaust1 reads this picture back to learn whether the fan runs, so
    // it must be set before the first click.
    Item(kExhaust1Picture).SetPicture(kStillFanPicture);
    Item(kExhaust2Picture).SetPicture(kStillFanPicture);
    // Nothing commands the second exhaust fan.
    Item(kExhaust2Button).Show(false);
    // The picture goes together with its button, so no still fan is left standing without a
    // control.
    Item(kExhaust2Picture).Show(false);
    return true;
}

bool Dialog2::PreTranslateKey(int key) { return key == ui::kKeyEnter; }

// --- parameters ---------------------------------------------------------------

void Dialog2::OnReadParameters() { aircon::SendParameterCommand(aircon::Parameters::Read); }

void Dialog2::OnSetPowerOnDefault() {
    // A stored default has to be cancelled before a new one can be stored. Until then the handler
    // only shows the message and sends nothing.
    if (g_PowerOnDefaultCleared == 0) {
        ui::MessageBox("请先取消开机默认!", "提示!", ui::MB_OK);
        return;
    }
    // The flag stays 1 after this, so storing can be repeated until the controller reports a
    // stored default.
    aircon::SendParameterCommand(aircon::Parameters::StoreDefault);
}

void Dialog2::OnCancelPowerOnDefault() {
    // Set at the click without waiting for an answer, so storing is allowed at once. A later
    // status that reports a stored default takes it back to 0.
    g_PowerOnDefaultCleared = 1;
    aircon::SendParameterCommand(aircon::Parameters::CancelDefault);
}

void Dialog2::OnFactorySettings() { aircon::SendParameterCommand(aircon::Parameters::Factory); }

void Dialog2::OnIndependent() { aircon::SendControlMode(aircon::kIndependent); }

void Dialog2::OnSynchronised() { aircon::SendControlMode(aircon::kSynchronised); }

// --- the units ------------------------------------------------------------------

void Dialog2::OnCooling() { aircon::SendWorkMode(0); }

// The work-mode numbers 0, 1 and 2 follow the order of kWorkModeRadios: cooling, heating, fan
// only.
void Dialog2::OnHeating() { aircon::SendWorkMode(1); }

void Dialog2::OnFanOnly() { aircon::SendWorkMode(2); }

// Indexes 0 to 2 are the three speeds, 3 is automatic and 4 switches the unit off, in the order of
// the radio labels.
void Dialog2::OnUnit1FanRadio(int index) { aircon::SendFanSpeed(aircon::kUnit1, index); }

void Dialog2::OnUnit2FanRadio(int index) { aircon::SendFanSpeed(aircon::kUnit2, index); }

void Dialog2::OnSetTemperature1Change() {
    aircon::SendSetTemperature(aircon::kUnit1, Item(kSetTemperature1List).CurSel());
}

void Dialog2::OnSetTemperature2Change() {
    aircon::SendSetTemperature(aircon::kUnit2, Item(kSetTemperature2List).CurSel());
}

// The displayed picture is the only record of the fan's state used here. The sender is told
// whether the fan is shown running, and the picture itself is not changed by the click.
void Dialog2::OnExhaust1() { aircon::SendExhaust(Item(kExhaust1Picture).Picture() == kRunningFanPicture); }

// --- fan-coil and central air conditioning --------------------------------------------

void Dialog2::OnFanCoilTypeChange() {
    aircon::SendFanCoilType(Item(kFanCoilTypeList).CurSel());
    // Choosing a type enables the split test button, but the button can still be hidden, as it
    // belongs to kCentralAcControls.
    Item(kSplitAcTestButton).Enable(true);
}

// The row is one less than the number at the front of its text: choosing "8(格力XK27)" passes 7.
void Dialog2::OnProtocolChange() { aircon::SendProtocol(Item(kProtocolList).CurSel()); }

void Dialog2::OnWallPanelTemperature() { aircon::SendTemperatureSource(aircon::kWallPanelSource); }

void Dialog2::OnAcTemperature() { aircon::SendTemperatureSource(aircon::kAirconSource); }

void Dialog2::OnAcAddressChange() { aircon::SendAddress(Item(kAddressList).CurSel()); }

void Dialog2::OnModeSearch() { aircon::SendModeSearch(); }

// --- the dialogs it opens -------------------------------------------------------------

void Dialog2::OnSplitAcTest() {
    // Reset before DoModal, which returns only when the test dialog has closed; set afterwards, it
    // would come too late for that dialog.
    g_AirTestLineNumber = 0;
    g_AirtestDlg.DoModal();
}

void Dialog2::OnInstructions() {
    g_InstructDlg.DoModal();
    // Runs after the pages have closed, and holds up this handler's thread for the 100 ms.
    platform::Sleep(kInstructionsPauseMs);
}

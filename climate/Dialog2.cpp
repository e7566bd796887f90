#include "climate/Dialog2.h"

#include <string>

#include "app/Globals.h"
#include "resources/ResourceIds.h"

std::atomic<int> g_PowerOnDefaultCleared{0};
std::atomic<int> g_AirconControlMode{0};
std::atomic<int> g_AirconTypeIndex{0};
std::atomic<int> g_ModeSearchRetries{0};
std::array<uint8_t, 8> g_LastAirconReply{};

namespace {

constexpr std::string_view kFanCoilTypes[] = {"盘管式单线阀", "盘管式双线阀", "盘管式冷热水管"};

// Set temperatures 18 to 30 degrees, addresses 0 to 254.
constexpr int kLowestSetTemperature = 18;
constexpr int kHighestSetTemperature = 30;
constexpr int kHighestAddress = 254;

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
constexpr int kHighestProtocol = 255;

// Shown only once the controller reports a central air-conditioning set-up.
constexpr int kCentralAcControls[] = {
    Dialog2::kProtocolList,     Dialog2::kWallPanelTemperatureRadio, Dialog2::kAcTemperatureRadio,
    Dialog2::kCentralModeLabel, Dialog2::kWallPanelTemperatureLabel, Dialog2::kAddressList,
    Dialog2::kAddressLabel,     Dialog2::kInstructionsButton,        Dialog2::kSplitAcTestButton,
};

void FillNumbers(ui::Control list, int first, int last) {
    for (int n = first; n <= last; ++n) list.AddString(std::to_string(n));
}

}  // namespace

Dialog2::Dialog2() : ui::Dialog(resources::kAirConTabDialog) {
    g_AirconStatusShown = 0;
    g_PowerOnDefaultCleared = 0;
}

bool Dialog2::OnInitDialog() {
    g_AirconStatusShown = 0;

    ui::Control fanCoil = Item(kFanCoilTypeList);
    for (std::string_view type : kFanCoilTypes) fanCoil.AddString(type);
    FillNumbers(Item(kSetTemperature1List), kLowestSetTemperature, kHighestSetTemperature);
    FillNumbers(Item(kSetTemperature2List), kLowestSetTemperature, kHighestSetTemperature);
    FillNumbers(Item(kAddressList), 0, kHighestAddress);
    ui::Control protocols = Item(kProtocolList);
    for (std::string_view name : kNamedProtocols) protocols.AddString(name);
    FillNumbers(protocols, static_cast<int>(std::size(kNamedProtocols)) + 1, kHighestProtocol);
    for (int id : {kFanCoilTypeList, kSetTemperature1List, kSetTemperature2List, kAddressList, kProtocolList})
        Item(id).SetCurSel(0);

    for (int id : kCentralAcControls) Item(id).Show(false);

    Item(kExhaust1Picture).SetPicture(kStillFanPicture);
    Item(kExhaust2Picture).SetPicture(kStillFanPicture);
    // Nothing commands the second exhaust fan.
    Item(kExhaust2Button).Show(false);
    Item(kExhaust2Picture).Show(false);
    return true;
}

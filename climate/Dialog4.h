// The central-control tab: the codes of the 202 central-control commands, the
// cheer and boo switches, and the central-control box's system parameters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "climate/CentralFrames.h"
#include "platform/ui/Dialog.h"

class Dialog4 : public ui::Dialog {
public:
    enum ControlId : int {
        kCommandList = 1387,  // the group number
        kFrequencySlider = 1061,
        kFrequencyList = 1530,
        kCheerList = 1672,
        kBooList = 1673,
        kCheerLabel = 1681,      // "喝彩："
        kBooLabel = 1682,        // "倒彩："
        kCheerBooButton = 1679,  // "喝彩倒彩设置"
        kSingleCodeRadio = 1470,
        kMultiCodeRadio = 1471,
        kResetOnlyRadio = 1407,       // "仅复位"
        kResetCallRadio = 1408,       // "复位/呼叫"
        kLightUpcodeOffRadio = 1409,  // "屏蔽"
        kLightUpcodeOnRadio = 1410,   // "开启"
        kAcUpcodeOffRadio = 1411,     // "屏蔽"
        kAcUpcodeOnRadio = 1412,      // "开启"
        kTestButton = 1817,           // "测 试"
        kMultiCodeButton = 1469,      // "多码设置"
    };
    // The code boxes of each row, from the left.
    enum CodeRow : size_t {
        kIrRow,  // "红外码："
        kWallPanel1Row,
        kWallPanel2Row,
        kWallPanel3Row,
        kWallPanel4Row,
        kUplinkRow,    // "串口上行："
        kDownlinkRow,  // "串口下行："
    };
    // clang-format off
    static constexpr std::array<std::array<int, 12>, 7> kCodeBoxes{{
        {1174, 1181, 1156, 1166, 1173, 1194, 1201, 1208, 1215, 1222, 1223, 1224},
        {1175, 1182, 1005, 1167, 1188, 1195, 1202, 1209, 1216, 1240, 1241, 1242},
        {1176, 1183, 1161, 1168, 1189, 1196, 1203, 1210, 1217, 1237, 1238, 1239},
        {1177, 1184, 1162, 1169, 1190, 1197, 1204, 1211, 1218, 1234, 1235, 1236},
        {1178, 1185, 1163, 1170, 1191, 1198, 1205, 1212, 1219, 1231, 1232, 1233},
        {1179, 1186, 1164, 1171, 1192, 1199, 1206, 1213, 1220, 1228, 1229, 1230},
        {1180, 1187, 1165, 1172, 1193, 1200, 1207, 1214, 1221, 1225, 1226, 1227},
    }};
    // The rows the page edits: the code row, its row id on the wire, the
    // boxes in use and its buttons (0: the row has none).
    struct EditedRow {
        CodeRow row;
        uint8_t rowId;
        size_t boxes;
        int learn, write, erase, leave;
    };
    static constexpr std::array<EditedRow, 4> kEditedRows{{
        {kIrRow, central::CODE_ROW_IR, 4, 1388, 1389, 1390, 1674},
        {kWallPanel1Row, central::CODE_ROW_WALL_PANEL_1, 5, 1391, 1396, 1401, 1675},
        {kUplinkRow, central::CODE_ROW_SERIAL_UPLINK, 12, 0, 1395, 1405, 0},
        {kDownlinkRow, central::CODE_ROW_SERIAL_DOWNLINK, 12, 0, 1400, 1406, 0},
    }};
    // The rows the page never edits, wall panels 2 to 4, and their buttons
    // "学习", "写入", "擦除", "退出学习": nothing enables them.
    static constexpr std::array<CodeRow, 3> kIdleRows{kWallPanel2Row, kWallPanel3Row, kWallPanel4Row};
    static constexpr std::array<std::array<int, 4>, 3> kIdleRowButtons{{
        {1392, 1397, 1402, 1676},
        {1393, 1398, 1403, 1677},
        {1394, 1399, 1404, 1678},
    }};
    // clang-format on
    static constexpr int kCommandCount = 202;
    static constexpr int kBoxLimit = 2;
    static constexpr int kLowestFrequency = 1;
    static constexpr int kHighestFrequency = 16;

    Dialog4();

    bool OnInitDialog() override;
    // Enter neither closes nor presses anything on the page.
    bool PreTranslateKey(int key) override;

    // The settings: each click or choice sends the parameter frame with its
    // byte, also when the radio was already checked.
    void OnServiceResetOnly();
    void OnServiceResetCall();
    void OnLightUpcodeMask();
    void OnLightUpcodeOpen();
    void OnAcUpcodeMask();
    void OnAcUpcodeOpen();
    void OnSingleCode();
    void OnMultiCode();
    // The trackbar sends on the mouse release only; the frequency list
    // follows it at every drawing without sending.
    void OnFrequencySliderRelease();
    void OnFrequencySliderDraw();
    void OnFrequencyChange();

    // The codes of the command selected in the command list; with no
    // selection nothing is sent.
    void OnGroupChange();
    void OnTestCommand();
    // Row r of kEditedRows.
    void OnLearn(int row);
    void OnLeaveLearning(int row);
    void OnWriteCodes(int row);
    void OnEraseCodes(int row);
    // Cheer and boo are never both on: the last choice wins.
    void OnCheerChange();
    void OnBooChange();
    // "多码设置": runs the multi-code dialog, nothing sent first.
    void OnMultiCodeSettings();
    // "喝彩倒彩设置": reads cheer step 1 and runs the cheer and boo editor,
    // which its reply fills.
    void OnCheerBooSettings();

private:
    static const Entry<Dialog4> kMessageMap[];
    int SelectedCommand() const;
    void SendSwitches(int changed);
};

extern Dialog4 g_CentralTabDlg;

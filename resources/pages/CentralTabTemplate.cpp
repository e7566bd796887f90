/*
 * Assembles, at compile time, the controls of the child page that holds the code table and the
 * device settings, and hands them out as a dialog template. The seven code rows are kept as
 * compact data, while the parts above and below them are written out as plain control lists.
 * BuildControls joins the three in order into one array, whose length is worked out beforehand
 * from the same tables. The result carries ids, texts, places and flags; list entries, radio
 * states and the slider range have to come from the code that runs the page.
 */
#include <array>
#include <cstddef>

#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Given to labels and frames alike, so it cannot single out one control. A label that has to be
// shown or changed at run time needs an id of its own, as 1681 and 1682 have.
constexpr int kStatic = -1;
// Tested for learn and leave alone. Write and erase need a real id in each row, because a 0 there
// would still place a button.
constexpr int kNoButton = 0;

// One row of code boxes: its label, its twelve boxes from the left and its
// buttons. Rows without learning have no "学习" and "退出学习".
struct CodeRow {
    std::string_view label;
    std::array<int, 12> boxes;
    // The ids follow no common step from row to row (write goes 1389, 1396, 1397), so they are
    // spelled out and not computed.
    int learn, write, erase, leave;
};

// clang-format off
constexpr CodeRow kCodeRows[] = {
    {"红外码：", {1174, 1181, 1156, 1166, 1173, 1194, 1201, 1208, 1215, 1222, 1223, 1224},
     1388, 1389, 1390, 1674},
    {"串口墙板1：", {1175, 1182, 1005, 1167, 1188, 1195, 1202, 1209, 1216, 1240, 1241, 1242},
     1391, 1396, 1401, 1675},
    {"串口墙板2：", {1176, 1183, 1161, 1168, 1189, 1196, 1203, 1210, 1217, 1237, 1238, 1239},
     1392, 1397, 1402, 1676},
    {"串口墙板3：", {1177, 1184, 1162, 1169, 1190, 1197, 1204, 1211, 1218, 1234, 1235, 1236},
     1393, 1398, 1403, 1677},
    {"串口墙板4：", {1178, 1185, 1163, 1170, 1191, 1198, 1205, 1212, 1219, 1231, 1232, 1233},
     1394, 1399, 1404, 1678},
    {"串口上行：", {1179, 1186, 1164, 1171, 1192, 1199, 1206, 1213, 1220, 1228, 1229, 1230},
     kNoButton, 1395, 1405, kNoButton},
    {"串口下行：", {1180, 1187, 1165, 1172, 1193, 1200, 1207, 1214, 1221, 1225, 1226, 1227},
     kNoButton, 1400, 1406, kNoButton},
};
// clang-format on

// Places of the code rows: the first row's top, the row pitch, the boxes'
// left edge, pitch and width, and the four button columns.
constexpr int kFirstRowY = 42;
// The rows start at 42, 59, 76, 93, 110, 127 and 144. The last row's buttons end at 157 and the
// tail begins at 165, so an eighth row would run into it.
constexpr int kRowPitch = 17;
// The twelfth box starts at 69 + 11 * 21 = 300 and ends at 318, 8 units short of the learn column.
constexpr int kBoxX = 69, kBoxPitch = 21, kBoxW = 18, kBoxH = 12;
// Fixed columns keep write and erase lined up in rows without learning, which show gaps at 326 and
// 428.
constexpr int kLearnX = 326, kWriteX = 360, kEraseX = 394, kLeaveX = 428;

constexpr ControlTemplate kHead[] = {
    {ControlKind::GroupBox, kStatic, "编码", 7, 5, 536, 186},
    {ControlKind::Static, kStatic, "组号：", 17, 22, 26, 8},
    {ControlKind::ComboBox, 1387, "", 45, 20, 130, 200, ui::kVScroll},
    {ControlKind::PushButton, 1817, "测 试", 183, 19, 40, 14},
};

// The cheer and boo switches are shown by the connect reply.
constexpr ControlTemplate kTail[] = {
    {ControlKind::Static, 1681, "喝彩：", 17, 168, 26, 8, ui::kHidden},
    {ControlKind::ComboBox, 1672, "", 45, 166, 50, 60, ui::kHidden},
    {ControlKind::Static, 1682, "倒彩：", 107, 168, 26, 8, ui::kHidden},
    {ControlKind::ComboBox, 1673, "", 135, 166, 50, 60, ui::kHidden},
    {ControlKind::PushButton, 1679, "喝彩倒彩设置", 197, 165, 70, 14},

    {ControlKind::GroupBox, kStatic, "设置", 7, 197, 536, 76},
    {ControlKind::Static, kStatic, "服务灯发起呼叫：", 17, 214, 66, 8},
    {ControlKind::RadioButton, 1407, "仅复位", 87, 213, 46, 10, ui::kGroup},
    {ControlKind::RadioButton, 1408, "复位/呼叫", 137, 213, 60, 10},
    {ControlKind::Static, kStatic, "屏蔽灯光上行码：", 17, 232, 66, 8},
    {ControlKind::RadioButton, 1409, "屏蔽", 87, 231, 40, 10, ui::kGroup},
    {ControlKind::RadioButton, 1410, "开启", 137, 231, 40, 10},
    {ControlKind::Static, kStatic, "屏蔽空调上行码：", 17, 250, 66, 8},
    {ControlKind::RadioButton, 1411, "屏蔽", 87, 249, 40, 10, ui::kGroup},
    {ControlKind::RadioButton, 1412, "开启", 137, 249, 40, 10},
    {ControlKind::Static, kStatic, "升/降调红外码：", 250, 214, 62, 8},
    {ControlKind::RadioButton, 1470, "单码", 316, 213, 40, 10, ui::kGroup},
    {ControlKind::RadioButton, 1471, "多码", 360, 213, 40, 10},
    {ControlKind::PushButton, 1469, "多码设置", 408, 211, 56, 14},
    {ControlKind::Static, kStatic, "功放红外码频率：", 250, 234, 66, 8},
    {ControlKind::Slider, 1061, "", 316, 231, 100, 15},
    {ControlKind::ComboBox, 1530, "", 420, 232, 36, 150, ui::kVScroll},
    {ControlKind::Static, kStatic, "(出厂默认为01)", 460, 234, 62, 8},
};

// Must mirror what BuildControls emits for one row: 17 controls with learning, 15 without.
constexpr size_t CodeRowControlCount(const CodeRow& row) {
    return 1 + row.boxes.size() + (row.learn != kNoButton) + 1 + 1 + (row.leave != kNoButton);
}

// Five rows of 17 and two of 15 give 115.
constexpr size_t CodeRowsControlCount() {
    size_t n = 0;
    for (const CodeRow& row : kCodeRows) n += CodeRowControlCount(row);
    return n;
}

// 4 + 115 + 23 = 142. A count that is too high would leave blank controls at the end of the array
// without any error.
constexpr size_t kControlCount = std::size(kHead) + CodeRowsControlCount() + std::size(kTail);

// The whole template: the head, each code row (label, boxes, buttons), the tail.
constexpr std::array<ControlTemplate, kControlCount> BuildControls() {
    std::array<ControlTemplate, kControlCount> out{};
    size_t n = 0;
    for (const ControlTemplate& c : kHead) out[n++] = c;
    int y = kFirstRowY;
    for (const CodeRow& row : kCodeRows) {
        // The label is 8 high and the box 12, so 2 units down centres it; the buttons are 14 high
        // and start 1 unit up for the same reason.
        out[n++] = {ControlKind::Static, kStatic, row.label, 15, y + 2, 52, 8};
        int x = kBoxX;
        for (int id : row.boxes) {
            out[n++] = {ControlKind::Edit, id, "", x, y, kBoxW, kBoxH};
            x += kBoxPitch;
        }
        if (row.learn != kNoButton) out[n++] = {ControlKind::PushButton, row.learn, "学习", kLearnX, y - 1, 30, 14};
        out[n++] = {ControlKind::PushButton, row.write, "写入", kWriteX, y - 1, 30, 14};
        out[n++] = {ControlKind::PushButton, row.erase, "擦除", kEraseX, y - 1, 30, 14};
        if (row.leave != kNoButton) out[n++] = {ControlKind::PushButton, row.leave, "退出学习", kLeaveX, y - 1, 48, 14};
        y += kRowPitch;
    }
    for (const ControlTemplate& c : kTail) out[n++] = c;
    return out;
}

// Evaluated by the compiler, so a count that is too low stops the build when an index passes the
// end.
constexpr std::array<ControlTemplate, kControlCount> kControls = BuildControls();

}  // namespace

// The template is built on the first call and lives until the program ends, so callers may keep
// the reference.
const ui::DialogTemplate& CentralTabTemplate() {
    static const ui::DialogTemplate t{kCentralTabDialog, 550, 320, "", "宋体", 9, ui::kDsChild, kControls};
    return t;
}

}  // namespace resources

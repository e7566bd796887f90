/*
 * Generates, at compile time, the controls of the modal dialog for the amplifier's multi-code
 * infrared keys and returns them as a shared template. Eleven key rows are kept as data, and
 * BuildControls turns each into a label, four code boxes and three buttons, then adds the two
 * buttons that act on all rows. Row order in the table is the order on screen, from the highest
 * key to the lowest.
 */
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr int kStatic = -1;

// One key row: its label, four code boxes and the buttons "学习", "写入"
// and "擦除". The label of "降调-1:" has always ended in a narrow colon.
struct KeyRow {
    std::string_view label;
    // These ids run on without a gap: box b of row r, both from 0, is 1468 + 4 * r + b, up to
    // 1511. The button ids have no such rule.
    std::array<int, 4> boxes;
    int learn, write, erase;
};

// clang-format off
constexpr KeyRow kKeyRows[] = {
    {"升调+5：", {1468, 1469, 1470, 1471}, 1512, 1002, 1515},
    {"升调+4：", {1472, 1473, 1474, 1475}, 1004, 1014, 1516},
    {"升调+3：", {1476, 1477, 1478, 1479}, 1005, 1015, 1517},
    {"升调+2：", {1480, 1481, 1482, 1483}, 1513, 1016, 1518},
    {"升调+1：", {1484, 1485, 1486, 1487}, 1514, 1017, 1519},
    {"平  调：", {1488, 1489, 1490, 1491}, 1008, 1018, 1520},
    {"降调-1:", {1492, 1493, 1494, 1495}, 1009, 1019, 1029},
    {"降调-2：", {1496, 1497, 1498, 1499}, 1010, 1020, 1030},
    {"降调-3：", {1500, 1501, 1502, 1503}, 1011, 1021, 1521},
    {"降调-4：", {1504, 1505, 1506, 1507}, 1012, 1022, 1522},
    {"降调-5：", {1508, 1509, 1510, 1511}, 1013, 1023, 1523},
};
// clang-format on

// Places: the first row's top and the row pitch, the label, the boxes'
// left edge, pitch and size, and the three button columns.
constexpr int kFirstRowY = 12;
// The eleventh row starts at 12 + 10 * 18 = 192 and its buttons end at 205, before the tail at
// 214. A twelfth row would overlap the tail.
constexpr int kRowPitch = 18;
constexpr int kLabelX = 10, kLabelW = 38;
// The fourth box ends at 50 + 3 * 22 + 18 = 134, 8 units before the learn buttons.
constexpr int kBoxX = 50, kBoxPitch = 22, kBoxW = 18, kBoxH = 12;
constexpr int kLearnX = 142, kWriteX = 176, kEraseX = 210, kButtonW = 30, kButtonH = 14;

constexpr ControlTemplate kTail[] = {
    {ControlKind::PushButton, 1526, "全部写入", 62, 214, 56, 15},
    {ControlKind::PushButton, 1525, "全部擦除", 136, 214, 56, 15},
};

// Label, boxes and buttons. The 4 repeats the size of KeyRow::boxes and must change with it.
constexpr size_t kRowControls = 1 + 4 + 3;
// 11 * 8 + 2 = 90.
constexpr size_t kControlCount = std::size(kKeyRows) * kRowControls + std::size(kTail);

constexpr std::array<ControlTemplate, kControlCount> BuildControls() {
    std::array<ControlTemplate, kControlCount> out{};
    size_t n = 0;
    int y = kFirstRowY;
    for (const KeyRow& row : kKeyRows) {
        // Moved down 2 units to centre text 8 high on boxes 12 high.
        out[n++] = {ControlKind::Static, kStatic, row.label, kLabelX, y + 2, kLabelW, 8};
        int x = kBoxX;
        for (int id : row.boxes) {
            out[n++] = {ControlKind::Edit, id, "", x, y, kBoxW, kBoxH};
            x += kBoxPitch;
        }
        out[n++] = {ControlKind::PushButton, row.learn, "学习", kLearnX, y - 1, kButtonW, kButtonH};
        out[n++] = {ControlKind::PushButton, row.write, "写入", kWriteX, y - 1, kButtonW, kButtonH};
        out[n++] = {ControlKind::PushButton, row.erase, "擦除", kEraseX, y - 1, kButtonW, kButtonH};
        y += kRowPitch;
    }
    for (const ControlTemplate& c : kTail) out[n++] = c;
    return out;
}

// Being constexpr, it makes a row that emits more controls than counted fail to compile; one that
// emits fewer leaves blank controls at the end.
constexpr std::array<ControlTemplate, kControlCount> kControls = BuildControls();

}  // namespace

const ui::DialogTemplate& IrMultiCodeTemplate() {
    static const ui::DialogTemplate t{kIrMultiCodeDialog,
                                      252,
                                      240,
                                      "功放红外多码模式",
                                      "宋体",
                                      9,
                                      ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame,
                                      kControls};
    return t;
}

}  // namespace resources

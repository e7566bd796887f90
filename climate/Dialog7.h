// The amplifier infrared multi-code dialog "功放红外多码模式", opened from
// the central-control tab: the codes of the amplifier's 11 key-change keys,
// learned, written and erased key by key or all at once.
//
// The dialog keeps nothing of its own: every opening starts with empty boxes,
// and the boxes show what the controller reports while it is open.
#pragma once

#include <array>
#include <cstddef>

#include "platform/ui/Dialog.h"

class Dialog7 : public ui::Dialog {
public:
    enum ControlId : int {
        kWriteAllButton = 1526,  // "全部写入"
        kEraseAllButton = 1525,  // "全部擦除"
    };
    // One key row, top to bottom: key r is 0xF1 + r.
    struct KeyRow {
        std::array<int, 4> boxes;
        int learn, write, erase;
    };
    // clang-format off
    static constexpr std::array<KeyRow, 11> kKeyRows{{
        {{1468, 1469, 1470, 1471}, 1512, 1002, 1515},  // "升调+5："
        {{1472, 1473, 1474, 1475}, 1004, 1014, 1516},  // "升调+4："
        {{1476, 1477, 1478, 1479}, 1005, 1015, 1517},  // "升调+3："
        {{1480, 1481, 1482, 1483}, 1513, 1016, 1518},  // "升调+2："
        {{1484, 1485, 1486, 1487}, 1514, 1017, 1519},  // "升调+1："
        {{1488, 1489, 1490, 1491}, 1008, 1018, 1520},  // "平  调："
        {{1492, 1493, 1494, 1495}, 1009, 1019, 1029},  // "降调-1:"
        {{1496, 1497, 1498, 1499}, 1010, 1020, 1030},  // "降调-2："
        {{1500, 1501, 1502, 1503}, 1011, 1021, 1521},  // "降调-3："
        {{1504, 1505, 1506, 1507}, 1012, 1022, 1522},  // "降调-4："
        {{1508, 1509, 1510, 1511}, 1013, 1023, 1523},  // "降调-5："
    }};
    // clang-format on
    static constexpr size_t kKeyRowCount = kKeyRows.size();
    static constexpr int kBoxLimit = 2;

    Dialog7();

    bool OnInitDialog() override;
    bool PreTranslateKey(int key) override;

    // Row r: learn without a question, write the row's boxes without one,
    // erase after "是否删除数据？".
    void OnLearnKey(int row);
    void OnWriteKey(int row);
    void OnEraseKey(int row);
    // All 11 keys in one frame, after a question each.
    void OnWriteAll();
    void OnEraseAll();

private:
    static const Entry<Dialog7> kMessageMap[];
};

extern Dialog7 g_IrMultiCodeDlg;

/*
 * Holds the layout of a voice-mode editor as one constant table and wraps it in a dialog template
 * that is built once and shared. The editor has controls for 20 channels and reaches 200 through
 * ten page buttons, so a slider stands for another channel on each page: the fifth is channel 5 on
 * page 1 and channel 125 on page 7. The table fixes only the opening state, in which the mark of
 * page 1 shows while the other nine marks, the copy message and the progress bar are hidden until
 * code shows them. Positions are regular but control ids are not, so code must map ids explicitly.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// The 20 columns stand 30 units apart: channel n has its label and edit box at x = 12 + 30 * (n -
// 1), and its slider 6 units further in, which centres 14 units within 26. Channel 20 thus runs
// from 582 to 608, inside the group box that ends at 613. Slider ids are not one run: channel 1 is
// 1534, channels 2 to 18 are 1537 to 1553, and channels 19 and 20 are 1558 and 1559. Counting up
// from 1534 would give 1535 for channel 2, which is the edit box of channel 1.
constexpr uint32_t kChannelSlider = ui::kVertical | ui::kTabStop;
// The edit box ids break at other places than the slider ids: 1535 for channel 1, 1564 to 1576 for
// channels 2 to 14, and 1582 to 1587 for channels 15 to 20. No fixed offset leads from a slider to
// its box: it is 1 for channel 1, 27 for channel 2 and 32 for channel 15. Only the number labels
// form a single run, 1720 to 1739. The duration box 1592 shares this style. There is no kNumber in
// it, so the template sets no digits-only rule for these boxes.
constexpr uint32_t kChannelEdit = ui::kTabStop | ui::kBorder;
// The combo boxes with this style are given heights of 60 or 200 units, although the next row
// often starts about 18 units lower. At y 220 a height of 200 reaches 420, past the dialog's own
// 400, so the figure has to be read as room for the opened list and not as the size of the closed
// box. Cutting it down to fit the layout would shorten the list. The table holds no entries for
// the boxes, so they have to be filled at run time.
constexpr uint32_t kList = ui::kVScroll | ui::kTabStop;

// The older voice-mode editor, top to bottom: the 20 channel rows (number,
// slider, value), the ten channel pages with their page labels above and the
// current-page marks below, the step, learning and duration groups side by
// side, then the clear, fill and run group and the copy, backup and load
// group. No caption: the set-up titles the window by its mode. No OK or
// Cancel: Escape and the close box end it.
constexpr ControlTemplate kControls[] = {
    {ControlKind::GroupBox, -1, "通道数据", 7, 4, 606, 138},
    {ControlKind::Static, 1720, "1", 12, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1534, "", 18, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1535, "", 12, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1721, "2", 42, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1537, "", 48, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1564, "", 42, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1722, "3", 72, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1538, "", 78, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1565, "", 72, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1723, "4", 102, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1539, "", 108, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1566, "", 102, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1724, "5", 132, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1540, "", 138, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1567, "", 132, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1725, "6", 162, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1541, "", 168, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1568, "", 162, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1726, "7", 192, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1542, "", 198, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1569, "", 192, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1727, "8", 222, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1543, "", 228, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1570, "", 222, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1728, "9", 252, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1544, "", 258, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1571, "", 252, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1729, "10", 282, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1545, "", 288, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1572, "", 282, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1730, "11", 312, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1546, "", 318, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1573, "", 312, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1731, "12", 342, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1547, "", 348, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1574, "", 342, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1732, "13", 372, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1548, "", 378, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1575, "", 372, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1733, "14", 402, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1549, "", 408, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1576, "", 402, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1734, "15", 432, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1550, "", 438, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1582, "", 432, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1735, "16", 462, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1551, "", 468, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1583, "", 462, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1736, "17", 492, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1552, "", 498, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1584, "", 492, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1737, "18", 522, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1553, "", 528, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1585, "", 522, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1738, "19", 552, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1558, "", 558, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1586, "", 552, 118, 26, 12, kChannelEdit},
    {ControlKind::Static, 1739, "20", 582, 14, 26, 8, ui::kCenter},
    {ControlKind::Slider, 1559, "", 588, 24, 14, 90, kChannelSlider},
    {ControlKind::Edit, 1587, "", 582, 118, 26, 12, kChannelEdit},

    {ControlKind::GroupBox, -1, "通道切换", 7, 146, 606, 58},
    {ControlKind::Static, -1, "Page1", 12, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1001, "通道1-20", 12, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1463, "当前通道1", 12, 186, 56, 8, ui::kCenter},
    {ControlKind::Static, -1, "Page2", 72, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1003, "通道21-40", 72, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1465, "当前通道2", 72, 186, 56, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, -1, "Page3", 132, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1006, "通道41-60", 132, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1596, "当前通道3", 132, 186, 56, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, -1, "Page4", 192, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1007, "通道61-80", 192, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1466, "当前通道4", 192, 186, 56, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, -1, "Page5", 252, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1014, "通道81-100", 252, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1467, "当前通道5", 252, 186, 56, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, -1, "Page6", 312, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1015, "通道101-120", 312, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1468, "当前通道6", 312, 186, 56, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, -1, "Page7", 372, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1016, "通道121-140", 372, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1469, "当前通道7", 372, 186, 56, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, -1, "Page8", 432, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1017, "通道141-160", 432, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1470, "当前通道8", 432, 186, 56, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, -1, "Page9", 492, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1018, "通道161-180", 492, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1471, "当前通道9", 492, 186, 56, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, -1, "Page10", 552, 158, 56, 8, ui::kCenter},
    {ControlKind::PushButton, 1019, "通道181-200", 552, 168, 56, 14, ui::kTabStop},
    {ControlKind::Static, 1472, "当前通道10", 552, 186, 56, 8, ui::kCenter | ui::kHidden},

    {ControlKind::GroupBox, -1, "效果灯设置", 7, 208, 236, 96},
    {ControlKind::Static, -1, "当前步骤：", 14, 222, 44, 8},
    {ControlKind::ComboBox, 1593, "", 60, 220, 44, 200, kList},
    {ControlKind::Static, -1, "总步骤数： ", 120, 222, 44, 8},
    {ControlKind::ComboBox, 1597, "", 166, 220, 44, 200, kList},
    {ControlKind::Static, -1, "(复制当前通道)", 14, 240, 60, 8},
    {ControlKind::PushButton, 1450, "复制上一步", 76, 238, 56, 14, ui::kTabStop},
    {ControlKind::PushButton, 1451, "复制前一步", 136, 238, 56, 14, ui::kTabStop},
    {ControlKind::Static, -1, "(复制所有通道)", 14, 258, 60, 8},
    {ControlKind::PushButton, 1448, "复制上一步", 76, 256, 56, 14, ui::kTabStop},
    {ControlKind::PushButton, 1452, "复制前一步", 136, 256, 56, 14, ui::kTabStop},
    {ControlKind::PushButton, 1445, "效果灯测试", 76, 278, 116, 16, ui::kTabStop},

    {ControlKind::GroupBox, -1, "控台学习", 248, 208, 160, 96},
    {ControlKind::PushButton, 1447, "逐步学习", 254, 220, 46, 14, ui::kTabStop},
    {ControlKind::PushButton, 1449, "批量学习", 304, 220, 46, 14, ui::kTabStop},
    {ControlKind::PushButton, 1707, "退出学习", 354, 220, 46, 14, ui::kTabStop},
    {ControlKind::Static, 1717, "0", 254, 242, 40, 8},
    {ControlKind::Static, -1, "控台通道模式:", 254, 264, 60, 8},
    {ControlKind::ComboBox, 1719, "", 316, 262, 60, 60, kList},

    {ControlKind::GroupBox, -1, "执行时长(毫秒)", 413, 208, 200, 96},
    {ControlKind::Slider, 1098, "", 420, 224, 186, 18, ui::kTabStop | ui::kTickMarks},
    {ControlKind::Edit, 1592, "", 466, 250, 50, 12, kChannelEdit},

    {ControlKind::GroupBox, -1, "功能设置", 7, 308, 236, 86},
    {ControlKind::PushButton, 1520, "清零", 14, 320, 52, 14, ui::kTabStop},
    {ControlKind::PushButton, 1598, "满值", 70, 320, 52, 14, ui::kTabStop},
    {ControlKind::PushButton, 1521, "全部清零", 126, 320, 52, 14, ui::kTabStop},
    {ControlKind::PushButton, 1599, "全部满值", 182, 320, 52, 14, ui::kTabStop},
    {ControlKind::Static, 1662, "执行方式：", 14, 342, 44, 8},
    {ControlKind::RadioButton, 1008, "单步", 60, 341, 36, 10, ui::kGroup | ui::kTabStop},
    {ControlKind::RadioButton, 1009, "全部", 100, 341, 36, 10},
    {ControlKind::RadioButton, 1010, "双步", 140, 341, 36, 10},
    {ControlKind::Static, -1, "运行模式：", 14, 360, 44, 8},
    {ControlKind::ComboBox, 1667, "", 60, 358, 70, 60, kList},
    {ControlKind::Static, 1910, "循环轮数：", 14, 378, 44, 8},
    {ControlKind::ComboBox, 1387, "", 60, 376, 70, 200, kList},

    {ControlKind::GroupBox, -1, "复制", 248, 308, 365, 86},
    {ControlKind::Static, -1, "源声控模式：", 254, 322, 58, 8},
    {ControlKind::ComboBox, 1664, "", 312, 320, 40, 200, kList},
    {ControlKind::Static, -1, "步骤号：", 358, 322, 34, 8},
    {ControlKind::ComboBox, 1100, "", 392, 320, 40, 200, kList},
    {ControlKind::Static, -1, "页码号：", 438, 322, 34, 8},
    {ControlKind::ComboBox, 1663, "", 472, 320, 80, 200, kList},
    {ControlKind::PushButton, 1665, "复制到当前", 556, 318, 52, 14, ui::kTabStop},
    {ControlKind::PushButton, 1890, "备份", 254, 340, 40, 14, ui::kTabStop},
    {ControlKind::Static, 1892, "", 298, 343, 40, 8},
    {ControlKind::PushButton, 1891, "加载", 342, 340, 40, 14, ui::kTabStop},
    {ControlKind::Static, 1810, "正在复制，请稍候…………", 430, 343, 120, 8, ui::kHidden},
    {ControlKind::Progress, 1446, "", 254, 362, 354, 8, ui::kHidden},
};

}  // namespace

// Code behind this dialog has to go by id, because captions repeat: the two step-copy captions
// each appear twice, as 1450 and 1451 for the current channel and as 1448 and 1452 for all
// channels, told apart only by the label to their left. The page ids have gaps as well. The
// buttons are 1001, 1003, 1006, 1007 and 1014 to 1019, the marks 1463, 1465, 1596 and 1466 to
// 1472, so page 3 pairs button 1006 with mark 1596. Of the three radio buttons only 1008 carries
// kGroup and kTabStop, which makes 1008 to 1010 one set.
const ui::DialogTemplate& OldVoiceLightsTemplate() {
    // C++ runs this initialization once, on the first call, even when several threads arrive
    // together. The control table has static storage, so it lasts as long as the template whether
    // its rows are copied or referred to. The size is tied to the table: the rightmost group boxes
    // end at 613 of 620 and the lowest at 394 of 400, so a group that grows to the right or
    // downwards needs a larger dialog.
    static const ui::DialogTemplate t{
        kOldVoiceLightsDialog, 620, 400, "", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame, kControls};
    // The reference stays good until the program shuts down. Callers share one const object, so
    // anything that differs per window, such as the title, belongs on the created window.
    return t;
}

}  // namespace resources

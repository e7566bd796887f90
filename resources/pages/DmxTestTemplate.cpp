/*
 * Lays out the modal DMX test dialog as one flat list of 93 controls and returns it as a shared
 * template. The same twenty slots serve all ten pages, so a page change gives them other channel
 * numbers and values and leaves their places alone. With p for the page and s for the slot, the
 * channel is 20 * (p - 1) + s: slot 5 of page 3 is channel 45, and the last page ends at channel
 * 200. The code that runs the dialog reaches the controls by id, so changing an id here means
 * changing it there too.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// The DMX channel test: one page of 20 DMX channels, the ten page buttons
// with their names above and the marker of the page shown below, and the
// whole page cleared or set full.
constexpr ControlTemplate kControls[] = {
    // Channel slots 1 to 20, left to right: the channel number above, the
    // slider (the top is DMX value 255), the value typed below.
    {ControlKind::Static, 1916, "1", 12, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1534, "", 13, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1535, "", 12, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1917, "2", 39, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1537, "", 40, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1564, "", 39, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1918, "3", 66, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1538, "", 67, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1565, "", 66, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1919, "4", 93, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1539, "", 94, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1566, "", 93, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1920, "5", 120, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1540, "", 121, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1567, "", 120, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1921, "6", 147, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1541, "", 148, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1568, "", 147, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1922, "7", 174, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1542, "", 175, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1569, "", 174, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1923, "8", 201, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1543, "", 202, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1570, "", 201, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1924, "9", 228, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1544, "", 229, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1571, "", 228, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1925, "10", 255, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1545, "", 256, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1572, "", 255, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1926, "11", 282, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1546, "", 283, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1573, "", 282, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1927, "12", 309, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1547, "", 310, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1574, "", 309, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1928, "13", 336, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1548, "", 337, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1575, "", 336, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1929, "14", 363, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1549, "", 364, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1576, "", 363, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1930, "15", 390, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1550, "", 391, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1582, "", 390, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1931, "16", 417, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1551, "", 418, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1583, "", 417, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1932, "17", 444, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1552, "", 445, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1584, "", 444, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1933, "18", 471, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1553, "", 472, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1585, "", 471, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1934, "19", 498, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1558, "", 499, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1586, "", 498, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, 1935, "20", 525, 8, 22, 8, ui::kCenter},
    {ControlKind::Slider, 1559, "", 526, 20, 20, 150, ui::kVertical | ui::kTabStop},
    {ControlKind::Edit, 1587, "", 525, 174, 22, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::GroupBox, 1937, "页码切换", 7, 192, 546, 64},
    {ControlKind::Static, 2001, "Page1", 12, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1001, "通道1-20", 12, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1463, "当前通道", 12, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, 2002, "Page2", 66, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1003, "通道21-40", 66, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1465, "当前通道", 66, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, 2003, "Page3", 120, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1006, "通道41-60", 120, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1596, "当前通道", 120, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, 2004, "Page4", 174, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1007, "通道61-80", 174, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1466, "当前通道", 174, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, 2005, "Page5", 228, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1014, "通道81-100", 228, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1467, "当前通道", 228, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, 2006, "Page6", 282, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1015, "通道101-120", 282, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1468, "当前通道", 282, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, 2007, "Page7", 336, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1016, "通道121-140", 336, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1469, "当前通道", 336, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, 2008, "Page8", 390, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1017, "通道141-160", 390, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1470, "当前通道", 390, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, 2009, "Page9", 444, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1018, "通道161-180", 444, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1471, "当前通道", 444, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::Static, 2010, "Page10", 498, 204, 50, 8, ui::kCenter},
    {ControlKind::PushButton, 1019, "通道181-200", 498, 214, 50, 14, ui::kTabStop},
    {ControlKind::Static, 1472, "当前通道", 498, 234, 50, 8, ui::kCenter | ui::kHidden},
    {ControlKind::PushButton, 1520, "当前清零", 190, 264, 70, 16, ui::kTabStop},
    {ControlKind::PushButton, 1598, "当前满值", 300, 264, 70, 16, ui::kTabStop},
};

}  // namespace

// The ids run in stretches with breaks, so a single base plus the slot number is not enough.
// Number labels are regular, 1916 to 1935. Sliders are 1534 for slot 1, 1537 to 1553 for slots 2
// to 18, then 1558 and 1559. Value boxes are 1535, then 1564 to 1576 for slots 2 to 14 and 1582 to
// 1587 for the rest. Page names are 2000 + p, but the page buttons are 1001, 1003, 1006, 1007 and
// then 1014 to 1019, and the markers are 1463, 1465, 1596 and then 1466 to 1472.
const ui::DialogTemplate& DmxTestTemplate() {
    // Slot s starts at x = 12 + 27 * (s - 1), which puts slot 20 at 525, and page p at 12 + 54 *
    // (p - 1), which puts page 10 at 498. The slider is 2 units narrower than the label and the
    // box, so it sits 1 unit further in. The labels start with the numbers of page 1, yet all ten
    // markers start hidden, the one of page 1 included, so one must be shown when the dialog
    // opens. The number labels have ids because their text depends on the page.
    static const ui::DialogTemplate t{
        kDmxTestDialog, 560, 288, "DMX测试", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame, kControls};
    // The same object is returned on each call, and it stays valid until the program ends. It
    // holds the starting layout and no state of an open dialog: the current page and the channel
    // values live elsewhere. The value boxes are limited to digits by kNumber, but no entry here
    // carries an upper bound, so a typed 999 has to be dealt with where the text is read. Likewise
    // the range of 0 to 255 must be given to each slider by id.
    return t;
}

}  // namespace resources

/*
 * Lays out the scene tab as a child page: a strip with the programming and testing choice, a grid
 * of scene buttons, a row of function scenes and a dimming button. The control table is constant,
 * and the function at the end wraps it in one template shared by its callers. Most of the strip,
 * namely the two brightness buttons, their value and a right-aligned text, starts hidden and
 * appears only when code shows it. Scene numbers, positions and control ids follow three different
 * orders, so a button has to be matched to its scene by a lookup and not by arithmetic on its id.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Used here for the three group boxes alone. The scene labels have real ids so that code can
// change their texts one by one, but those ids do not follow the scene numbers: scene 0 has 1824,
// scene 5 has 1829 and scene 6 has 1833.
constexpr int kStatic = -1;

// The scene tab. Each scene button carries its scene name as a label of its
// own in its right half; the blanks around the captions of scenes 0 to 28
// move the caption into the left half, clear of that label. Each label comes
// right before its button: earlier rows lie above later ones.
constexpr ControlTemplate kControls[] = {
    {ControlKind::RadioButton, 1008, "场景编程", 6, 6, 50, 10, ui::kGroup},
    {ControlKind::RadioButton, 1009, "场景测试", 62, 6, 50, 10},
    {ControlKind::PushButton, 1250, "亮度-", 150, 3, 40, 15, ui::kHidden},
    {ControlKind::Static, 1256, "00", 194, 7, 16, 8, ui::kHidden | ui::kCenter},
    {ControlKind::PushButton, 1251, "亮度+", 214, 3, 40, 15, ui::kHidden},
    {ControlKind::Static, 1442, "", 290, 7, 116, 8, ui::kHidden | ui::kRight},
    {ControlKind::GroupBox, kStatic, "灯光场景", 0, 20, 410, 152},
    {ControlKind::Static, 1824, "开机", 34, 39, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1253, " 场景0        ", 2, 32, 59, 21},
    {ControlKind::Static, 1825, "选秀", 103, 39, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1001, " 场景1        ", 71, 32, 59, 21},
    {ControlKind::Static, 1826, "抒情", 172, 39, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1003, " 场景2        ", 140, 32, 59, 21},
    {ControlKind::Static, 1827, "K歌", 241, 39, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1006, " 场景3        ", 209, 32, 59, 21},
    {ControlKind::Static, 1828, "动感", 310, 39, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1007, " 场景4        ", 278, 32, 59, 21},
    {ControlKind::Static, 1829, "商务", 379, 39, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1014, " 场景5        ", 347, 32, 59, 21},
    {ControlKind::Static, 1833, "明亮", 34, 62, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1015, " 场景6        ", 2, 55, 59, 21},
    {ControlKind::Static, 1836, "慢摇", 103, 62, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1016, " 场景7        ", 71, 55, 59, 21},
    {ControlKind::Static, 1847, "柔和", 172, 62, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1017, " 场景8        ", 140, 55, 59, 21},
    {ControlKind::Static, 1849, "清洁", 241, 62, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1018, " 场景9        ", 209, 55, 59, 21},
    {ControlKind::Static, 1850, "浪漫", 310, 62, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1019, " 场景10        ", 278, 55, 59, 21},
    {ControlKind::Static, 1830, "全关", 379, 62, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1020, " 场景11        ", 347, 55, 59, 21},
    {ControlKind::Static, 1834, "全开", 34, 85, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1021, " 场景12        ", 2, 78, 59, 21},
    {ControlKind::Static, 1837, "开/关", 103, 85, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1022, " 场景13        ", 71, 78, 59, 21},
    {ControlKind::Static, 1843, "吊灯", 172, 85, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1023, " 场景14        ", 140, 78, 59, 21},
    {ControlKind::Static, 1844, "射灯", 241, 85, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1024, " 场景15        ", 209, 78, 59, 21},
    {ControlKind::Static, 1851, "灯带", 310, 85, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1025, " 场景16        ", 278, 78, 59, 21},
    {ControlKind::Static, 1831, "筒灯", 379, 85, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1026, " 场景17        ", 347, 78, 59, 21},
    {ControlKind::Static, 1835, "背景灯", 34, 108, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1027, " 场景18        ", 2, 101, 59, 21},
    {ControlKind::Static, 1838, "茶几灯", 103, 108, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1028, " 场景19        ", 71, 101, 59, 21},
    {ControlKind::Static, 1842, "激光灯", 172, 108, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1031, " 场景20        ", 140, 101, 59, 21},
    {ControlKind::Static, 1848, "迎宾", 241, 108, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1032, " 场景21        ", 209, 101, 59, 21},
    {ControlKind::Static, 1832, "K", 310, 108, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1034, " 场景23        ", 278, 101, 59, 21},
    {ControlKind::Static, 1839, "G", 379, 108, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1035, " 场景24        ", 347, 101, 59, 21},
    {ControlKind::PushButton, 1039, "场景29", 2, 124, 59, 21},
    {ControlKind::PushButton, 1040, "场景30", 71, 124, 59, 21},
    {ControlKind::PushButton, 1046, "场景31", 140, 124, 59, 21},
    {ControlKind::PushButton, 1045, "场景32", 209, 124, 59, 21},
    {ControlKind::PushButton, 1044, "场景33", 278, 124, 59, 21},
    {ControlKind::PushButton, 1043, "场景34", 347, 124, 59, 21},
    {ControlKind::PushButton, 1042, "场景35", 2, 147, 59, 21},
    {ControlKind::PushButton, 1041, "场景36", 71, 147, 59, 21},
    {ControlKind::PushButton, 1048, "模拟模式", 140, 147, 59, 21},
    {ControlKind::GroupBox, kStatic, "功能场景", 0, 174, 342, 36},
    {ControlKind::Static, 1846, "场景22", 57, 190, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1033, " 声控开关        ", 6, 183, 80, 21},
    {ControlKind::Static, 1840, "场景26", 141, 190, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1036, " 渐变开关        ", 90, 183, 80, 21},
    {ControlKind::Static, 1841, "场景27", 225, 190, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1037, " 摇麦场景1        ", 174, 183, 80, 21},
    {ControlKind::Static, 1845, "场景28", 309, 190, 26, 8, ui::kRight},
    {ControlKind::PushButton, 1038, " 摇麦场景2        ", 258, 183, 80, 21},
    {ControlKind::GroupBox, kStatic, "调光设置", 346, 174, 64, 36},
    {ControlKind::PushButton, 1254, "调光设置", 350, 183, 56, 21},
};

}  // namespace

// Button ids change direction along the way. Scene 0 is 1253, scenes 5 to 19 are 1014 to 1028, and
// scenes 29 and 30 are 1039 and 1040, but scenes 31 to 36 run backwards from 1046 to 1041. Scenes
// 22, 26, 27 and 28 sit in the function row, where the roles are swapped: the button caption names
// the function and the label gives the scene number. The grid closes up over them, so scene 23
// follows scene 21 directly, and there is no button for scene 25.
const ui::DialogTemplate& SceneTabTemplate() {
    // Grid columns are 69 units apart and rows 23, with each label 32 units right of and 7 below
    // its button's corner. Scene 8, in the third column of the second row, is at 2 + 2 * 69 = 140
    // and 32 + 23 = 55, its label at 172 and 62. Move both rows of a pair together, or the name
    // leaves its button.
    static const ui::DialogTemplate t{kSceneTabDialog, 560, 330, "", "宋体", 9, ui::kDsChild, kControls};
    return t;
}

}  // namespace resources

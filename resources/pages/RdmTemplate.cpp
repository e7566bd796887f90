/*
 * Describes three related RDM dialogs as constant control tables, each wrapped by its own function
 * in a template that is built on first use and then shared. The fixture page is a child without a
 * caption, meant to sit inside a parent window, while the settings and preview dialogs are framed
 * windows with titles of their own. Control ids are unique only within one table: 1004 is the
 * start address box on the fixture page and the forward/reverse list in the settings. An id
 * therefore means something only together with its dialog.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Marks labels and the group box that code does not address singly. The two UID statics have ids
// of their own, 1017 for the caption and 1019 for the value, which starts out empty.
constexpr int kStatic = -1;

// The RDM fixture dialog: the tree of fixtures by UID on the left, the
// selected fixture's device information on the right, the start address
// with its edit button, and the settings and preview buttons.
constexpr ControlTemplate kRdmControls[] = {
    {ControlKind::TreeView, 1016, "", 7, 7, 140, 246, ui::kBorder | ui::kTabStop},
    {ControlKind::GroupBox, kStatic, "终端设备参数表", 155, 7, 245, 246},
    {ControlKind::Static, 1017, "UID:", 165, 22, 30, 14},
    {ControlKind::Static, 1019, "", 198, 22, 150, 14},
    {ControlKind::Static, kStatic, "RDM协议版本号:", 165, 50, 70, 8},
    {ControlKind::Edit, 1006, "", 240, 48, 100, 14, ui::kTabStop},
    {ControlKind::Static, kStatic, "设备模型ID:", 165, 70, 70, 8},
    {ControlKind::Edit, 1007, "", 240, 68, 100, 14, ui::kTabStop},
    {ControlKind::Static, kStatic, "产品分类:", 165, 90, 70, 8},
    {ControlKind::Edit, 1008, "", 240, 88, 100, 14, ui::kTabStop},
    {ControlKind::Static, kStatic, "软件版本ID:", 165, 110, 70, 8},
    {ControlKind::Edit, 1009, "", 240, 108, 100, 14, ui::kTabStop},
    {ControlKind::Static, kStatic, "设备通道数:", 165, 130, 70, 8},
    {ControlKind::Edit, 1010, "", 240, 128, 100, 14, ui::kTabStop},
    {ControlKind::Static, kStatic, "DMX512特性:", 165, 150, 70, 8},
    {ControlKind::Edit, 1011, "", 240, 148, 100, 14, ui::kTabStop},
    {ControlKind::Static, kStatic, "DMX512起始地址:", 165, 170, 70, 8},
    {ControlKind::Edit, 1004, "0", 240, 168, 100, 14, ui::kTabStop},
    {ControlKind::PushButton, 1018, "编辑", 346, 168, 44, 14, ui::kTabStop},
    {ControlKind::Static, kStatic, "从设备数量:", 165, 190, 70, 8},
    {ControlKind::Edit, 1012, "0", 240, 188, 100, 14, ui::kTabStop},
    {ControlKind::Static, kStatic, "传感器数量:", 165, 210, 70, 8},
    {ControlKind::Edit, 1013, "0", 240, 208, 100, 14, ui::kTabStop},
    {ControlKind::PushButton, 1824, "高级设置", 240, 232, 60, 14, ui::kTabStop},
    {ControlKind::PushButton, 2045, "预览", 310, 232, 60, 14, ui::kTabStop},
};

// The fixture settings: ten drop-down boxes under their labels, the motor
// boxes in the columns of the two axes.
constexpr uint32_t kBox = ui::kDropDown | ui::kVScroll | ui::kTabStop;
// Ids do not follow the rows throughout. The motor boxes lie in two rows of two, with 1007 and
// 1009 under the X axis and 1008 and 1012 under the Y axis, and one label at y 128 serves both
// rows. The channel mode box below them is 1010, so a loop from 1007 to 1010 would take it for a
// motor box and pass over 1012.
constexpr ControlTemplate kRdmLightSetControls[] = {
    {ControlKind::Static, kStatic, "状态:", 14, 16, 56, 8},
    {ControlKind::ComboBox, 2044, "", 74, 14, 88, 60, kBox},
    {ControlKind::Static, kStatic, "工作模式:", 14, 34, 56, 8},
    {ControlKind::ComboBox, 1003, "", 74, 32, 88, 80, kBox},
    {ControlKind::Static, kStatic, "正反转:", 14, 52, 56, 8},
    {ControlKind::ComboBox, 1004, "", 74, 50, 88, 60, kBox},
    {ControlKind::Static, kStatic, "复位形式:", 14, 70, 56, 8},
    {ControlKind::ComboBox, 1005, "", 74, 68, 88, 60, kBox},
    {ControlKind::Static, kStatic, "工厂默认值:", 14, 88, 56, 8},
    {ControlKind::ComboBox, 1006, "", 74, 86, 88, 60, kBox},
    {ControlKind::Static, kStatic, "X轴", 74, 106, 88, 8, ui::kCenter},
    {ControlKind::Static, kStatic, "Y轴", 170, 106, 88, 8, ui::kCenter},
    {ControlKind::Static, kStatic, "电机转动模式:", 14, 128, 56, 8},
    {ControlKind::ComboBox, 1007, "", 74, 118, 88, 60, kBox},
    {ControlKind::ComboBox, 1008, "", 170, 118, 88, 60, kBox},
    {ControlKind::ComboBox, 1009, "", 74, 136, 88, 60, kBox},
    {ControlKind::ComboBox, 1012, "", 170, 136, 88, 60, kBox},
    {ControlKind::Static, kStatic, "通道模式:", 14, 158, 56, 8},
    {ControlKind::ComboBox, 1010, "", 74, 156, 88, 100, kBox},
    {ControlKind::DefPushButton, ui::IDOK, "确定", 126, 182, 50, 14, ui::kGroup | ui::kTabStop},
    {ControlKind::PushButton, ui::IDCANCEL, "取消", 196, 182, 50, 14, ui::kTabStop},
};

// The parameter preview: the list of the database's records and its three
// buttons.
constexpr ControlTemplate kPreviewControls[] = {
    {ControlKind::ListView, 2046, "", 7, 7, 600, 220, ui::kBorder | ui::kTabStop},
    {ControlKind::PushButton, 2048, "读取数据库", 377, 236, 70, 14, ui::kTabStop},
    {ControlKind::PushButton, 2047, "写入到数据库", 457, 236, 70, 14, ui::kTabStop},
    {ControlKind::DefPushButton, ui::IDOK, "返回", 537, 236, 70, 14, ui::kGroup | ui::kTabStop},
};

}  // namespace

const ui::DialogTemplate& RdmTemplate() {
    // Being a child page, it has no OK or Cancel in its table; the parent decides when it goes
    // away.
    static const ui::DialogTemplate t{kRdmDialog, 407, 260, "", "宋体", 9, ui::kDsChild, kRdmControls};
    return t;
}

const ui::DialogTemplate& RdmLightSetTemplate() {
    // OK and Cancel carry the standard ids, so Enter and Escape can reach them in the usual dialog
    // manner.
    static const ui::DialogTemplate t{
        kRdmLightSetDialog,  272, 204, "灯具参数设置", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame,
        kRdmLightSetControls};
    return t;
}

const ui::DialogTemplate& PreviewTemplate() {
    // The only closing button is the default one with IDOK, so a normal return from here does not
    // by itself mean that anything was written to the database.
    static const ui::DialogTemplate t{
        kPreviewDialog,  614, 257, "RDM参数预览", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame,
        kPreviewControls};
    return t;
}

}  // namespace resources

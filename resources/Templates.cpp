#include "resources/Templates.h"

#include <mutex>

#include "platform/ui/Dialog.h"
#include "platform/ui/Template.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;

constexpr std::string_view kFont = "宋体";
constexpr int kPointSize = 9;
constexpr int kStatic = -1;  // controls that nothing addresses

constexpr uint32_t kPopup = ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame;

// The main window: connect controls, configuration and effect-light transfers,
// speed choice, master controls and the tab control of the seven pages.
constexpr ControlTemplate kMainControls[] = {
    {ControlKind::GroupBox, kStatic, "连接", 7, 7, 228, 52},
    {ControlKind::Static, kStatic, "IP地址：", 13, 18, 33, 8},
    {ControlKind::ComboBox, 1472, "", 49, 18, 75, 55},
    {ControlKind::PushButton, 1257, "连接", 129, 18, 32, 14},
    {ControlKind::Static, kStatic, "串口：", 13, 38, 25, 8},
    {ControlKind::ComboBox, 1245, "", 49, 38, 76, 71},
    {ControlKind::PushButton, 1258, "连接", 129, 38, 32, 14},
    {ControlKind::Static, kStatic, "机型：", 169, 19, 25, 8},
    {ControlKind::Static, kStatic, "机型：", 169, 41, 25, 8},
    {ControlKind::Static, 1280, "", 194, 22, 36, 8},
    {ControlKind::Static, 1281, "", 194, 41, 35, 8},
    {ControlKind::RadioButton, 1416, "灯光", 295, 18, 32, 10, ui::kGroup},
    {ControlKind::RadioButton, 1417, "空调", 329, 18, 32, 10},
    {ControlKind::RadioButton, 1418, "中控", 361, 18, 32, 10},
    {ControlKind::RadioButton, 1690, "全部", 395, 18, 32, 10},
    {ControlKind::GroupBox, kStatic, "系统", 234, 7, 195, 52},
    {ControlKind::PushButton, 1414, "加载配置", 239, 17, 50, 14},
    {ControlKind::PushButton, 1415, "备份配置", 239, 39, 50, 14},
    {ControlKind::Progress, 1446, "", 294, 37, 126, 9},
    {ControlKind::Static, 1465, "", 297, 49, 96, 8, ui::kHidden},
    {ControlKind::Static, 1689, "", 418, 49, 15, 8},
    {ControlKind::GroupBox, kStatic, "效果灯", 473, 7, 96, 52},
    {ControlKind::PushButton, 1001, "加载效果灯数据", 487, 17, 63, 14},
    {ControlKind::PushButton, 1003, "备份效果灯数据", 487, 37, 63, 14},
    {ControlKind::GroupBox, kStatic, "速度选择", 428, 7, 46, 52},
    {ControlKind::RadioButton, 1700, "高速", 435, 21, 32, 10, ui::kGroup},
    {ControlKind::RadioButton, 1701, "低速", 435, 41, 32, 10},
    {ControlKind::GroupBox, kStatic, "总控", 15, 59, 561, 33},
    {ControlKind::PushButton, 1907, "全开", 345, 72, 55, 17},
    {ControlKind::PushButton, 1908, "全关", 415, 71, 55, 17},
    {ControlKind::PushButton, 1708, "重启设备(&R)", 485, 71, 55, 17},
    {ControlKind::Tab, 1013, "", 7, 99, 569, 362},
};

constexpr ControlTemplate kAboutControls[] = {
    {ControlKind::Picture, kAboutIconControl, "", 14, 14, 21, 20},
    {ControlKind::Static, kStatic, "Zentra智能控制器管理系统V1.30", 42, 14, 150, 8},
    {ControlKind::Static, kStatic, "智能控制器的编程与测试工具", 42, 26, 150, 8},
    {ControlKind::DefPushButton, ui::IDOK, "确定", 198, 7, 50, 14, ui::kGroup},
};

// The wait boxes: the centred notice above the progress bar of the pages
// read or restored.
constexpr ControlTemplate kTitleControls[] = {
    {ControlKind::Static, 1990, "正在读取灯库数据，请稍候……", 7, 10, 205, 10, ui::kCenter},
    {ControlKind::Progress, 1994, "", 7, 28, 205, 12},
};

constexpr ControlTemplate kGhostTitleControls[] = {
    {ControlKind::Static, 1990, "正在还原灯库数据，请稍候……", 7, 10, 205, 10, ui::kCenter},
    {ControlKind::Progress, 1994, "", 7, 28, 205, 12},
};

// The exit prompt: its question and the two ways out. A caption, no system
// menu.
constexpr ControlTemplate kExitControls[] = {
    {ControlKind::Static, kStatic, "选择以下操作:", 7, 14, 166, 8, ui::kCenter},
    {ControlKind::DefPushButton, ui::IDOK, "退出程序", 20, 40, 60, 14, ui::kGroup | ui::kTabStop},
    {ControlKind::PushButton, ui::IDCANCEL, "最小化到后台", 100, 40, 60, 14, ui::kTabStop},
};

// The test dialog: its button and the data grid (a list with no columns).
constexpr ControlTemplate kTestControls[] = {
    {ControlKind::DefPushButton, ui::IDOK, "确定", 263, 7, 50, 14, ui::kGroup | ui::kTabStop},
    {ControlKind::ListView, 2048, "", 7, 7, 248, 186, ui::kBorder | ui::kTabStop},
};

// The download page: the place of the embedded browser, which keeps its
// size when the window is resized.
constexpr ControlTemplate kDownLoadControls[] = {
    {ControlKind::Browser, 1914, "", 0, 0, 500, 320},
};

// The templates, in dialog-id order. Windows whose controls come with their
// own pages start as empty windows of their final size.
constexpr DialogTemplate kTemplates[] = {
    {kAboutDialog, 255, 55, "智能控制器管理系统", kFont, kPointSize, kPopup, kAboutControls},
    {kMainDialog, 583, 465, "Zentra智能控制器管理系统V1.30", kFont, kPointSize,
     ui::kDsCaption | ui::kDsSysMenu | ui::kDsMinimizeBox, kMainControls},
    {kDownLoadDialog, 500, 320, "下载界面", kFont, kPointSize,
     ui::kDsCaption | ui::kDsSysMenu | ui::kDsMinimizeBox | ui::kDsMaximizeBox | ui::kDsThickFrame, kDownLoadControls},
    {kTitleDialog, 219, 51, "温馨提示:", kFont, kPointSize, kPopup | ui::kDsTopmost, kTitleControls},
    {kGhostTitleDialog, 219, 51, "温馨提示:", kFont, kPointSize, kPopup | ui::kDsTopmost | ui::kDsMinimizeBox,
     kGhostTitleControls},
    {kExitDialog, 180, 70, "退出提示", kFont, kPointSize, ui::kDsCaption | ui::kDsModalFrame, kExitControls},
    {kTestDialog, 320, 200, "Dialog", kFont, kPointSize, kPopup, kTestControls},
};

}  // namespace

void RegisterTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const auto& t : kTemplates) ui::RegisterTemplate(t);
        for (auto page : {SceneTabTemplate,      VoiceProgTemplate,     AirConTabTemplate, CentralTabTemplate,
                          StaticSetTemplate,     DeviceInfoTabTemplate, KovraTemplate,     DmxTestTemplate,
                          LedTestTemplate,       NewAddTemplate,        AirtestTemplate,   InstructTemplate,
                          SceneProgTemplate,     OldSceneProgTemplate,  DimmingTemplate,   SceneLightsTemplate,
                          VoiceLightsTemplate,   ColorLedTemplate,      CheerProgTemplate, IrMultiCodeTemplate,
                          RdmTemplate,           RdmLightSetTemplate,   PreviewTemplate,   OldSceneLightsTemplate,
                          OldVoiceLightsTemplate})
            ui::RegisterTemplate(page());
    });
}

}  // namespace resources

#include "platform/ui/Dialog.h"
#include "resources/MakerSettings.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr int kStatic = -1;

// The about page: the maker, its home page as a link and the download page.
// The link reports no clicks: the mouse over it reaches the page, which
// tells the link by its place.
constexpr ControlTemplate kControls[] = {
    {ControlKind::Picture, kAboutIconControl, "", 40, 30, 21, 20},
    {ControlKind::Static, kStatic, kMakerName, 72, 30, 300, 10},
    {ControlKind::Static, kStatic, kMakerLatinName, 72, 44, 300, 10},
    {ControlKind::Static, kStatic, "公司主页: ", 72, 70, 40, 10},
    {ControlKind::Static, 1902, kHomePageAddress, 112, 70, 160, 10},
    {ControlKind::PushButton, 1913, "资料下载", 72, 96, 60, 16},
};

}  // namespace

const ui::DialogTemplate& KovraTemplate() {
    static const ui::DialogTemplate t{kKovraDialog, 540, 320, "", "宋体", 9, ui::kDsChild, kControls};
    return t;
}

}  // namespace resources

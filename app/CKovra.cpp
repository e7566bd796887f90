#include "app/CKovra.h"

#include "app/CDownLoadDialog.h"
#include "platform/ui/Ui.h"
#include "resources/MakerSettings.h"
#include "resources/ResourceIds.h"

namespace {

// Height 16 pixels at 96 dots per inch.
constexpr int kLinkFontPoints = 12;

}  // namespace

const ui::Dialog::Entry<CKovra> CKovra::kMessageMap[] = {
    {ui::Notify::Clicked, kDownloadButton, &CKovra::OnDownload},
};

CKovra::CKovra() : ui::Dialog(resources::kKovraDialog) { UseMessageMap<CKovra>(kMessageMap); }

const ui::Font& CKovra::LinkFont() {
    // Arial, or a face of the same (Swiss) family where it is not installed.
    static const ui::Font font{"Arial",
                               {"Liberation Sans", "Arimo", "Helvetica", "Nimbus Sans", "DejaVu Sans"},
                               kLinkFontPoints,
                               ui::kFwBold,
                               true,
                               true};
    return font;
}

bool CKovra::OnInitDialog() {
    Item(resources::kAboutIconControl).SetPicture(resources::kMainIcon);
    Item(kHomePageLink).SetFont(LinkFont());
    Item(kHomePageLink).SetTextColor(kLinkColor);
    m_LinkRect = Item(kHomePageLink).PixelRect();
    return true;
}

bool CKovra::InsideLink(ui::Point point) const {
    const ui::Rect& r = m_LinkRect;
    return r.left < point.x && point.x < r.left + r.width && r.top < point.y && point.y < r.top + r.height;
}

void CKovra::OnMouseMove(unsigned keys, ui::Point point) {
    (void)keys;
    if (InsideLink(point)) SetCursor(resources::kHandCursor);
}

void CKovra::OnLButtonDown(unsigned keys, ui::Point point) {
    // The left button alone: no Shift or Ctrl held, no other button.
    if (InsideLink(point) && keys == ui::kMkLButton) ui::OpenUrl(resources::kHomePageAddress);
}

void CKovra::OnDownload() { g_DownLoadDlg.DoModal(); }

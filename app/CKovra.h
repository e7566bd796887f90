// The about page, the last tab of the main window.
#pragma once

#include "platform/ui/Dialog.h"

class CKovra : public ui::Dialog {
public:
    enum ControlId : int {
        kHomePageLink = 1902,  // its text is the address
        kDownloadButton = 1913,
    };

    CKovra();

    bool OnInitDialog() override;

    // The link's font: bold, italic and underlined Arial, 16 pixels high.
    static const ui::Font& LinkFont();
    static constexpr ui::Color kLinkColor{0, 0, 255};

    // The link label's place in the page's client pixels, as the page took it
    // when it was initialised.
    const ui::Rect& LinkRect() const { return m_LinkRect; }

    // --- handlers ----------------------------------------------------------
    void OnMouseMove(unsigned keys, ui::Point point) override;
    void OnLButtonDown(unsigned keys, ui::Point point) override;
    void OnDownload();  // 1913 "资料下载"

private:
    // Strictly inside: the label's one-pixel border line is outside.
    bool InsideLink(ui::Point point) const;

    ui::Rect m_LinkRect;
    static const Entry<CKovra> kMessageMap[];
};

extern CKovra g_KovraDlg;

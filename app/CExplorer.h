// The embedded web browser of the download page (CDownLoadDialog::kBrowser).
// The layer's browser fetches and runs nothing: it shows the address as a
// link and hands it to the desktop's browser.
#pragma once

#include <string_view>

#include "platform/ui/Dialog.h"

class CExplorer {
public:
    // Binds the wrapper to the browser control `id` of `dlg`, as the
    // dialog's data exchange does when its window is created.
    void Attach(const ui::Dialog& dlg, int id);

    // Sends the browser to the address: its link shows it, and the desktop's
    // browser opens it. The result is not examined.
    void Navigate(std::string_view address);

private:
    const ui::Dialog* dlg_ = nullptr;
    int id_ = 0;
};

/*
 * Forwards addresses to a control looked up at each call.
 */
#include "app/CExplorer.h"

void CExplorer::Attach(const ui::Dialog& dlg, int id) {
    // Only the pointer is kept, so the dialog must outlive later Navigate calls.
    dlg_ = &dlg;
    id_ = id;
}

void CExplorer::Navigate(std::string_view address) {
    if (dlg_) dlg_->Item(id_).Navigate(address);
}

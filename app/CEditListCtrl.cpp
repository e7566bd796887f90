#include "app/CEditListCtrl.h"

#include "platform/ui/Ui.h"

void CListCtrlEdit::OnKillFocus() {
    CEditListCtrl* list = &list_;
    // Posted, as the message goes to the list's queue: the focus has
    // settled where it went before the cell is written.
    ui::Post([list] { list->OnEndEdit(); });
}

CEditListCtrl::CEditListCtrl(ui::Dialog& dlg, int listId) : dlg_(dlg), listId_(listId), edit_(*this) {}

void CEditListCtrl::PreTranslateMouse(const ui::MouseMessage& m) {
    if (m.id != listId_ || m.event != ui::MouseEvent::LeftDoubleClick) return;
    const ui::Rect list = List().PixelRect();
    OnLButtonDblClk(m.keys, {m.point.x - list.left, m.point.y - list.top});
}

void CEditListCtrl::OnLButtonDblClk(unsigned keys, ui::Point point) {
    (void)keys;
    const ui::ListCell hit = List().SubItemHitTest(point);
    if (hit.row == -1) return;
    row_ = hit.row;
    col_ = hit.col;
    ShowEditor(true, row_, col_, List().SubItemRect(row_, col_));
}

void CEditListCtrl::ShowEditor(bool show, int row, int col, const ui::Rect& cell) {
    ui::Control editor = Editor();
    // The edit is made once per window, hidden; it draws in the dialog
    // font, which is the system's user-interface font here.
    if (!editor.Exists()) dlg_.CreateControl(ui::ControlKind::Edit, CListCtrlEdit::kId, ui::kBorder | ui::kHidden);
    if (!show) {
        editor.Show(false);
        return;
    }
    editor.SetText(List().ItemText(row, col));
    const ui::Rect list = List().PixelRect();
    editor.MoveWindow({list.left + cell.left, list.top + cell.top, cell.width, cell.height});
    editor.Show(true);
    editor.SetFocus();
    editor.SetCaretToEnd();
}

int CEditListCtrl::OnEndEdit() {
    // An end that comes after the window went, or after the edit was
    // hidden already, has no cell to write.
    ui::Control editor = Editor();
    if (!editor.Visible()) return 0;
    List().SetItemText(row_, col_, editor.Text());
    editor.Show(false);
    return 0;
}

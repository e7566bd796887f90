// A list-view control whose cells are edited in place: a double click on a
// cell puts an edit over it with the cell's text; when the edit loses the
// focus its text goes back into that cell and the edit hides. It binds to a
// list of a dialog, whose hook hands it the list's mouse messages and whose
// message map hands the edit's kill focus to the edit. No page binds one.
#pragma once

#include "platform/ui/Dialog.h"

class CEditListCtrl;

// The in-place edit over a cell: control 101 of the list's dialog.
class CListCtrlEdit {
public:
    static constexpr int kId = 101;

    explicit CListCtrlEdit(CEditListCtrl& list) : list_(list) {}

    // Focus left the edit: the end of editing is posted to the list.
    void OnKillFocus();

private:
    CEditListCtrl& list_;
};

class CEditListCtrl {
public:
    // The message posted to the list when editing ends (WM_USER + 21).
    static constexpr int kEndEditMessage = 1045;

    CEditListCtrl(ui::Dialog& dlg, int listId);

    ui::Control List() const { return dlg_.Item(listId_); }
    ui::Control Editor() const { return dlg_.Item(CListCtrlEdit::kId); }
    CListCtrlEdit& Edit() { return edit_; }
    ui::Dialog& Window() const { return dlg_; }
    int EditRow() const { return row_; }
    int EditColumn() const { return col_; }

    // The dialog's mouse messages (Dialog::PreTranslateMouse): those of the
    // list go to the list's handlers, the point taken into the list's
    // client area.
    void PreTranslateMouse(const ui::MouseMessage& m);
    // A double click at a point of the list's client area: on a cell, the
    // edit goes over it; on no cell nothing happens.
    void OnLButtonDblClk(unsigned keys, ui::Point point);
    // Makes the edit on first use (hidden). Shown: the edit takes the cell's
    // text, lies on `cell` (the list's client pixels), is shown and focused
    // with the caret after the last character. Not shown: it hides.
    void ShowEditor(bool show, int row, int col, const ui::Rect& cell);
    // The end of editing (kEndEditMessage): the edit's text into the cell
    // being edited, and the edit hides.
    int OnEndEdit();

private:
    ui::Dialog& dlg_;
    int listId_;
    CListCtrlEdit edit_;
    int row_ = -1;
    int col_ = -1;
};

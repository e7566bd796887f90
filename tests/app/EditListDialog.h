// A test window (no page of the tool has one) holding a list whose cells are
// edited in place, as CEditListCtrl binds to a dialog's list: the dialog's
// hook hands it the list's mouse, its message map the edit's kill focus.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "app/CEditListCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Template.h"

namespace apptest {

inline constexpr int kEditListDialog = 9201;  // a test template, not the tool's
inline constexpr int kEditList = 1001;

inline constexpr std::array kEditListControls{
    ui::ControlTemplate{ui::ControlKind::ListView, kEditList, "", 7, 7, 226, 100, ui::kBorder | ui::kTabStop},
    ui::ControlTemplate{ui::ControlKind::DefPushButton, ui::IDOK, "确定", 183, 114, 50, 14, ui::kTabStop},
};

inline void RegisterEditListTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        ui::RegisterTemplate({kEditListDialog, 240, 135, "可编辑列表", "宋体", 9,
                              ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame, kEditListControls});
    });
}

class EditListDialog : public ui::Dialog {
public:
    EditListDialog() : ui::Dialog(kEditListDialog) {
        Map(ui::Notify::KillFocus, CListCtrlEdit::kId, [this] { list.Edit().OnKillFocus(); });
    }

    bool OnInitDialog() override {
        ui::Control l = Item(kEditList);
        l.SetGridLines(true);
        l.InsertColumn(0, "序号", 60);
        l.InsertColumn(1, "名称", 140);
        l.InsertColumn(2, "地址", 100);
        const char* const rows[][3] = {{"1", "PAR灯", "1"}, {"2", "摇头灯", "9"}, {"3", "染色灯", "25"}};
        for (const auto& row : rows) {
            const int r = l.InsertItem(-1, row[0]);
            l.SetItemText(r, 1, row[1]);
            l.SetItemText(r, 2, row[2]);
        }
        return true;
    }

    void PreTranslateMouse(const ui::MouseMessage& m) override { list.PreTranslateMouse(m); }

    CEditListCtrl list{*this, kEditList};
};

}  // namespace apptest

// An owner-drawn push button with a red caption. No window of the tool
// makes one; the colour button is what the library editors use.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Draw.h"

class CBt {
public:
    CBt() = default;
    ~CBt();
    CBt(const CBt&) = delete;
    CBt& operator=(const CBt&) = delete;

    // Makes control id of dlg's window this button. It draws the control
    // only where the template makes it owner-drawn: the button does not
    // change the control's style.
    void SubclassDlgItem(int id, ui::Dialog& dlg);

    // The system's push-button frame (pressed while the item is selected)
    // with the caption in red on one line, centred both ways.
    void OnDrawItem(ui::DrawContext& dc, const ui::DrawItem& item);

private:
    ui::Dialog* dlg_ = nullptr;  // nullptr until SubclassDlgItem
    int id_ = 0;
};

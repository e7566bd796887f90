// A push button that draws itself in seven colours its page chooses, so that
// one button of a row can stand out: the library editors' fixture-page
// buttons show the chosen page's caption in red and the others in black.
// Its colours belong to the user-interface thread: the page's handlers set
// them and the view draws with them there.
#pragma once

#include <string_view>

#include "platform/ui/Dialog.h"
#include "platform/ui/Draw.h"

class CColorButton {
public:
    // The colours, in the order SetColors takes them.
    struct Colors {
        ui::Color caption;
        ui::Color face;
        ui::Color disabledFace;
        ui::Color light;
        ui::Color highlight;
        ui::Color shadow;
        ui::Color darkShadow;
        bool operator==(const Colors&) const = default;
    };

    // The default colours, from the system's button colours.
    CColorButton();
    ~CColorButton();
    CColorButton(const CColorButton&) = delete;
    CColorButton& operator=(const CColorButton&) = delete;

    // Makes control id of dlg's window this button (the framework's
    // SubclassDlgItem): from now on the button draws it. Called each time
    // the window is made, as the control starts from its template then.
    void SubclassDlgItem(int id, ui::Dialog& dlg);

    // Stores the colours and, while the button has its control, has it drawn
    // again with them.
    void SetColors(ui::Color caption, ui::Color face, ui::Color disabledFace, ui::Color light, ui::Color highlight,
                   ui::Color shadow, ui::Color darkShadow);
    const Colors& GetColors() const { return colors_; }

    // One paint of the control (the framework's owner-draw call).
    void DrawItem(ui::DrawContext& dc, const ui::DrawItem& item);

private:
    // Edge styles of PaintEdges, combined.
    enum Edge : unsigned {
        kSunken = 0x1,
        kRaised = 0x2,
        kOutline = 0x4,
    };

    void LoadSystemColors();
    // The control turns owner-drawn.
    void PreSubclassWindow();
    void PaintButton(ui::DrawContext& dc, const ui::Rect& r, unsigned state);
    void PaintEdges(ui::DrawContext& dc, const ui::Rect& r, unsigned edges);
    void PaintCaption(ui::DrawContext& dc, const ui::Rect& r, std::string_view caption, ui::Color color);
    ui::Control Item() const { return ui::Control(dlg_, id_); }

    Colors colors_;
    ui::Dialog* dlg_ = nullptr;  // nullptr until SubclassDlgItem
    int id_ = 0;
};

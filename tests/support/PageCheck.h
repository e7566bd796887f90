// Shared checks of the tab pages: a page hosted in the main window's tab
// control, its controls against a transcribed table, and a layout that reads
// as a finished dialog (inside the visible page, nothing overlapping, every
// text fitting its control).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"

namespace pagetest {

struct ControlRow {
    ui::ControlKind kind;
    int id;
    std::string text;
    ui::Rect du;
    uint32_t style = ui::kNone;  // only the flags in kCheckedStyles are compared
};

// The style flags that change what the user sees or how radios group.
constexpr uint32_t kCheckedStyles =
    ui::kHidden | ui::kDisabled | ui::kGroup | ui::kDropDown | ui::kVertical | ui::kTickMarks | ui::kReadOnly;

// Where the main window places a page in its tab control: the page's left
// and top, and how much narrower and lower than the tab control it is (pixels).
struct TabPlace {
    int left, top, widthLess, heightLess;
};

class PageTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Creates `page` as a shown child of a main-window-sized host's tab
    // control, runs `work` on it, and destroys it again.
    void WithPage(ui::Dialog& page, const std::function<void(ui::Dialog& host)>& work);

    ui::test::Driver driver;
};

// The snapshot's controls are exactly `rows`, in order.
void ExpectControls(const ui::WindowSnapshot& snap, std::span<const ControlRow> rows);

// A combo as a dialog's set-up leaves it: how many items, which is chosen
// (-1 none), the first and the last item.
struct ComboRow {
    int id;
    int count;
    int selected;
    std::string first;
    std::string last;
};
void ExpectCombos(const ui::Dialog& dlg, std::span<const ComboRow> rows);

// Texts that code writes into a control later, checked for fit as well.
struct LaterText {
    int id;
    std::string text;
};

// Every control lies inside the part of the page the tab control shows,
// no two controls overlap, group boxes nest, and texts fit.
void ExpectSoundLayout(const ui::Dialog& host, const ui::Dialog& page, const ui::WindowSnapshot& snap, TabPlace place,
                       std::span<const LaterText> laterTexts = {});

}  // namespace pagetest

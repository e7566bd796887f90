// The fixture editor of the global settings tab: one page of the
// controller's fixture library (name, DMX start address, channel count),
// run modally for the row the list has selected (g_FixtureRow).
#pragma once

#include <array>

#include "platform/ui/Dialog.h"

class CNewAddDialog : public ui::Dialog {
public:
    enum ControlId : int {
        kNameEdit = 1951,
        kStartAddressEdit = 1536,
        kChannelCountEdit = 1537,
    };
    static constexpr int kEditLimit = 16;
    static constexpr int kHighestStartAddress = 200;
    static constexpr int kMostChannels = 20;
    // Punctuation keys the editor refuses anywhere in its window.
    static constexpr std::array<int, 9> kRefusedKeys{
        ui::kKeyOemSemicolon,   ui::kKeyOemComma,     ui::kKeyOemPeriod,       ui::kKeyOemSlash, ui::kKeyOemGrave,
        ui::kKeyOemOpenBracket, ui::kKeyOemBackslash, ui::kKeyOemCloseBracket, ui::kKeyOemQuote,
    };

    CNewAddDialog();

    // The three edits from the list row that carries the selection.
    bool OnInitDialog() override;
    bool PreTranslateKey(int key) override;
    // "确定": the page's entry goes to the controller, then the editor closes.
    void OnOK() override;

private:
    void OnStartAddressChange();
    void OnChannelCountChange();

    static const Entry<CNewAddDialog> kMessageMap[];
};

extern CNewAddDialog g_NewAddDlg;

// The air-conditioner instruction pages: the operating instructions of the
// central air-conditioning protocol the controller last reported, a caption
// and a sheet, with page buttons for the manuals of two sheets. Sends
// nothing.
#pragma once

#include <array>
#include <atomic>
#include <string_view>

#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"

class CInstructDialog : public ui::Dialog {
public:
    enum ControlId : int {
        kSheetPicture = 1901,  // disabled: it takes no input
        kPreviousButton = 1900,
        kNextButton = 1899,
    };
    // The page buttons' icons and face colour.
    static constexpr int kNextIcon = resources::kNextPageIcon;
    static constexpr int kPreviousIcon = resources::kPreviousPageIcon;
    static constexpr ui::Color kButtonFace{100, 100, 255};
    // The two sheets of the manuals that have two.
    static constexpr int kFirstSheet = resources::kSheet211;
    static constexpr int kSecondSheet = resources::kSheet212;

    // One protocol's manual; no sheet: the picture is hidden.
    struct Manual {
        std::string_view caption;
        int sheet;  // 0: none
        bool twoPages;
    };
    // By g_AirconTypeIndex, the protocol row; every other index has kReservedManual.
    static constexpr std::array<Manual, 9> kManuals{{
        {"格力手操器Z4835使用说明", kFirstSheet, true},
        {"美的红外使用说明", resources::kSheet203, false},
        {"奥克斯红外使用说明", resources::kSheet204, false},
        {"大金转换器使用说明", 0, false},
        {"格力红外使用说明", resources::kSheet205, false},
        {"海尔红外使用说明", resources::kSheet206, false},
        {"约克红外使用说明", resources::kSheet196, false},
        {"格力XK27使用说明", kFirstSheet, true},
        {"格力Z4535使用说明", kFirstSheet, true},
    }};
    static constexpr Manual kReservedManual{"分体空调预留模式使用说明", 0, false};

    // The manual of a protocol row.
    static const Manual& ManualOf(int typeIndex);

    CInstructDialog();

    bool OnInitDialog() override;
    void OnNextPage();
    void OnPreviousPage();

private:
    static const Entry<CInstructDialog> kMessageMap[];
};

extern CInstructDialog g_InstructDlg;

// 0 while the first sheet of a two-page manual is shown, 1 while the second
// is; 0 each time the dialog opens.
extern std::atomic<int> g_InstructionPage;

// The RDM fixture settings: each of the ten boxes sends its setting to the
// fixture selected last in the RDM fixture dialog as soon as its choice
// changes. The dialog keeps no values and reads nothing back.
#pragma once

#include <array>
#include <string_view>

#include "platform/ui/Dialog.h"

class CRdmLightSetDialog : public ui::Dialog {
public:
    enum : int {
        kStateCombo = 2044,
        kWorkModeCombo = 1003,
        kDisplayCombo = 1004,
        kResetCombo = 1005,
        kFactoryCombo = 1006,
        kPanDirectionCombo = 1007,
        kTiltDirectionCombo = 1008,
        kPanRangeCombo = 1009,
        kTiltRangeCombo = 1012,
        kChannelModeCombo = 1010,
    };
    // The four boxes of the motion byte, from its lowest bits: pan and tilt
    // direction (one bit each), pan and tilt range (two bits each).
    static constexpr std::array<int, 4> kMotionCombos{kPanDirectionCombo, kTiltDirectionCombo, kPanRangeCombo,
                                                      kTiltRangeCombo};
    static constexpr int kFirstChannelMode = 1;
    static constexpr int kLastChannelMode = 100;
    // The pause after a state is sent, before the box shows "开" again.
    static constexpr unsigned kStateReturnMs = 500;

    CRdmLightSetDialog();

    // Fills the boxes and selects the first item of each; sends nothing.
    bool OnInitDialog() override;
    // Enter, wherever the focus is, sends the typed channel mode; it never
    // closes the dialog.
    bool PreTranslateKey(int key) override;

private:
    void OnStateChange();
    void OnWorkModeChange();
    void OnDisplayChange();
    void OnResetChange();
    void OnFactoryChange();
    void OnMotionChange();
    void OnChannelModeChange();
};

extern CRdmLightSetDialog g_RdmLightSetDlg;

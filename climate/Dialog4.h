// The central-control tab: the codes of the 202 central-control commands, the
// cheer and boo switches, and the central-control box's system parameters.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog4 : public ui::Dialog {
public:
    enum ControlId : int {
        kCommandList = 1387,
        kFrequencySlider = 1061,
        kFrequencyList = 1530,
        kCheerList = 1672,
        kBooList = 1673,
    };
    static constexpr int kCommandCount = 202;
    static constexpr int kLowestFrequency = 1;
    static constexpr int kHighestFrequency = 16;

    Dialog4();

    bool OnInitDialog() override;
};

extern Dialog4 g_CentralTabDlg;

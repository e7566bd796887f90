// The main window's controls that only a connected controller enables: the
// transfer choices and buttons, the speed radios and the master switches.
#pragma once

#include "app/CVelmoraDlg.h"

namespace mainwindow_test {

inline constexpr int kLinkControls[] = {
    CVelmoraDlg::kLoadLightsRadio,
    CVelmoraDlg::kLoadAirconRadio,
    CVelmoraDlg::kLoadCentralRadio,
    CVelmoraDlg::kLoadAllRadio,
    CVelmoraDlg::kHighSpeedRadio,
    CVelmoraDlg::kLowSpeedRadio,
    CVelmoraDlg::kLoadConfigButton,
    CVelmoraDlg::kBackupConfigButton,
    CVelmoraDlg::kLoadEffectLightsButton,
    CVelmoraDlg::kBackupEffectLightsButton,
    CVelmoraDlg::kAllOnButton,
    CVelmoraDlg::kAllOffButton,
};

}  // namespace mainwindow_test

// The cheer and boo program editor, opened from the central-control tab:
// modes 7 ("喝彩") and 8 ("倒彩") step by step, with the voice tab's level
// controls under the same ids writing the same record bytes.
#pragma once

#include <array>
#include <atomic>

#include "voice/ProgramEditor.h"

class CCheerProg : public voice::ProgramEditor {
public:
    static constexpr std::array<int, 5> kLedGroupBoxes{2034, 2035, 2036, 2037, 2038};

    enum ControlId : int {
        kModeCombo = 1376,  // item + 7: "喝彩" 7, "倒彩" 8
        kStepCombo = 1375,
        kTotalStepsCombo = 1385,
        kLoopRoundsCombo = 1387,
        kTestButton = 1445,
        kDurationSlider = 1098,
        kDurationEdit = 1807,
        kCopyPreviousButton = 1448,
        kCopyNextButton = 1452,
        kSourceModeCombo = 2042,  // item + 1: "1" to "6", "喝彩", "倒彩"
        kSourceStepCombo = 1003,  // item 0 "全部", item k step k
        kCopyToCurrentButton = 2041,
        kLedPage1Button = 2039,  // "LED1-LED5"
        kLedPage2Button = 2032,  // "LED6-LED10"
        kFullColorLedButton = 2033,
        kEffectLightButton = 1601,  // "效果灯设置"
    };

    // The mode of mode-combo item 0.
    static constexpr int kFirstMode = 7;

    CCheerProg();

    bool OnInitDialog() override;

    void OnLoopRoundsChange();

private:
    static const Entry<CCheerProg> kMessageMap[];
};

extern CCheerProg g_CheerProgDlg;

// Which LEDs the editor's five LED groups show and edit: 0 LED1-LED5, 1
// LED6-LED10. Set by its LED page buttons; 0 again at each opening.
extern std::atomic<int> g_CheerLedPage;

// The voice-control tab: six voice modes of lamp levels, LED colours and durations.
#pragma once

#include <array>
#include <atomic>

#include "voice/ProgramEditor.h"

class CVoiceProg : public voice::ProgramEditor {
public:
    static constexpr std::array<int, 5> kLedGroupBoxes{2027, 2028, 2029, 2030, 2031};

    enum ControlId : int {
        kModeCombo = 1376,
        kStepCombo = 1375,
        kTotalStepsCombo = 1385,
        kRunSingleRadio = 1008,
        kRunDoubleRadio = 1010,
        kRunAllRadio = 1009,
        kTestButton = 1445,
        kDurationSlider = 1805,
        kDurationEdit = 1806,
        kCopyPreviousButton = 2043,
        kCopyNextButton = 2044,
        kSourceModeCombo = 2042,
        kSourceStepCombo = 1003,
        kCopyToCurrentButton = 2041,
        kLedPage1Button = 2032,  // "LED1-LED5"
        kLedPage2Button = 2025,  // "LED6-LED10"
        kFullColorLedButton = 2026,
        kEffectLightVoiceButton = 1601,
    };

    CVoiceProg();

    bool OnInitDialog() override;

    void OnRunSingle();
    void OnRunAll();
    void OnRunDouble();

private:
    static const Entry<CVoiceProg> kMessageMap[];
    void WriteRunStyle(int radio, uint8_t style);
};

extern CVoiceProg g_VoiceProgDlg;

// Which LEDs the tab's five LED groups show and edit: 0 LED1-LED5, 1
// LED6-LED10 (their bytes lie 15 bytes further on). Set by the tab's LED
// page buttons; kept for the whole run.
extern std::atomic<int> g_VoiceLedPage;

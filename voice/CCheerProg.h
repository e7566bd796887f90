// The cheer and boo program editor, opened from the central-control tab:
// modes 7 ("喝彩") and 8 ("倒彩") step by step, with the voice tab's level
// controls under the same ids writing the same record bytes.
#pragma once

#include <array>
#include <atomic>

#include "platform/ui/Dialog.h"
#include "voice/CVoiceProg.h"

class CCheerProg : public ui::Dialog {
public:
    using LevelColumn = CVoiceProg::LevelColumn;
    // The lamp columns "灯1" to "灯12", left to right, and the LED channels:
    // the voice tab's controls and bytes.
    static constexpr std::array<LevelColumn, 12> kLampColumns = CVoiceProg::kLampColumns;
    static constexpr std::array<LevelColumn, 15> kLedChannels = CVoiceProg::kLedChannels;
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
    static constexpr int kLevelSliderMax = CVoiceProg::kLevelSliderMax;
    static constexpr size_t kLevelControls = CVoiceProg::kLevelControls;

    CCheerProg();

    bool OnInitDialog() override;
    // Enter never closes the window; in the duration edit it writes the
    // typed duration with the loop rounds.
    bool PreTranslateKey(int key) override;

    // The level handlers, by index into the lamp columns and LED channels.
    void OnLevelSliderDraw(int index);
    void OnLevelSliderReleased(int index);
    void OnLevelComboChange(int index);
    void OnHoldChange(int index);

    void OnModeChange();
    void OnStepChange();
    void OnTotalStepsChange();
    void OnLoopRoundsChange();
    void OnDurationSliderDraw();
    void OnDurationSliderReleased();
    void OnTest();
    void OnCopyToCurrent();
    void OnCopyPrevious();
    void OnCopyNext();
    void OnLedPage1();
    void OnLedPage2();
    void OnFullColorLed();
    void OnEffectLightSettings();

private:
    static const Entry<CCheerProg> kMessageMap[];
    static const LevelColumn& ColumnOf(int index);
    static size_t ByteOf(int index);
    void WriteLevel(int index, uint8_t level);
    // The mode and step the combos show.
    int ShownMode() const;
    int ShownStep() const;
    void ReadShownStep();
    void Copy(const char* question, int sourceMode, int sourceStep);
};

extern CCheerProg g_CheerProgDlg;

// Which LEDs the editor's five LED groups show and edit: 0 LED1-LED5, 1
// LED6-LED10. Set by its LED page buttons; 0 again at each opening.
extern std::atomic<int> g_CheerLedPage;

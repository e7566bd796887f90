// The voice-control tab: six voice modes of lamp levels, LED colours and durations.
#pragma once

#include <array>
#include <atomic>

#include "platform/ui/Dialog.h"

class CVoiceProg : public ui::Dialog {
public:
    // One level control: the on/hold combo above, the vertical slider and the
    // level combo below, and the byte of the program step record it edits
    // (for the LED channels: while LED1 to LED5 are shown; LED6 to LED10 are
    // 15 bytes further on).
    struct LevelColumn {
        int holdCombo;
        int slider;
        int levelCombo;
        int recordByte;
    };

    // The lamp columns, left to right: 灯9 to 灯12, then 灯1 to 灯8.
    // clang-format off
    static constexpr std::array<LevelColumn, 12> kLampColumns{{
        {1384, 1386, 1602, 19}, {1383, 1062, 1603, 20}, {1382, 1063, 1604, 21},
        {1381, 1064, 1605, 22}, {1380, 1065, 1606, 23}, {1379, 1079, 1607, 24},
        {1377, 1082, 1608, 25}, {1378, 1083, 1609, 26}, {1109, 1084, 1610, 27},
        {1110, 1085, 1611, 28}, {1111, 1086, 1612, 29}, {1112, 1087, 1613, 30},
    }};
    // clang-format on
    // The LED channels: red, green and blue of the groups 2027 to 2031.
    // clang-format off
    static constexpr std::array<LevelColumn, 15> kLedChannels{{
        {1136, 1073, 1614, 31}, {1137, 1077, 1615, 32}, {1138, 1088, 1616, 33},
        {1142, 1089, 1625, 34}, {1143, 1090, 1621, 35}, {1144, 1091, 1617, 36},
        {1145, 1117, 1626, 37}, {1146, 1124, 1622, 38}, {1147, 1125, 1618, 39},
        {1148, 1126, 1627, 40}, {1149, 1127, 1623, 41}, {1150, 1128, 1619, 42},
        {1151, 1129, 1628, 43}, {1152, 1130, 1624, 44}, {1153, 1131, 1620, 45},
    }};
    // clang-format on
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

    // Levels run 0 to 100 in steps of 2; the slider shows 100 - level.
    static constexpr int kLevelSliderMax = 100;
    static constexpr int kDurationMaxMs = 5000;
    static constexpr int kStartDurationMs = 1000;

    // Lamp columns, then LED channels: index i of the level handlers.
    static constexpr size_t kLevelControls = kLampColumns.size() + kLedChannels.size();

    CVoiceProg();

    bool OnInitDialog() override;
    // Enter never reaches the default button; in the duration edit it
    // writes the typed duration.
    bool PreTranslateKey(int key) override;

    // The level handlers, by index into the lamp columns and LED channels.
    void OnLevelSliderDraw(int index);
    void OnLevelSliderReleased(int index);
    void OnLevelComboChange(int index);
    void OnHoldChange(int index);

    void OnModeChange();
    void OnStepChange();
    void OnTotalStepsChange();
    void OnRunSingle();
    void OnRunAll();
    void OnRunDouble();
    void OnDurationSliderDraw();
    void OnDurationSliderReleased();
    void OnTest();
    void OnCopyToCurrent();
    void OnCopyPrevious();
    void OnCopyNext();
    void OnLedPage1();
    void OnLedPage2();
    void OnFullColorLed();
    void OnEffectLightVoice();

private:
    static const Entry<CVoiceProg> kMessageMap[];
    void MapHandlers();
    // The column of level control `index` and the record byte it edits on the
    // LED page shown.
    static const LevelColumn& ColumnOf(int index);
    static size_t ByteOf(int index);
    void WriteLevel(int index, uint8_t level);
    void WriteRunStyle(int radio, uint8_t style);
    void WriteDuration(int ms);
    // The mode and step the combos show.
    int ShownMode() const;
    int ShownStep() const;
    void ReadShownStep();
    void Copy(const char* question, int sourceMode, int sourceStep);
};

extern CVoiceProg g_VoiceProgDlg;

// Which LEDs the tab's five LED groups show and edit: 0 LED1-LED5, 1
// LED6-LED10 (their bytes lie 15 bytes further on). Set by the tab's LED
// page buttons; kept for the whole run.
extern std::atomic<int> g_VoiceLedPage;

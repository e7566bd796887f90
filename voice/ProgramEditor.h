// What the voice-control tab and the cheer and boo editor share: the level
// controls of the program step record under the same ids and bytes, and the
// handlers that differ between the two pages only in the ids and modes their
// ProgramEditorIds name (reads of the step shown, the total, the duration
// and Enter, the test, the copies, the LED pages, "全彩LED" and the
// effect-light button).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "platform/ui/Dialog.h"
#include "platform/ui/Runs.h"
#include "scenes/SceneFrames.h"
#include "voice/ProgramFrames.h"

class LightFunction;

namespace voice {

// The controls and modes one page edits with.
struct ProgramEditorIds {
    ModeRange modes;
    int firstMode;  // the mode of mode-combo item 0
    int modeCombo;
    int stepCombo;
    int totalStepsCombo;
    int durationSlider;
    int durationEdit;
    int loopRoundsCombo;  // 0 on a page without; else Enter writes the rounds with the duration
    int sourceModeCombo;  // item + 1: the source mode of "复制到当前"
    int sourceStepCombo;  // item 0 "全部", item k step k
    std::atomic<int>* ledPage;
    void (LightFunction::*ledCaptions)(int page);
};

class ProgramEditor : public ui::Dialog {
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
    // The LED channels: red, green and blue of the five LED groups.
    // clang-format off
    static constexpr std::array<LevelColumn, 15> kLedChannels{{
        {1136, 1073, 1614, 31}, {1137, 1077, 1615, 32}, {1138, 1088, 1616, 33},
        {1142, 1089, 1625, 34}, {1143, 1090, 1621, 35}, {1144, 1091, 1617, 36},
        {1145, 1117, 1626, 37}, {1146, 1124, 1622, 38}, {1147, 1125, 1618, 39},
        {1148, 1126, 1627, 40}, {1149, 1127, 1623, 41}, {1150, 1128, 1619, 42},
        {1151, 1129, 1628, 43}, {1152, 1130, 1624, 44}, {1153, 1131, 1620, 45},
    }};
    // clang-format on

    // Levels run 0 to 100 in steps of 2; the slider shows 100 - level.
    static constexpr int kLevelSliderMax = 100;
    static constexpr int kStartDurationMs = 1000;
    // Lamp columns, then LED channels: index i of the level handlers.
    static constexpr size_t kLevelControls = kLampColumns.size() + kLedChannels.size();
    // The control ids of one member of every level control, in handler order.
    static constexpr std::array<int, kLevelControls> IdsOf(int LevelColumn::*member) {
        return ui::Concat(ui::IdsOf(kLampColumns, member), ui::IdsOf(kLedChannels, member));
    }

    ProgramEditor(int templateId, const ProgramEditorIds& ids);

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
    void OnDurationSliderDraw();
    void OnDurationSliderReleased();
    void OnTest();
    void OnCopyToCurrent();
    void OnCopyPrevious();
    void OnCopyNext();
    void OnLedPage1();
    void OnLedPage2();
    void OnFullColorLed();
    void OnEffectLight();

protected:
    // The set-up both pages give their level controls and duration: the
    // level items, "开"/"保持" with "开" chosen, the sliders at level 0,
    // lamp columns 7 to 12 disabled, the duration at its start.
    void InitLevelsAndDuration();
    // The mode and step the combos show.
    int ShownMode() const;
    int ShownStep() const;
    void ReadShownStep();
    // The duration's two record bytes, and `extra` with them.
    void WriteDuration(int ms, std::span<const scenes::Patch> extra = {});

private:
    static const LevelColumn& ColumnOf(int index);
    size_t ByteOf(int index) const;
    void WriteLevel(int index, uint8_t level);
    void Copy(const char* question, int sourceMode, int sourceStep);
    // "复制上一步" and "复制下一步": a copy from one step of the shown mode.
    void CopyNeighbour(const char* question, int sourceStep);
    void ShowLedPage(int page);

    ProgramEditorIds m_Ids;
};

}  // namespace voice

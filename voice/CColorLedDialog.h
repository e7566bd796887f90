// The full-colour LED editor of scenes and programs: the mode, speed and
// brightness of the five full-colour LEDs, each with a keep flag, in the
// scene effect record (opened by the scene programming dialog) or the program
// step record (opened by the voice tab and the cheer and boo editor). The
// target flag the opener set says which.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/ui/Dialog.h"
#include "scenes/SceneFrames.h"

class CColorLedDialog : public ui::Dialog {
public:
    // Channel j = 3 (LED - 1) + part (0 mode, 1 speed, 2 brightness) of the
    // five full-colour LEDs.
    // clang-format off
    static constexpr std::array<int, 15> kSliders{1389, 1082, 1083, 1390, 1391, 1392, 1393, 1394, 1395, 1396, 1397, 1398, 1399, 1400, 1401};
    // Item 0 "保持", item 1 "开".
    static constexpr std::array<int, 15> kKeepCombos{1342, 1343, 1344, 1345, 1346, 1347, 1380, 1381, 1382, 1383, 1384, 1385, 1386, 1387, 1388};
    // Items "00" to "FF": the value.
    static constexpr std::array<int, 15> kValueCombos{1672, 1673, 1024, 1674, 1675, 1025, 1676, 1677, 1026, 1678, 1679, 1027, 1680, 1681, 1028};
    // clang-format on
    static constexpr std::array<int, 5> kGroupBoxes{1777, 1778, 1779, 1780, 1781};
    // Sliders run 0 to 255 with the top at 0: value = 255 - position.
    static constexpr int kValueMax = 255;

    CColorLedDialog();

    // The scene target: the scene whose effect record the editor writes and
    // the arrival number its scene programming dialog took when it opened.
    // The scene dialog names it before each opening; the close forgets it.
    void EditSceneEffects(const scenes::Editor& editor);

    bool OnInitDialog() override;
    // Every close (the close box, Esc, Enter) ends the editing of the
    // scene's or the program step's full-colour LEDs: the dispatcher stops
    // showing their values here.
    void OnOK() override;
    void OnCancel() override;
    // Enter closes as OK although the window has no OK button.
    bool PreTranslateKey(int key) override;

    // By channel j.
    void OnHoldChange(int channel);
    void OnValueComboChange(int channel);
    void OnValueSliderDraw(int channel);
    void OnValueSliderReleased(int channel);

private:
    // Writes channel j's keep flag and, when given, its value into the record
    // of the target whose flag is set, and sends it.
    void Write(int channel, std::optional<uint8_t> value);
    void ClearTargets();

    scenes::Editor m_SceneEditor{-1, 0};
};

extern CColorLedDialog g_ColorLedDlg;

// 1 while the editor edits the full-colour LEDs of a voice, cheer or boo
// program step: set by the programs' "全彩LED" buttons, cleared by the close.
extern std::atomic<int> g_ColorLedForProgram;

// The lamp and LED half of the scene programming dialog: the twelve lamp
// slots, the fifteen LED channels of the LED page shown, the global
// controls, the slider mirror and the LED page buttons.
#include <optional>

#include "link/Protocol.h"
#include "presenters/LightFunction.h"
#include "scenes/CSceneProg.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"

namespace {

// Sends the scene record with one byte set, when both are known.
int SendByte(const scenes::Editor& editor, std::optional<size_t> index, std::optional<uint8_t> value,
             bool clear = true) {
    if (!index || !value) return 0;
    const scenes::Patch patch{*index, *value};
    return scenes::SendSceneRecordEdit(editor, {&patch, 1}, {.clear = clear});
}

}  // namespace

void CSceneProg::OnLampModeChange(int slot) {
    const LevelColumn& c = kLampSlots.at(static_cast<size_t>(slot));
    SendByte(m_Editor, scenes::LampModeByte(slot + 1, g_DeviceModel),
             scenes::ModeCodeOfItem(Item(c.modeCombo).CurSel()));
}

void CSceneProg::OnLampLevelReleased(int slot) {
    const LevelColumn& c = kLampSlots.at(static_cast<size_t>(slot));
    SendByte(m_Editor, scenes::LampLevelByte(slot + 1), scenes::LevelOfSliderPos(Item(c.slider).Pos()), c.clear);
}

void CSceneProg::OnLampValueChange(int slot) {
    const LevelColumn& c = kLampSlots.at(static_cast<size_t>(slot));
    SendByte(m_Editor, scenes::LampLevelByte(slot + 1),
             sceneprog::MoveLevelSliderToItem(Item(c.valueCombo), Item(c.slider)));
}

void CSceneProg::OnLedModeChange(int channel) {
    const LevelColumn& c = kLedChannels.at(static_cast<size_t>(channel));
    SendByte(m_Editor, scenes::LedModeByte(channel + 1, g_SceneLedPage),
             scenes::ModeCodeOfItem(Item(c.modeCombo).CurSel()));
}

void CSceneProg::OnLedLevelReleased(int channel) {
    const LevelColumn& c = kLedChannels.at(static_cast<size_t>(channel));
    SendByte(m_Editor, scenes::LedLevelByte(channel + 1, g_SceneLedPage),
             scenes::LevelOfSliderPos(Item(c.slider).Pos()), c.clear);
}

void CSceneProg::OnLedValueChange(int channel) {
    const LevelColumn& c = kLedChannels.at(static_cast<size_t>(channel));
    SendByte(m_Editor, scenes::LedLevelByte(channel + 1, g_SceneLedPage),
             sceneprog::MoveLevelSliderToItem(Item(c.valueCombo), Item(c.slider)));
}

void CSceneProg::OnGlobalBrightnessReleased() {
    SendByte(m_Editor, scenes::kGlobalBrightnessByte,
             scenes::GlobalBrightnessOfPos(Item(kGlobalBrightnessSlider).Pos()));
}

void CSceneProg::OnGlobalBrightnessChange() {
    SendByte(m_Editor, scenes::kGlobalBrightnessByte,
             sceneprog::GlobalBrightnessOfItem(Item(kGlobalBrightnessCombo), Item(kGlobalBrightnessSlider)), false);
}

void CSceneProg::OnSwitchModeFixed() { SendByte(m_Editor, scenes::kSwitchModeByte, scenes::kModeFixed); }
void CSceneProg::OnSwitchModeSwitch() { SendByte(m_Editor, scenes::kSwitchModeByte, scenes::kModeSwitchOrInherit); }
void CSceneProg::OnBrightnessModeFixed() { SendByte(m_Editor, scenes::kBrightnessModeByte, scenes::kModeFixed); }
void CSceneProg::OnBrightnessModeInherit() {
    SendByte(m_Editor, scenes::kBrightnessModeByte, scenes::kModeSwitchOrInherit);
}

void CSceneProg::OnSliderCustomDraw(int index) {
    const size_t i = static_cast<size_t>(index);
    if (i >= kMirroredSliders.size()) return;
    sceneprog::MirrorSlider(Item(kMirroredSliders[i]), Item(kMirrorCombos[i]),
                            i < kInvertedMirrors ? sceneprog::Mirror::Level : sceneprog::Mirror::Half);
}

void CSceneProg::MirrorAllSliders() {
    for (size_t i = 0; i < kMirroredSliders.size(); ++i) OnSliderCustomDraw(static_cast<int>(i));
}

// The page's record is read again: the reply shows the LEDs of the page now
// chosen. The captions and the page change at once; an LED edit before the
// reply writes the new page's bytes.
void CSceneProg::OnLedPage1To5() {
    scenes::RequestSceneRecord(m_Editor.scene);
    g_LightFunction.SetSceneLedCaptions(0);
    g_SceneLedPage = 0;
}

void CSceneProg::OnLedPage6To10() {
    g_LightFunction.SetSceneLedCaptions(1);
    g_SceneLedPage = 1;
    scenes::RequestSceneRecord(m_Editor.scene);
}

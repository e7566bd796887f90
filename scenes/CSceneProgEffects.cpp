// The effect half of the scene programming dialog: the scene effect record
// (gradient, participation masks, bass voice, shake the microphone, effect
// lights), the shake-the-microphone parameters, the gradient test, the copy
// of another scene and the two sub-editors.
#include <optional>

#include "link/ParamFrames.h"
#include "link/Protocol.h"
#include "platform/ui/Ui.h"
#include "scenes/CSceneProg.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "voice/CColorLedDialog.h"

namespace {

using sceneprog::LimitOf;
using sceneprog::LimitOfItem;

constexpr const char* kToggleOn = "开";
constexpr const char* kToggleOff = "关";

// The gradient-mode, bass-voice, shake-mode and effect-mode writes set byte
// [0] only and leave the length byte as it came.
constexpr scenes::WriteHead kKeepLength{.length = false};

int SendEffect(const scenes::Editor& editor, std::span<const scenes::Patch> patches, scenes::WriteHead head = {}) {
    return scenes::SendEffectRecordEdit(editor, patches, head);
}

int SendEffectByte(const scenes::Editor& editor, size_t index, std::optional<uint8_t> value,
                   scenes::WriteHead head = {}) {
    if (!value) return 0;
    const scenes::Patch patch{index, *value};
    return SendEffect(editor, {&patch, 1}, head);
}

}  // namespace

void CSceneProg::OnGradientModeChange() {
    SendEffectByte(m_Editor, scenes::kGradientModeByte,
                   scenes::EffectCodeOfItem(Item(kGradientModeCombo).CurSel(), kGradientModeKeepItem), kKeepLength);
}

void CSceneProg::OnGradientSpeedChange() {
    const int item = Item(kGradientSpeedCombo).CurSel();
    if (item < 0 || item >= Item(kGradientSpeedCombo).Count()) return;
    SendEffectByte(m_Editor, scenes::kGradientSpeedByte, static_cast<uint8_t>(item));
}

void CSceneProg::OnGradientUpperReleased() {
    SendEffectByte(m_Editor, scenes::kGradientUpperByte, LimitOf(Item(kGradientUpperSlider).Pos()));
}

void CSceneProg::OnGradientLowerReleased() {
    SendEffectByte(m_Editor, scenes::kGradientLowerByte, LimitOf(Item(kGradientLowerSlider).Pos()));
}

void CSceneProg::OnGradientUpperChange() {
    SendEffectByte(m_Editor, scenes::kGradientUpperByte,
                   LimitOfItem(Item(kGradientUpperCombo), Item(kGradientUpperSlider)));
}

void CSceneProg::OnGradientLowerChange() {
    SendEffectByte(m_Editor, scenes::kGradientLowerByte,
                   LimitOfItem(Item(kGradientLowerCombo), Item(kGradientLowerSlider)));
}

// The caption says whether the channel takes part; it turns only with the
// bit that went out, so it never shows what the controller was not told.
void CSceneProg::OnGradientLedToggle(int index) {
    const size_t i = static_cast<size_t>(index);
    if (i >= kGradientToggles.size()) return;
    const std::optional<scenes::MaskBit> bit = scenes::GradientMaskBit(static_cast<int>(i % scenes::kLedChannels) + 1,
                                                                       static_cast<int>(i / scenes::kLedChannels));
    if (!bit) return;
    ui::Control toggle = Item(kGradientToggles[i]);
    const bool on = toggle.Text() == kToggleOff;
    const scenes::Patch patch{bit->byte, bit->bit, on ? scenes::Patch::Op::SetBits : scenes::Patch::Op::ClearBits};
    if (SendEffect(m_Editor, {&patch, 1}) != 0) toggle.SetText(on ? kToggleOn : kToggleOff);
}

void CSceneProg::OnGradientTest() { scenes::RequestGradientTest(m_Editor.scene); }

void CSceneProg::OnBassVoiceModeChange() {
    SendEffectByte(m_Editor, scenes::kBassVoiceByte,
                   scenes::EffectCodeOfItem(Item(kBassVoiceCombo).CurSel(), kBassVoiceKeepItem), kKeepLength);
}

void CSceneProg::OnShakeMicModeChange() {
    SendEffectByte(m_Editor, scenes::kShakeMicByte,
                   scenes::EffectCodeOfItem(Item(kShakeMicCombo).CurSel(), kShakeMicKeepItem), kKeepLength);
}

void CSceneProg::OnShakeMicIntervalChange() {
    params::SendShakeMic(Item(kShakeIntervalCombo).CurSel(), params::ShakeMicHold::Unchanged);
}

void CSceneProg::OnShakeMicHoldOn() {
    params::SendShakeMic(Item(kShakeIntervalCombo).CurSel(), params::ShakeMicHold::On);
}

void CSceneProg::OnShakeMicHoldOff() {
    params::SendShakeMic(Item(kShakeIntervalCombo).CurSel(), params::ShakeMicHold::Off);
}

// The library editor has a window for modes 1 to 16 only: "保持" opens
// nothing, as "关" does. The record names the scene being edited.
void CSceneProg::OnEffectLightModeChange() {
    const int item = Item(kEffectModeCombo).CurSel();
    Item(kEffectLibraryButton).Enable(sceneprog::IsLibraryMode(item));
    const std::optional<uint8_t> mode = scenes::EffectCodeOfItem(item, kEffectModeKeepItem);
    if (!mode || !scenes::IsScene(m_Editor.scene)) return;
    const scenes::Patch patches[] = {{scenes::kEffectModeByte, *mode},
                                     {scenes::kSceneByte, static_cast<uint8_t>(m_Editor.scene)}};
    SendEffect(m_Editor, patches, kKeepLength);
}

void CSceneProg::OnEffectLightScene() { sceneprog::OpenSceneLights(Item(kEffectModeCombo).CurSel()); }

void CSceneProg::OnFullColorLed() {
    g_ColorLedForScene = 1;
    g_ColorLedDlg.EditSceneEffects(m_Editor);
    scenes::RequestEffectRecord(m_Editor.scene);
    g_ColorLedDlg.DoModal();
}

void CSceneProg::OnCopyToCurrent() {
    if (ui::MessageBox("确定要复制源场景到当前场景?", "提示", ui::MB_YESNO) != ui::IDYES) return;
    scenes::SendSceneCopy(m_Editor, Item(kCopySourceCombo).CurSel());
}

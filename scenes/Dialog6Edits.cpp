// The handlers of the older scene editor: each patches the older block or
// the switch masks held and sends it back, or sends a frame of its own.
#include <optional>

#include "app/Globals.h"
#include "libraries/Dialog8.h"
#include "libraries/LibraryState.h"
#include "link/ParamFrames.h"
#include "link/Protocol.h"
#include "platform/ui/Ui.h"
#include "scenes/Dialog6.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"

namespace {

using scenes::Patch;

// The captions double as the toggles' state: the click handler reads the text to learn which way
// to turn the bit, so a changed caption must change here too.
constexpr const char* kToggleOn = "开";
constexpr const char* kToggleOff = "关";
// Must agree with the last item that the set-up puts in the speed list.
constexpr int kGradientSpeeds = 10;

// An empty value means the control gave nothing usable; then nothing goes out and 0 comes back.
// The patch is a local that the send sees through a span of one, which is enough as the send uses
// it only during the call.
int SendBlockByte(size_t index, std::optional<uint8_t> value) {
    if (!value) return 0;
    const Patch patch{index, *value};
    return scenes::SendOldBlockEdit({&patch, 1});
}

// The same for the switch masks. An index belongs to one record only, so a byte number of the
// older block must not be passed here, nor one of the masks to SendBlockByte.
int SendSwitchByte(size_t index, std::optional<uint8_t> value) {
    if (!value) return 0;
    const Patch patch{index, *value};
    return scenes::SendSwitchesEdit({&patch, 1});
}

// A full-colour value 0 to 255 is the slider position itself.
std::optional<uint8_t> ColorValueOf(int position) {
    // The test comes before the cast, which would otherwise turn 256 into 0.
    if (position < 0 || position > Dialog6::kColorValueMax) return std::nullopt;
    return static_cast<uint8_t>(position);
}

// A full-colour combo's item i moves its slider to i; the value is read back.
std::optional<uint8_t> MoveColorSliderToItem(ui::Control combo, ui::Control slider) {
    const int item = combo.CurSel();
    // Without a chosen item the slider stays where it is and nothing is sent.
    if (item < 0 || item >= combo.Count()) return std::nullopt;
    slider.SetPos(item);
    return ColorValueOf(slider.Pos());
}

}  // namespace

// --- the older scene block ------------------------------------------------------------

void Dialog6::OnLampModeChange(int lamp) {
    // at() throws for an index outside the array, so a wrong index cannot reach the block. The
    // mode bytes follow one another in lamp order: index 3 writes the fourth.
    const LevelColumn& c = kLampSlots.at(static_cast<size_t>(lamp));
    SendBlockByte(scenes::kOldLampModes + static_cast<size_t>(lamp),
                  scenes::ModeCodeOfItem(Item(c.modeCombo).CurSel()));
}

void Dialog6::OnLampLevelReleased(int lamp) {
    const LevelColumn& c = kLampSlots.at(static_cast<size_t>(lamp));
    // The position goes through LevelOfSliderPos because the slider reads downwards: position 30
    // stands for level 70.
    SendBlockByte(scenes::kOldLampLevels + static_cast<size_t>(lamp), scenes::LevelOfSliderPos(Item(c.slider).Pos()));
}

// Writes the same byte as the slider's release. The choice is passed through the slider so that
// both controls end on one level.
void Dialog6::OnLampValueChange(int lamp) {
    const LevelColumn& c = kLampSlots.at(static_cast<size_t>(lamp));
    SendBlockByte(scenes::kOldLampLevels + static_cast<size_t>(lamp),
                  sceneprog::MoveLevelSliderToItem(Item(c.valueCombo), Item(c.slider)));
}

// The LED handlers mirror the lamp ones, with their own base offsets and kLedChannels as the
// table.
void Dialog6::OnLedModeChange(int channel) {
    const LevelColumn& c = kLedChannels.at(static_cast<size_t>(channel));
    SendBlockByte(scenes::kOldLedModes + static_cast<size_t>(channel),
                  scenes::ModeCodeOfItem(Item(c.modeCombo).CurSel()));
}

void Dialog6::OnLedLevelReleased(int channel) {
    const LevelColumn& c = kLedChannels.at(static_cast<size_t>(channel));
    SendBlockByte(scenes::kOldLedLevels + static_cast<size_t>(channel), scenes::LevelOfSliderPos(Item(c.slider).Pos()));
}

void Dialog6::OnLedValueChange(int channel) {
    const LevelColumn& c = kLedChannels.at(static_cast<size_t>(channel));
    SendBlockByte(scenes::kOldLedLevels + static_cast<size_t>(channel),
                  sceneprog::MoveLevelSliderToItem(Item(c.valueCombo), Item(c.slider)));
}

void Dialog6::OnGlobalBrightnessReleased() {
    // This slider reads straight, position 30 being item 15, "30", in its list, so it needs a
    // conversion other than that of the lamps.
    SendBlockByte(scenes::kOldGlobalBrightnessByte, scenes::GlobalBrightnessOfPos(Item(kGlobalBrightnessSlider).Pos()));
}

void Dialog6::OnGlobalBrightnessChange() {
    SendBlockByte(scenes::kOldGlobalBrightnessByte,
                  sceneprog::GlobalBrightnessOfItem(Item(kGlobalBrightnessCombo), Item(kGlobalBrightnessSlider)));
}

// The two radios of a pair write one byte with different codes. The switch and brightness pairs
// share the codes, so only the byte index tells them apart.
void Dialog6::OnSwitchModeFixed() { SendBlockByte(scenes::kOldSwitchModeByte, scenes::kModeFixed); }
void Dialog6::OnSwitchModeSwitch() { SendBlockByte(scenes::kOldSwitchModeByte, scenes::kModeSwitchOrInherit); }
void Dialog6::OnBrightnessModeFixed() { SendBlockByte(scenes::kOldBrightnessModeByte, scenes::kModeFixed); }
void Dialog6::OnBrightnessModeInherit() { SendBlockByte(scenes::kOldBrightnessModeByte, scenes::kModeSwitchOrInherit); }

void Dialog6::OnSliderCustomDraw(int index) {
    const size_t i = static_cast<size_t>(index);
    if (i >= kMirroredSliders.size()) return;
    // Indexes 0 to 26 are lamps and LEDs, 27 to 29 the global brightness and gradient limits, 30
    // to 32 the full-colour sliders. Position 30 chooses item 35 in the first group, item 15 in
    // the second and item 30 in the third. The tests must stay in rising order.
    const sceneprog::Mirror mirror = i < kLevelMirrors  ? sceneprog::Mirror::Level
                                     : i < kHalfMirrors ? sceneprog::Mirror::Half
                                                        : sceneprog::Mirror::Position;
    sceneprog::MirrorSlider(Item(kMirroredSliders[i]), Item(kMirrorCombos[i]), mirror);
}

// --- the switch masks ------------------------------------------------------------------

// The caption turns only with the bit that went out, so it never shows what
// the controller was not told.
void Dialog6::OnGradientLedToggle(int channel) {
    const size_t i = static_cast<size_t>(channel);
    if (i >= kFirstGradientToggles.size()) return;
    // Mask channels count from 1, the toggles from 0.
    const std::optional<scenes::MaskBit> bit = scenes::GradientMaskBit(channel + 1, 0);
    if (!bit) return;
    ui::Control toggle = Item(kFirstGradientToggles[i]);
    // The caption still shows the state before the click, so a toggle reading "关" is now being
    // turned on.
    const bool on = toggle.Text() == kToggleOff;
    const Patch patch{bit->byte, bit->bit, on ? Patch::Op::SetBits : Patch::Op::ClearBits};
    // 0 means nothing was sent, for instance because no masks are held; the caption then stays and
    // the next click tries the same change again.
    if (scenes::SendSwitchesEdit({&patch, 1}) != 0) toggle.SetText(on ? kToggleOn : kToggleOff);
}

void Dialog6::OnGradientModeChange() {
    // The mode lists differ in length, so each handler passes the keep item that belongs to its
    // own combo.
    SendSwitchByte(scenes::kGradientModeByte,
                   scenes::EffectCodeOfItem(Item(kGradientModeCombo).CurSel(), kGradientModeKeepItem));
}

void Dialog6::OnGradientSpeedChange() {
    const int item = Item(kGradientSpeedCombo).CurSel();
    // The index is the speed itself, 0 to 10; no choice gives a negative index and sends nothing.
    if (item < 0 || item > kGradientSpeeds) return;
    SendSwitchByte(scenes::kGradientSpeedByte, static_cast<uint8_t>(item));
}

void Dialog6::OnGradientUpperReleased() {
    SendSwitchByte(scenes::kGradientUpperByte, sceneprog::LimitOf(Item(kGradientUpperSlider).Pos()));
}

void Dialog6::OnGradientLowerReleased() {
    SendSwitchByte(scenes::kGradientLowerByte, sceneprog::LimitOf(Item(kGradientLowerSlider).Pos()));
}

void Dialog6::OnGradientUpperChange() {
    SendSwitchByte(scenes::kGradientUpperByte,
                   sceneprog::LimitOfItem(Item(kGradientUpperCombo), Item(kGradientUpperSlider)));
}

void Dialog6::OnGradientLowerChange() {
    SendSwitchByte(scenes::kGradientLowerByte,
                   sceneprog::LimitOfItem(Item(kGradientLowerCombo), Item(kGradientLowerSlider)));
}

// Position 0 is "不控"; position p the mode p - 1, which the controller then sets.
void Dialog6::OnColorModeReleased() {
    const int p = Item(kColorModeSlider).Pos();
    if (p < 0 || p > kColorModeSliderMax) return;
    // Both bytes go in one frame, so the mode and whether it applies cannot drift apart. Position
    // 1 sends mode 0 and position 256 mode 255. Position 0 also wraps to 255, so only the control
    // byte tells "不控" from mode "FF".
    const Patch patches[] = {{scenes::kSwitchColorModeByte, static_cast<uint8_t>(p - 1)},
                             {scenes::kSwitchColorControlByte, p == 0 ? scenes::kKeep : scenes::kColorLedApplies}};
    scenes::SendSwitchesEdit(patches);
}

void Dialog6::OnColorModeChange() {
    const int item = Item(kColorModeCombo).CurSel();
    // The list has one item for each slider position, 0 to 256, so the index can be set as the
    // position and the release handler does the rest.
    if (item < 0 || item > kColorModeSliderMax) return;
    Item(kColorModeSlider).SetPos(item);
    OnColorModeReleased();
}

void Dialog6::OnColorSpeedReleased() {
    SendSwitchByte(scenes::kSwitchColorSpeedByte, ColorValueOf(Item(kColorSpeedSlider).Pos()));
}

void Dialog6::OnColorSpeedChange() {
    SendSwitchByte(scenes::kSwitchColorSpeedByte,
                   MoveColorSliderToItem(Item(kColorSpeedCombo), Item(kColorSpeedSlider)));
}

void Dialog6::OnColorBrightnessReleased() {
    SendSwitchByte(scenes::kSwitchColorBrightnessByte, ColorValueOf(Item(kColorBrightnessSlider).Pos()));
}

void Dialog6::OnColorBrightnessChange() {
    SendSwitchByte(scenes::kSwitchColorBrightnessByte,
                   MoveColorSliderToItem(Item(kColorBrightnessCombo), Item(kColorBrightnessSlider)));
}

void Dialog6::OnBassVoiceModeChange() {
    SendSwitchByte(scenes::kBassVoiceByte,
                   scenes::EffectCodeOfItem(Item(kBassVoiceCombo).CurSel(), kBassVoiceKeepItem));
}

void Dialog6::OnShakeMicModeChange() {
    SendSwitchByte(scenes::kShakeMicByte, scenes::EffectCodeOfItem(Item(kShakeMicCombo).CurSel(), kShakeMicKeepItem));
}

// The masks go out for the scene of the older block held, whatever request
// went last; "效果灯场景设置" is for modes 1 to 16 only.
void Dialog6::OnEffectLightModeChange() {
    const int item = Item(kEffectModeCombo).CurSel();
    // The button follows the choice even when no frame goes out, since opening the editor needs
    // only the mode.
    Item(kEffectLibraryButton).Enable(sceneprog::IsLibraryMode(item));
    const std::optional<uint8_t> mode = scenes::EffectCodeOfItem(item, kEffectModeKeepItem);
    if (mode) scenes::SendSwitchesEffectMode(*mode);
}

// --- the other frames --------------------------------------------------------------------

void Dialog6::OnGradientTest() {
    // The scene comes from the older block held, the one the edits go to, and not from the
    // window's title; without a block no test is asked for.
    const std::optional<int> scene = scenes::HeldOldBlockScene();
    if (scene) scenes::RequestGradientTest(*scene);
}

void Dialog6::OnCopyToCurrent() {
    if (ui::MessageBox("确定要复制源场景到当前场景?", "提示", ui::MB_YESNO) != ui::IDYES) return;
    // The item index is passed as the source scene's number; a value that is not a scene is
    // refused by the request.
    scenes::RequestOldSceneCopy(Item(kCopySourceCombo).CurSel());
}

void Dialog6::OnShakeMicIntervalChange() {
    // The interval and the hold share one call: a new interval leaves the hold unchanged, while
    // either hold radio sends the chosen interval again along with it.
    params::SendShakeMic(Item(kShakeIntervalCombo).CurSel(), params::ShakeMicHold::Unchanged);
}

void Dialog6::OnShakeMicHoldOn() { params::SendShakeMic(Item(kShakeIntervalCombo).CurSel(), params::ShakeMicHold::On); }

void Dialog6::OnShakeMicHoldOff() {
    params::SendShakeMic(Item(kShakeIntervalCombo).CurSel(), params::ShakeMicHold::Off);
}

namespace {

// What the opening of the older scene-mode editor on `mode` (1 to 16) does
// before its window runs: the watch thread selects the mode's first page a
// moment later (g_PendingRequest 3000), the request buffer's scene byte is
// cleared, and on the network link the page select goes out at once.
void PrepareOlderModeEditor(int mode) {
    g_PendingRequest = PENDING_OLD_PAGE_SELECT;
    {
        // The request buffer is shared, so the byte is cleared under the lock. The block ends
        // before the page request below, which writes to the same buffer through the send path.
        const auto lock = LockFrames();
        g_RequestFrame[scenes::kSceneByte] = 0;
    }
    // Pages count from 0: mode 1 asks for 0 and mode 16 for 15.
    if (g_NetworkMode == 1) scenes::RequestOldSceneModePage(mode - 1);
}

}  // namespace

void scenes::OpenOldSceneLights(int mode) {
    // The mode first: the watch thread's delayed select reads it.
    g_OldSceneLightsDlg.SetMode(mode);
    // All of this state must be in place before DoModal, which returns only when the editor
    // closes.
    g_OldSceneLightsCopy = 0;
    PrepareOlderModeEditor(mode);
    g_OldSceneLightsDlg.DoModal();
}

void Dialog6::OnEffectLightScene() {
    const int item = Item(kEffectModeCombo).CurSel();
    // Tested again at the click, so that an item without an editor of its own opens none.
    if (!sceneprog::IsLibraryMode(item)) return;
    if (g_LegacyFrameSelector == kLegacyFrameSelectorOlder)
        scenes::OpenOldSceneLights(item);
    else
        sceneprog::OpenSceneLights(item);
}

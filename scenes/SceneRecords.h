// The two records every scene of the controller is kept as.
//
// The scene record (95 bytes, FA/FD 5F 31/32) carries the lamp and LED
// modes and levels, the switch and brightness modes and the global
// brightness; the scene effect record (54 bytes, FA/FD 36 33/34) the LED
// gradient, bass-voice, shake-the-microphone and effect-light settings, the
// gradient masks and the five full-colour LEDs. The tool keeps no model of
// its own: the last record received lies in its frame buffer, and every edit
// patches a few bytes of it there and sends the whole record back
// (scenes/SceneFrames.h), once link/HeldRecords.h says the buffer holds a
// record of the scene being edited.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace scenes {

// --- numbers ------------------------------------------------------------------
inline constexpr int kLastScene = 36;
// The record of scene 25 holds the adjustable flags and lower dimming limits
// of lamp slots 1 to 4; scene 25 has no button and is never recalled.
inline constexpr uint8_t kDimmingScene = 0x19;
// The record of scene 26 holds the upper dimming limits beside its scene use.
inline constexpr uint8_t kUpperLimitScene = 0x1A;
constexpr bool IsScene(int n) { return n >= 0 && n <= kLastScene; }
// A scene the tab's buttons recall or program: every scene but 25.
constexpr bool IsButtonScene(int n) { return IsScene(n) && n != kDimmingScene; }

// --- scene record -----------------------------------------------------------------
inline constexpr size_t kSceneRecordSize = 95;
inline constexpr uint8_t kSceneRecordLength = 0x5F;
inline constexpr size_t kSceneByte = 4;
inline constexpr size_t kSwitchModeByte = 5;      // 1 "固定", 0 "开关"
inline constexpr size_t kBrightnessModeByte = 6;  // 1 "固定", 0 "继承"
// The values of both mode bytes, in the new record and in the old block.
inline constexpr uint8_t kModeFixed = 1;            // "固定"
inline constexpr uint8_t kModeSwitchOrInherit = 0;  // "开关", "继承"
inline constexpr size_t kGlobalBrightnessByte = 7;
inline constexpr size_t kLampModes = 8;    // [8..19], slot k at [7 + k] where not shifted (LampModeByte)
inline constexpr size_t kLampLevels = 20;  // [20..31], slot k at [19 + k] on every model
inline constexpr size_t kLedModes = 32;    // [32..46] LED1-LED5, [47..61] LED6-LED10
inline constexpr size_t kLedLevels = 62;   // [62..76] LED1-LED5, [77..91] LED6-LED10
inline constexpr int kLampSlots = 12;
inline constexpr int kLedChannels = 15;  // per group of five LEDs: LED n colour c is 3(n - 1) + c

// Mode codes of lamps and LED channels: the item of a mode combo plus 10.
inline constexpr uint8_t kModeOn = 10;    // "开"
inline constexpr uint8_t kModeOff = 11;   // "关"
inline constexpr uint8_t kModeKeep = 12;  // "保持"
// In the scene-25 and scene-26 records the same codes say whether a slot is
// adjustable: 10 "可调", 11 "不可调".

// --- scene effect record -------------------------------------------------------------
inline constexpr size_t kEffectRecordSize = 54;
inline constexpr uint8_t kEffectRecordLength = 0x36;
inline constexpr size_t kEffectModeByte = 5;      // 0 "关", 1 to 16, kKeep
inline constexpr size_t kFirstMask = 7;           // [7], [8]: LED1-LED5
inline constexpr size_t kGradientSpeedByte = 9;   // 0 to 10
inline constexpr size_t kGradientModeByte = 10;   // 0 "关", 1 to 10, kKeep
inline constexpr size_t kGradientUpperByte = 11;  // 0 to 100, the slider position itself
inline constexpr size_t kGradientLowerByte = 12;
inline constexpr size_t kBassVoiceByte = 13;   // 0 "关", 1 to 6, kKeep
inline constexpr size_t kShakeMicByte = 14;    // 0 "关", 1 "摇麦1", 2 "摇麦2", kKeep
inline constexpr size_t kSecondMask = 19;      // [19], [20]: LED6-LED10
inline constexpr size_t kColorLedValues = 21;  // [21..35]
inline constexpr size_t kColorLedFlags = 36;   // [36..50]: 1 the value applies, kKeep
inline constexpr int kColorLeds = 5;
inline constexpr int kColorLedParts = 3;  // mode, speed, brightness
// "保持" wherever a setting of the effect record can be kept.
inline constexpr uint8_t kKeep = 0xAC;
inline constexpr uint8_t kColorLedApplies = 1;
inline constexpr int kLastEffectMode = 16;

// --- the older scene editor's frames ---------------------------------------------
// The older scene block (64 bytes, FA/FD 40 C1/C2): lamp n (1 to 12) has its
// mode at [4 + n] and its level at [31 + n], LED channel c (1 to 15) its mode
// at [16 + c] and its level at [43 + c]; the switch and brightness modes and
// the global brightness follow; [62] is carried as it came. Scenes 25 and 26
// keep the adjustable flags at [5..8] and the limits at [32..35].
inline constexpr size_t kOldBlockSize = 64;
inline constexpr size_t kOldLampModes = 5;
inline constexpr size_t kOldChannelModes = 5;  // [5..31]: the 12 lamps, then the 15 LED channels
inline constexpr size_t kOldLedModes = 17;
inline constexpr size_t kOldLampLevels = 32;
inline constexpr size_t kOldLimits = 32;  // [32..35] in the blocks of scenes 25 and 26
inline constexpr size_t kOldLedLevels = 44;
inline constexpr size_t kOldSwitchModeByte = 59;
inline constexpr size_t kOldBrightnessModeByte = 60;
inline constexpr size_t kOldGlobalBrightnessByte = 61;
// The switch masks (20 bytes, FA/FD 14 C8/CA): [4] to [14] as in the scene
// effect record (kEffectModeByte ... kShakeMicByte, the first mask at [7]),
// then the full-colour LED's mode, speed and brightness and whether the
// controller sets them (kColorLedApplies or kKeep).
inline constexpr size_t kSwitchesSize = 20;
inline constexpr size_t kSwitchColorModeByte = 15;
inline constexpr size_t kSwitchColorSpeedByte = 16;
inline constexpr size_t kSwitchColorBrightnessByte = 17;
inline constexpr size_t kSwitchColorControlByte = 18;

// --- encodings --------------------------------------------------------------------
// Level 0 (dark) to 100 (full) from a level slider, whose top is position 0:
// RoundDownEven(100 - position). Nothing for a position outside 0 to 100.
std::optional<uint8_t> LevelOfSliderPos(int position);
// Item i of a level combo ("0", "2", ... "100") is level 2i.
std::optional<uint8_t> LevelOfComboItem(int item);
// The global brightness slider is not inverted: RoundDownEven(position).
std::optional<uint8_t> GlobalBrightnessOfPos(int position);
// Item 0 "开", 1 "关", 2 "保持" of a mode combo: 10, 11, 12.
std::optional<uint8_t> ModeCodeOfItem(int item);
// An effect combo whose last item `keepItem` is "保持": items 0 to keepItem
// - 1 are their own value, keepItem is kKeep.
std::optional<uint8_t> EffectCodeOfItem(int item, int keepItem);

// --- where a control's byte lies -------------------------------------------------------
// The mode byte of lamp slot 1 to 12. On the models that shift them
// (models::ShiftedLampModes) the lamps labelled "灯1" to "灯8" (slots 3 to
// 10) keep their modes two bytes lower, at [8] to [15], and slots 1, 2, 11
// and 12 move to [16] to [19]; other models as the record order. Nothing for
// another slot.
std::optional<size_t> LampModeByte(int slot, uint8_t model);
// The level byte of lamp slot 1 to 12: [19 + slot] whatever the model.
std::optional<size_t> LampLevelByte(int slot);
// LED channel 1 to 15 of the page shown (0 LED1-LED5, any other LED6-LED10).
std::optional<size_t> LedModeByte(int channel, int ledPage);
std::optional<size_t> LedLevelByte(int channel, int ledPage);

// A gradient participation bit: channel c of a group is bit 0x80 >>
// ((c - 1) mod 8) of byte first + (c - 1) div 8, so channels 9 to 15 use
// 0x80 down to 0x02 of the second byte and its bit 0x01 is never a channel.
struct MaskBit {
    size_t byte;
    uint8_t bit;
    bool operator==(const MaskBit&) const = default;
};
// Group 0 LED1-LED5 ([7], [8]), any other group LED6-LED10 ([19], [20]).
std::optional<MaskBit> GradientMaskBit(int channel, int group);

// Value and flag of part 0 mode, 1 speed, 2 brightness of full-colour LED 1
// to 5: [21 + 3(led - 1) + part] and [36 + 3(led - 1) + part].
std::optional<size_t> ColorLedValueByte(int led, int part);
std::optional<size_t> ColorLedFlagByte(int led, int part);

}  // namespace scenes

// --- globals shared with the dispatcher and the editors ---------------------------------
// Byte [4] of the last scene record reply; the scene dialog's copy names it
// as its target. Written by the dispatcher.
extern std::atomic<int> g_CurrentSceneNumber;

// 0 programming mode, 1 test mode: written by the scene tab's two radios only.
extern std::atomic<int> g_SceneTestMode;
// Which LEDs the scene dialog's five LED groups show: 0 LED1-LED5, any other
// value LED6-LED10. Set by the dialog's LED page buttons.
extern std::atomic<int> g_SceneLedPage;
// 1 while the full-colour LED editor edits the scene effect record.
extern std::atomic<int> g_ColorLedForScene;
// The older editors' copy sequences: 1 to 4 the older voice library copy,
// 10 the older scene copy.
extern std::atomic<int> g_LearnState;
inline constexpr int LEARN_OLD_SCENE_COPY = 10;
// The source scene of the last older scene copy asked for (byte [4] of the
// 0xC4 request): the copy chain reads that scene's switch masks. Written by
// the request's sender.
extern std::atomic<int> g_OldSceneCopySource;
// Nothing in the controller's replies or the tool's pages writes it; at
// kLegacyFrameSelectorOlder the older scene editor's effect-light button opens
// the older scene-mode editor instead of the library editor.
extern std::atomic<int> g_LegacyFrameSelector;
inline constexpr int kLegacyFrameSelectorOlder = 0xFF;

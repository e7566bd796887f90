/*
 * Turns control readings into the values a scene record carries, and lamp slots, LED channels and
 * colour LED parts into the byte or mask bit that holds them. The conversions and lookups keep no
 * state: an out-of-range position, item, slot, channel or part gives nothing, so a caller must
 * test the result before patching a record. Slots, channels and LEDs count from 1, while combo
 * items, parts and record offsets count from 0. The page and group are passed in, not read from
 * the shared atomics defined here.
 */
#include "scenes/SceneRecords.h"

#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "link/StringControl.h"

std::atomic<int> g_CurrentSceneNumber{0};
std::atomic<int> g_SceneTestMode{0};
std::atomic<int> g_SceneLedPage{0};
std::atomic<int> g_ColorLedForScene{0};
std::atomic<int> g_LearnState{0};
std::atomic<int> g_OldSceneCopySource{0};
std::atomic<int> g_LegacyFrameSelector{0};

namespace scenes {

namespace {

constexpr int kTopPosition = 0;
constexpr int kBottomPosition = 100;
constexpr int kLevelComboItems = 51;  // "0", "2", ... "100"
constexpr int kModeItems = 3;         // "开", "关", "保持"
constexpr uint8_t kFirstMaskBit = 0x80;
constexpr int kMaskBitsPerByte = 8;

// The record bytes of lamp slots 1 to 12 on the models that keep "灯1" to
// "灯8" at [8] to [15] (models::ShiftedLampModes).
constexpr std::array<size_t, kLampSlots> kShiftedLampModes{16, 17, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19};

constexpr bool IsSlot(int slot) { return slot >= 1 && slot <= kLampSlots; }
constexpr bool IsChannel(int channel) { return channel >= 1 && channel <= kLedChannels; }
constexpr bool IsColorLedPart(int led, int part) {
    return led >= 1 && led <= kColorLeds && part >= 0 && part < kColorLedParts;
}

// Both callers first limit the value to 0 to 100, so narrowing it to a byte loses nothing.
uint8_t RoundDownEven(int value) { return static_cast<uint8_t>(StringControl().RoundDownEven(value)); }

}  // namespace

std::optional<uint8_t> LevelOfSliderPos(int position) {
    if (position < kTopPosition || position > kBottomPosition) return std::nullopt;
    return RoundDownEven(kBottomPosition - position);
}

std::optional<uint8_t> LevelOfComboItem(int item) {
    if (item < 0 || item >= kLevelComboItems) return std::nullopt;
    return static_cast<uint8_t>(2 * item);
}

std::optional<uint8_t> GlobalBrightnessOfPos(int position) {
    if (position < kTopPosition || position > kBottomPosition) return std::nullopt;
    return RoundDownEven(position);
}

std::optional<uint8_t> ModeCodeOfItem(int item) {
    if (item < 0 || item >= kModeItems) return std::nullopt;
    return static_cast<uint8_t>(kModeOn + item);
}

std::optional<uint8_t> EffectCodeOfItem(int item, int keepItem) {
    // A keepItem of kKeep or more is refused because an ordinary item could then equal the "保持"
    // code or outgrow a byte. With keepItem 17, item 16 gives 16 and item 17 gives 0xAC.
    if (item < 0 || item > keepItem || keepItem >= kKeep) return std::nullopt;
    return item == keepItem ? kKeep : static_cast<uint8_t>(item);
}

std::optional<size_t> LampModeByte(int slot, uint8_t model) {
    if (!IsSlot(slot)) return std::nullopt;
    // Slot 3 gives [8] on a shifted model and [10] on the others.
    if (models::ShiftedLampModes(model)) return kShiftedLampModes[static_cast<size_t>(slot - 1)];
    return kLampModes + static_cast<size_t>(slot - 1);
}

std::optional<size_t> LampLevelByte(int slot) {
    if (!IsSlot(slot)) return std::nullopt;
    return kLampLevels + static_cast<size_t>(slot - 1);
}

std::optional<size_t> LedModeByte(int channel, int ledPage) {
    if (!IsChannel(channel)) return std::nullopt;
    // The second page's modes follow the first page's 15, so its channel 1 is at 32 + 15 + 0 = 47.
    return kLedModes + (ledPage == 0 ? 0 : kLedChannels) + static_cast<size_t>(channel - 1);
}

std::optional<size_t> LedLevelByte(int channel, int ledPage) {
    if (!IsChannel(channel)) return std::nullopt;
    return kLedLevels + (ledPage == 0 ? 0 : kLedChannels) + static_cast<size_t>(channel - 1);
}

std::optional<MaskBit> GradientMaskBit(int channel, int group) {
    if (!IsChannel(channel)) return std::nullopt;
    const size_t first = group == 0 ? kFirstMask : kSecondMask;
    // Counting from 0 makes channel 8 the last bit of the first byte. Channel 10 of group 0 has
    // bit 9, which gives byte 8 and 0x80 >> 1 = 0x40.
    const int bit = channel - 1;
    return MaskBit{first + static_cast<size_t>(bit / kMaskBitsPerByte),
                   static_cast<uint8_t>(kFirstMaskBit >> (bit % kMaskBitsPerByte))};
}

std::optional<size_t> ColorLedValueByte(int led, int part) {
    if (!IsColorLedPart(led, part)) return std::nullopt;
    // LED 2's speed (part 1) is at 21 + 3 + 1 = 25, and its flag at 36 + 4 = 40.
    return kColorLedValues + static_cast<size_t>(kColorLedParts * (led - 1) + part);
}

std::optional<size_t> ColorLedFlagByte(int led, int part) {
    if (!IsColorLedPart(led, part)) return std::nullopt;
    return kColorLedFlags + static_cast<size_t>(kColorLedParts * (led - 1) + part);
}

}  // namespace scenes

/*
 * Builds the controller frames for DMX timing, device information and the lamp, DMX and LED tests.
 * Senders that take pages, channels, levels or intervals check them first and return 0 without
 * sending when one is out of range. The rest of the work happens in a function handed to
 * SendFrame, which writes into a shared buffer. The test frames change only some bytes and send
 * the others as the buffer holds them, so the LED opening frame has to precede the switch and
 * level frames.
 */
#include "settings/SettingsFrames.h"

#include <algorithm>
#include <span>

#include "libraries/LibraryFrames.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"

namespace settings {

namespace {

// Matches the longest interval the settings tab offers, and fits one byte.
constexpr int kLongestInterval = 200;

// --- DMX timing ----------------------------------------------------------------
constexpr size_t kTimingLength = 10;
constexpr uint8_t kTimingWrite = 0x01;
constexpr uint8_t kTimingQuery = 0x00;
constexpr uint8_t kTimingAsked = 0xFF;

// The kind stands before each interval. Writing 20 and 30 fills bytes 4 to 8 with 01 14 01 1E 00;
// the query fills them with 00 FF 00 FF 00.
int SendTiming(uint8_t kind, uint8_t byteInterval, uint8_t frameInterval) {
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_CommandFrame10, kTimingLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kTimingLength, CMD_DMX_TIMING, model);
        f[4] = kind;
        f[5] = byteInterval;
        f[6] = kind;
        f[7] = frameInterval;
        f[8] = 0x00;
    });
}

// --- requests ---------------------------------------------------------------------
// Bytes 4 to 6 of a request that asks nothing of them.
constexpr uint8_t kAskedOfNone = 0xFF;

// Writes the head alone; the bytes behind it are not set here.
int SendRequestHead(uint8_t command) {
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_DEFAULT,
                     [&](std::span<uint8_t> f) { WriteCommandHead(f, g_RequestFrame.size(), command, model); });
}

// --- DMX test ---------------------------------------------------------------------
constexpr uint8_t kDmxTestStep = 0x01;

// Pages count from 1, so page 0 is refused.
bool IsDmxPage(int page) { return page >= 1 && page <= kDmxTestPages; }

// --- LED test ---------------------------------------------------------------------
constexpr size_t kLedFrameLength = 64;
constexpr uint8_t kLedFixed = 0xFF;
// Bytes 20 to 22 are set to on in every LED test frame, whichever channel changes.
constexpr size_t kFixedOnFirst = 20;
constexpr size_t kFixedOnLast = 22;
constexpr size_t kOpeningLastByte = 40;

// Channels count from 0 and stop below the count, whereas the highest level is itself allowed.
bool IsLedChannel(int channel) { return channel >= 0 && channel < kLedTestChannels; }
bool IsLedLevel(int level) { return level >= 0 && level <= kLedLevelMax; }

void WriteLedFixedOn(std::span<uint8_t> f) {
    // The end of std::fill is exclusive, hence the + 1 that takes in byte 22.
    std::fill(f.begin() + kFixedOnFirst, f.begin() + kFixedOnLast + 1, kLedSwitchOn);
}

}  // namespace

int SendDmxTiming(int byteInterval, int frameInterval) {
    // Checked before the narrowing casts: a -1 from a list without a selection would otherwise
    // become 255, the value the query puts in place of an interval.
    if (byteInterval < 0 || byteInterval > kLongestInterval || frameInterval < 0 || frameInterval > kLongestInterval)
        return 0;
    return SendTiming(kTimingWrite, static_cast<uint8_t>(byteInterval), static_cast<uint8_t>(frameInterval));
}

int SendDmxTimingQuery() { return SendTiming(kTimingQuery, kTimingAsked, kTimingAsked); }

int RequestDeviceInfo(bool networkMode) {
    const uint8_t model = g_DeviceModel;
    // The network mode picks the buffer and with it the frame length, since the whole buffer is
    // sent. Both arms are made spans to give the conditional one type.
    const std::span<uint8_t> buffer =
        networkMode ? std::span<uint8_t>(g_CommandFrame10) : std::span<uint8_t>(g_RequestFrame);
    return SendFrame(buffer, buffer.size(), SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteEvenRequest(f, buffer.size(), CMD_DEVICE_INFO, model, kAskedOfNone);
    });
}

int SendAllOnTest() { return SendRequestHead(CMD_ALL_ON_TEST); }

int SendAllOffTest() { return SendRequestHead(CMD_ALL_OFF_TEST); }

int SendDmxTestPageSelect(int page) {
    if (!IsDmxPage(page)) return 0;
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_DEFAULT, [&](std::span<uint8_t> f) {
        libraries::WriteSelect(f, g_RequestFrame.size(), CMD_OLD_SCENE_LIB_SELECT, model,
                               {DMX_TEST_MODE, kDmxTestStep, static_cast<uint8_t>(page)});
    });
}

int SendDmxTestChannels(int page, int slot, uint8_t value) {
    // Besides real channels the slot may be kNoChannel or kAllChannels, so both ends of the range
    // are let through.
    if (!IsDmxPage(page) || slot < kNoChannel || slot > kAllChannels) return 0;
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_LightStepFrame, libraries::kStepRecordLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, libraries::kStepRecordLength, CMD_OLD_SCENE_LIB_STEP, model);
        // The frame shares its buffer with the light step records. The held record is forgotten in
        // the same step that overwrites it, so that test data is not taken for that record.
        records::ForgetHeldLocked(records::Buffer::LightStep);
        libraries::WritePlace(f, libraries::kModeByte, {DMX_TEST_MODE, kDmxTestStep, static_cast<uint8_t>(page)});
        const auto channels = f.subspan(libraries::kFirstChannelByte, kDmxTestChannels);
        // One slot changes one channel and the others go out as held. kNoChannel meets neither
        // condition, so the page is sent with its channels unchanged.
        if (slot == kAllChannels)
            std::fill(channels.begin(), channels.end(), value);
        else if (slot >= 0)
            channels[static_cast<size_t>(slot)] = value;
        for (const libraries::StepPatch& p : libraries::kSlideUnchanged) f[p.index] = p.value;
        libraries::WriteTrailer(f);
    });
}

int SendLedTestOpening() {
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_DataFrame64, kLedFrameLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kLedFrameLength, CMD_LED_TEST, model);
        f[4] = kLedFixed;
        // Runs on through byte 22, so it covers the fixed bytes and WriteLedFixedOn is not needed.
        std::fill(f.begin() + kFirstSwitchByte, f.begin() + kFixedOnLast + 1, kLedSwitchOn);
        // Sets the levels through byte 40 to zero, the starting state that the later
        // single-channel frames build on.
        std::fill(f.begin() + kFirstLevelByte, f.begin() + kOpeningLastByte + 1, uint8_t{0});
    });
}

int SendLedTestSwitch(int channel, int index, int level) {
    if (!IsLedChannel(channel) || index < 0 || index >= kLedSwitchStates || !IsLedLevel(level)) return 0;
    const uint8_t model = g_DeviceModel;
    const auto k = static_cast<size_t>(channel);
    return SendFrame(g_DataFrame64, kLedFrameLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kLedFrameLength, CMD_LED_TEST, model);
        f[4] = kLedFixed;
        // The index is an offset from the on value: 0 sends on itself, 1 the value after it.
        f[kFirstSwitchByte + k] = static_cast<uint8_t>(kLedSwitchOn + index);
        WriteLedFixedOn(f);
        f[kFirstLevelByte + k] = static_cast<uint8_t>(level);
    });
}

int SendLedTestLevel(int channel, int level) {
    if (!IsLedChannel(channel) || !IsLedLevel(level)) return 0;
    const auto k = static_cast<size_t>(channel);
    return SendFrame(g_DataFrame64, kLedFrameLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        // The length and model stay as the buffer holds them, and byte 4 is not written either.
        // This frame therefore depends on an opening or switch frame having filled g_DataFrame64
        // before it.
        WriteCommandHead(f, kHeadAsHeld, CMD_LED_TEST, kHeadAsHeld);
        WriteLedFixedOn(f);
        f[kFirstLevelByte + k] = static_cast<uint8_t>(level);
    });
}

}  // namespace settings

// What the controller has told the tool about itself, kept below the reply
// dispatcher so that the pages and the presenters read it without it: whether
// the model has effect lights, the DMX source and the shake-the-microphone
// settings, the cheer and boo switches, the devices found on the network, and
// the entries of the fixture library. The dispatcher writes it on the serial
// watch thread; only the one-key restore's start empties the fixture entries
// on the user-interface thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// 1 when the connected model has effect lights, 0 for the models without
// (link/DeviceModels.h). Written by the connect reply only.
extern std::atomic<int> g_HasEffectLights;

// Byte 14 of the last system-parameter reply: 0 external DMX source ("外置"),
// 1 internal ("内置"). The effect-light controls are offered only for the
// internal source.
extern std::atomic<int> g_DmxSource;

// The devices found on the network, one record per entry of the main window's
// device list (CVelmoraDlg::kDeviceList): byte 0 the model code, bytes 1 to 9
// the model name in GBK (as the controller's own texts are kept),
// zero-terminated. Entries beyond the table are never written.
inline constexpr size_t kDeviceRecordSize = 10;
inline constexpr size_t kDeviceRecordCount = 256;
using DeviceRecord = std::array<uint8_t, kDeviceRecordSize>;
extern std::array<DeviceRecord, kDeviceRecordCount> g_DeviceRecords;
// Held while g_DeviceRecords is read or written: the dispatcher writes it on
// its thread, the device combo's handler reads it on the user-interface thread.
extern std::mutex g_DeviceRecordsMutex;

// Bytes 12 and 13 of the last system-parameter reply: the shake-the-
// microphone trigger interval and continuation switch.
extern std::atomic<int> g_ShakeMicInterval;
extern std::atomic<int> g_ShakeMicHold;

// Bytes 60 and 61 of the last codes of a command (FD 40 D3): the cheer and
// boo switches as the controller reported them, 0 off and 1 on. The
// central-control tab shows another byte as a list without a selection, and
// its switch frame then carries that byte back unchanged.
extern std::atomic<int> g_CheerSwitch;
extern std::atomic<int> g_BooSwitch;

// --- the fixture library ----------------------------------------------------------
// Element n - 1 of each is page n's name (UTF-8), DMX start address and
// channel count (decimal text), as the controller reported them. Defined with
// the other global objects, in start-up order (app/Globals.cpp).
extern std::vector<std::string> g_FixtureNames;
extern std::vector<std::string> g_FixtureChannelCounts;
extern std::vector<std::string> g_FixtureStartAddresses;
// Held whenever one of the three is read or written: the watch thread fills
// them while the user-interface thread lists them.
extern std::mutex g_FixtureArraysMutex;

namespace fixtures {

inline constexpr int kPages = 30;
constexpr bool IsPage(int page) { return page >= 1 && page <= kPages; }

// Page n's entry (1 to 30) as the tool holds it; the name is UTF-8. Nothing
// for a page the controller has not reported; a text the arrays lack
// for a page they otherwise hold is blank.
struct Entry {
    std::string name;
    std::string start;  // decimal text
    std::string count;  // decimal text
};
std::optional<Entry> EntryOfPage(int page);

}  // namespace fixtures

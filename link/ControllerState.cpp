/*
 * Stores what the controller reported and looks up fixture pages. The three fixture arrays share
 * one mutex, so an entry's texts are read together.
 */
#include "link/ControllerState.h"

std::atomic<int> g_HasEffectLights{1};
std::atomic<int> g_DmxSource{0};
std::atomic<int> g_ShakeMicInterval{0};
std::atomic<int> g_ShakeMicHold{0};
std::atomic<int> g_CheerSwitch{0};
std::atomic<int> g_BooSwitch{0};
std::array<DeviceRecord, kDeviceRecordCount> g_DeviceRecords{};
std::mutex g_DeviceRecordsMutex;
std::mutex g_FixtureArraysMutex;

namespace fixtures {

// Page 1 reads element 0 and page 30 element 29. The caller must not hold g_FixtureArraysMutex,
// which is taken here and is not recursive.
std::optional<Entry> EntryOfPage(int page) {
    if (!IsPage(page)) return std::nullopt;
    const auto index = static_cast<size_t>(page - 1);
    // Touches the arrays, so it is called only after the lock below. The arrays may differ in
    // length; a missing element becomes blank text, and a page with just a name is still returned.
    const auto text = [index](const std::vector<std::string>& texts) {
        return index < texts.size() ? texts[index] : std::string();
    };
    std::lock_guard lock(g_FixtureArraysMutex);
    Entry entry{text(g_FixtureNames), text(g_FixtureStartAddresses), text(g_FixtureChannelCounts)};
    // A page skipped by the read is an empty string in all three.
    if (entry.name.empty() && entry.start.empty() && entry.count.empty()) return std::nullopt;
    return entry;
}

}  // namespace fixtures

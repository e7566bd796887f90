/*
 * Defines the shared fixture variables and gives the library's entry points fixed results: no
 * entry for a page, false for a write, Next::Continue for a reply.
 */
#include "link/FixtureLibrary.h"

#include <span>

#include "link/ReplyDispatcher.h"

std::atomic<int> g_FixtureRow{0};
std::atomic<int> g_FixtureEditMode{0};
std::mutex g_FixtureArraysMutex;

namespace fixtures {

std::optional<Entry> EntryOfPage(int) { return std::nullopt; }
void StartLibraryRead() {}
void StartRestore() {}
bool SendFixtureRecord(int, uint8_t, uint8_t, uint8_t, std::string_view) { return false; }

}  // namespace fixtures

namespace replies {

Next OnFixtureLibraryReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies

// The controller's fixture library of 30 pages (name, DMX start address,
// channel count) as the tool holds it: the read after every connect, the
// one-key restore chain, and the acknowledgements of single entries. All of
// it runs in the reply dispatcher on the serial watch thread, but the starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The page being restored (0-based) during the one-key restore, and the row
// the fixture editor changes.
extern std::atomic<int> g_FixtureRow;
// Which single-entry edit the next acknowledgement belongs to: 1 add, 2 modify.
extern std::atomic<int> g_FixtureEditMode;
// Held whenever g_FixtureNames, g_FixtureStartAddresses or
// g_FixtureChannelCounts (app/Globals.h) is read or written: the watch
// thread fills them while the user-interface thread lists them.
extern std::mutex g_FixtureArraysMutex;

namespace fixtures {

inline constexpr int kPages = 30;
// The name field of a fixture record holds 16 GBK bytes.
inline constexpr size_t kNameBytes = 16;

// Page n's entry (1 to 30) as the tool holds it; the name is UTF-8. Nothing
// for a page the controller has not reported (yet).
struct Entry {
    std::string name;
    std::string start;  // decimal text
    std::string count;  // decimal text
};
std::optional<Entry> EntryOfPage(int page);

// The read after a connect, once the parameter reply has set the normal
// speed: the arrays emptied, the wait box shown, page 1 requested.
void StartLibraryRead();

// The one-key restore after the user agreed: the arrays emptied, the wait
// box of the reset shown, the default entry of page 1 written; the
// acknowledgements drive the rest.
void StartRestore();

// One entry write (FA 40 2F, 64 bytes in g_LightStepFrame, no transmit
// clear): [4] set, [5] page, [6] flag, [7] start, [8] count, [9] the name's
// length in GBK bytes, [10..25] the name zero-padded. A name that is not
// valid text or longer than 16 GBK bytes is refused: false, nothing sent.
bool SendFixtureRecord(int page, uint8_t flag, uint8_t start, uint8_t count, std::string_view utf8Name);

}  // namespace fixtures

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

// Shown when the controller stops acknowledging the one-key restore.
inline constexpr std::string_view kRestoreFailedText = "还原灯库数据失败,请重新还原!";

// Page n's entry (1 to 30) as the tool holds it; the name is UTF-8. Nothing
// for a page the controller has not reported (yet); a text the arrays lack
// for a page they otherwise hold is blank.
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

// The link was closed: a read or restore under way ends without a message,
// and both wait boxes close. Nothing of it is resent after a reconnect.
void Abandon();

// One entry write (FA 40 2F, 64 bytes in g_LightStepFrame, no transmit
// clear): [4] set, [5] page, [6] flag, [7] start, [8] count, [9] the name's
// length in GBK bytes, [10..25] the name zero-padded; bytes 26 to 62 keep
// what the buffer held. A name that is not valid text or longer than 16 GBK
// bytes, or a page outside 1 to 30, is refused: false, nothing sent.
bool SendFixtureRecord(int page, uint8_t flag, uint8_t start, uint8_t count, std::string_view utf8Name);

// The default entry the one-key restore writes for page n: "灯具" and the
// page as two digits; pages 1 to 10 in use at 20 (n - 1) + 1 with 20
// channels, the others empty at 0 with 0. The watch thread resends it.
bool SendRestoreEntry(int page);

}  // namespace fixtures

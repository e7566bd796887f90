// The controller's fixture library of 30 pages (name, DMX start address,
// channel count) as the tool holds it: the read after every connect, the
// one-key restore chain, and the acknowledgements of single entries. All of
// it runs in the reply dispatcher on the serial watch thread, but the starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/ControllerState.h"

// Which single-entry edit the next acknowledgement belongs to: 1 add, 2 modify.
extern std::atomic<int> g_FixtureEditMode;

namespace fixtures {

// The name field of a fixture record holds 16 GBK bytes.
inline constexpr size_t kNameBytes = 16;

// Shown when the controller stops acknowledging the one-key restore.
inline constexpr std::string_view kRestoreFailedText = "还原灯库数据失败,请重新还原!";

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

// The read request of one page, FA 0A 2F model 00 page from g_CommandFrame10,
// no transmit clear: the read's first request sets byte 6 to 01; bytes 7 and
// 8, and byte 6 after the first, go out as the buffer holds them. The watch
// thread sends it again for a page that brought no answer.
int RequestLibraryPage(int page, bool first = false);
// The last page request again with only its page byte written: the request
// right after an answer may be lost.
int RepeatLibraryPageRequest(int page);

// One entry write (FA 40 2F, 64 bytes in g_LightStepFrame, no transmit
// clear): [4] set, [5] page, [6] flag, [7] start, [8] count, [9] the name's
// length in GBK bytes, [10..25] the name zero-padded; bytes 26 to 62 keep
// what the buffer held. A name that is not valid text or longer than 16 GBK
// bytes, or a page outside 1 to 30, is refused: false, nothing sent.
bool SendFixtureRecord(int page, uint8_t flag, uint8_t start, uint8_t count, std::string_view utf8Name);

// One entry deleted (FA 40 2F, 64 bytes in g_LightStepFrame, no transmit
// clear): [4] delete, [5] page, [6] 00; bytes 7 to 62 keep what the buffer
// held. A page outside 1 to 30 sends nothing: false.
bool SendFixtureDelete(int page);

// The default entry the one-key restore writes for page n: "灯具" and the
// page as two digits; pages 1 to 10 in use at 20 (n - 1) + 1 with 20
// channels, the others empty at 0 with 0. The watch thread resends it.
bool SendRestoreEntry(int page);

}  // namespace fixtures

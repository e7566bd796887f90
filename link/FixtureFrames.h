// The frames of the controller's fixture library (30 pages of name, DMX
// start address and channel count), below the pages so that the settings
// page calls them without the reply side: the read request of a page, an
// entry written or deleted, the default entry of the one-key restore, the
// layout of the 64-byte record both the PC's writes and the controller's
// replies use, and which single-entry edit the next acknowledgement belongs
// to. The read after a connect and the restore are run by the reply side
// (replies/FixtureLibrary.h), which also handles the replies.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Which single-entry edit the next acknowledgement belongs to: 0 none,
// kFixtureEditAdd, kFixtureEditModify. Set by the settings page and its add
// dialog, read by the acknowledgement's handler.
extern std::atomic<int> g_FixtureEditMode;
inline constexpr int kFixtureEditAdd = 1;
inline constexpr int kFixtureEditModify = 2;

namespace fixtures {

// The fixture record: the PC's writes and the controller's replies alike.
namespace record {
inline constexpr size_t kLength = 64;
inline constexpr size_t kKindByte = 4;
inline constexpr size_t kPageByte = 5;
inline constexpr size_t kFlagByte = 6;
inline constexpr size_t kStartByte = 7;
inline constexpr size_t kCountByte = 8;
inline constexpr size_t kNameLengthByte = 9;
inline constexpr size_t kNameByte = 10;
inline constexpr uint8_t kKindRead = 0x00;
inline constexpr uint8_t kKindSet = 0x01;
inline constexpr uint8_t kKindDelete = 0xFF;
inline constexpr uint8_t kInUse = 0x01;
inline constexpr uint8_t kEmpty = 0x00;
inline constexpr uint8_t kAlsoEmpty = 0xFF;
}  // namespace record

// The name field of a fixture record holds 16 GBK bytes.
inline constexpr size_t kNameBytes = 16;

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

// The name of an empty page and of a restored one: "灯具" and the page as two
// digits.
std::string DefaultName(int page);

// The default entry the one-key restore writes for page n: pages 1 to 10 in
// use at 20 (n - 1) + 1 with 20 channels, the others empty at 0 with 0.
struct RestoreEntry {
    uint8_t flag;
    uint8_t start;
    uint8_t count;
};
RestoreEntry RestoreEntryOf(int page);
// That entry written, named DefaultName(page). The watch thread resends it.
bool SendRestoreEntry(int page);

// The one-key restore after the user agreed: the arrays emptied, the wait
// box of the reset shown, the default entry of page 1 written; the
// acknowledgements drive the rest. It shows the application's wait box, so
// its code is the reply side's (replies/FixtureLibrary.cpp).
void StartRestore();

}  // namespace fixtures

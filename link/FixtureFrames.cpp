/*
 * Builds the read, write and delete frames of the fixture library in shared frame buffers and
 * sends them through SendFrame. Each sender passes a function that patches only the bytes it owns,
 * so the rest go out as the buffer last held them. A restore entry is an ordinary write:
 * SendRestoreEntry takes its numbers from RestoreEntryOf and its text from DefaultName, then calls
 * SendFixtureRecord.
 */
#include "link/FixtureFrames.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/text/Gbk.h"

std::atomic<int> g_FixtureEditMode{0};

namespace fixtures {

namespace {

using namespace record;

// The read request of one page: FA 0A 2F model 00 page, byte 6 set to 01 by
// the first request of a read, bytes 7 and 8 as the buffer holds them.
constexpr size_t kRequestLength = 10;
constexpr size_t kFirstRequestByte = 6;
constexpr uint8_t kFirstRequestMark = 0x01;

// The one-key restore gives pages 1 to 10 twenty channels each, one after
// the other from channel 1, and leaves the others empty.
constexpr int kRestoredPagesInUse = 10;
constexpr int kRestoredChannels = 20;

}  // namespace

std::string DefaultName(int page) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", page);
    return std::string("灯具") + digits;
}

RestoreEntry RestoreEntryOf(int page) {
    // Page 1 starts at 1, page 2 at 21 and page 10 at 20 * 9 + 1 = 181, ending at channel 200, so
    // the start fits its single byte. The lower end is not checked here; SendRestoreEntry tests
    // the page first.
    if (page <= kRestoredPagesInUse)
        return {kInUse, static_cast<uint8_t>(kRestoredChannels * (page - 1) + 1),
                static_cast<uint8_t>(kRestoredChannels)};
    return {kEmpty, 0, 0};
}

int RequestLibraryPage(int page, bool first) {
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_CommandFrame10, kRequestLength, SEND_NO_CLEAR, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kRequestLength, CMD_FIXTURE_RECORD, model);
        f[kKindByte] = kKindRead;
        f[kPageByte] = static_cast<uint8_t>(page);
        if (first) f[kFirstRequestByte] = kFirstRequestMark;
    });
}

int RepeatLibraryPageRequest(int page) {
    // Writes no head, so g_CommandFrame10 must still hold the request RequestLibraryPage built;
    // call it only after that one.
    return SendFrame(g_CommandFrame10, kRequestLength, SEND_NO_CLEAR,
                     [page](std::span<uint8_t> f) { f[kPageByte] = static_cast<uint8_t>(page); });
}

bool SendFixtureRecord(int page, uint8_t flag, uint8_t start, uint8_t count, std::string_view utf8Name) {
    if (!IsPage(page)) return false;
    const std::optional<std::string> gbk = platform::Utf8ToGbk(utf8Name);
    // The limit counts GBK bytes, not characters or UTF-8 bytes: eight Chinese characters of two
    // bytes fill the field, and "灯具07" takes six.
    if (!gbk || gbk->size() > kNameBytes) return false;
    const uint8_t model = g_DeviceModel;
    SendFrame(g_LightStepFrame, kLength, SEND_NO_CLEAR, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kLength, CMD_FIXTURE_RECORD, model);
        // The library step held in this buffer is being overwritten, so its note is dropped under
        // the same frame lock; otherwise an editor could send these bytes back as its own step.
        records::ForgetHeldLocked(records::Buffer::LightStep);
        f[kKindByte] = kKindSet;
        f[kPageByte] = static_cast<uint8_t>(page);
        f[kFlagByte] = flag;
        f[kStartByte] = start;
        f[kCountByte] = count;
        f[kNameLengthByte] = static_cast<uint8_t>(gbk->size());
        const auto name = f.subspan(kNameByte, kNameBytes);
        // Cleared first, so that a shorter name leaves no tail of the previous one behind it.
        std::fill(name.begin(), name.end(), uint8_t{0});
        std::copy(gbk->begin(), gbk->end(), name.begin());
    });
    // True means the arguments were accepted; what SendFrame returned is not passed on.
    return true;
}

bool SendFixtureDelete(int page) {
    if (!IsPage(page)) return false;
    const uint8_t model = g_DeviceModel;
    SendFrame(g_LightStepFrame, kLength, SEND_NO_CLEAR, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kLength, CMD_FIXTURE_RECORD, model);
        records::ForgetHeldLocked(records::Buffer::LightStep);
        f[kKindByte] = kKindDelete;
        f[kPageByte] = static_cast<uint8_t>(page);
        f[kFlagByte] = kEmpty;
    });
    return true;
}

bool SendRestoreEntry(int page) {
    if (!IsPage(page)) return false;
    const RestoreEntry entry = RestoreEntryOf(page);
    return SendFixtureRecord(page, entry.flag, entry.start, entry.count, DefaultName(page));
}

}  // namespace fixtures

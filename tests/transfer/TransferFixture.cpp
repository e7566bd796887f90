/*
 * Builds the controller's side of a block transfer and drives the program's reply handling against
 * it. The free functions make and recognise frames, each closed by a byte sum. The fixture puts
 * the shared transfer globals into a known state, opens the port onto a fake controller and feeds
 * replies straight into the dispatcher. A scenario alternates between Sent, which collects what
 * the program wrote, and Feed, which answers it; AnswerRequests does this for backups and
 * AcknowledgeRecords for loads, until the program falls silent. SetUp must come first, since the
 * port, the directory and the reported parameters come from it.
 */
#include "tests/transfer/TransferFixture.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "replies/BlockTransfer.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "settings/CStaticSetDialog.h"
#include "tests/support/Wait.h"

namespace transfer_test {

namespace {

// Written after a scenario: everything sent before it has reached the fake
// once the marker has.
const Bytes kMarker{0xFA, 0x08, 0xDB, 0x00, 0xFF, 0xFF, 0xFF, 0xD8};

// Runs at both ends of a test, because these globals outlive the fixture object and would carry
// one transfer's state into the next.
void ResetTransferState() {
    g_LoadActive = 0;
    g_LoadRecordTick = platform::TickStamp{};
    g_LibraryRequestTick = platform::TickStamp{};
    g_BackupRequestTick = platform::TickStamp{};
    g_LoadResendTick = platform::TickStamp{};
    g_RequestResendTick = platform::TickStamp{};
    g_LastElapsed = 0;
    g_TransferFileClosed = 1;
    g_LoadLightsOnly = 0;
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LibraryReadActive = 0;
    g_RetryCount = 0;
    g_PendingRequest = PENDING_NONE;
    g_LibraryBackupSource = 0;
    g_LibraryLoadSource = 0;
    g_SceneLibraryMode = 0;
    g_VoiceLibraryMode = 0;
    g_OldVoiceLibraryMode = 0;
    g_LegacyRecordCount = 0;
    g_OldSceneBackupActive = 0;
    g_OldSceneLoadActive = 0;
    g_OldVoiceBackupActive = 0;
    g_OldVoiceLoadActive = 0;
    g_StaticSetDlg.m_BaudIndex = 0;
    // A test that stops a transfer by closing its file leaves the record a
    // backup stored last and the searches a load made.
    transfer::ForgetStoredRecord();
    transfer::ForgetSearches();
    // Closing a stream that is not open sets its fail bit, hence the test. The clear afterwards
    // drops any end-of-file or error flags left by earlier reads, which would make later reads
    // fail.
    if (g_TransferFile.is_open()) g_TransferFile.close();
    g_TransferFile.clear();
    // The frame buffers are zeroed under the frame lock, which is held until the function returns.
    const auto lock = LockFrames();
    g_RequestFrame.fill(0);
    g_SystemParamFrame.fill(0);
    g_BlockRecord.fill(0);
}

// Makes data that depends on type, block and position, so a mixed-up record or shifted byte shows.
// The last term keeps the pattern from repeating every 256 bytes: for type 1, block 1, index 11
// gives 211 while index 267 gives 212.
uint8_t DataByte(uint8_t type, int block, size_t i) {
    return static_cast<uint8_t>(type * 61 + block * 7 + i * 13 + (i >> 8));
}

}  // namespace

// --- bytes --------------------------------------------------------------------

uint8_t Sum(const Bytes& bytes, size_t n) {
    // The sum wraps modulo 256 and covers the first n bytes, stopping early if the frame is
    // shorter.
    uint8_t sum = 0;
    for (size_t i = 0; i < n && i < bytes.size(); ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// The block number is stored high byte first: 0x01, 0x2C is 256 + 44 = 300. A record too short to
// hold it throws from at().
int BlockOf(const Bytes& record) { return record.at(9) * 256 + record.at(10); }

// Layout: 11 header bytes, 512 data bytes at 11 to 522, the sum of everything before it at 523,
// then three closing bytes.
Bytes ControllerRecord(uint8_t kind, uint8_t type, int block) {
    Bytes r(kRecordSize, 0);
    // clang-format off
    const Bytes head{0xAA, 0xFF, 0x55, 0xAA, 0x02, 0x0F, kind, kModel, type,
                     static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
    // clang-format on
    std::copy(head.begin(), head.end(), r.begin());
    for (size_t i = 11; i < 523; ++i) r[i] = DataByte(type, block, i);
    r[523] = Sum(r, 523);
    r[524] = 0xFF;
    r[525] = 0x88;
    r[526] = 0x89;
    return r;
}

// Starts from the controller's record, so the data bytes for a given type and block are identical
// in both forms and only header bytes differ.
Bytes StoredRecord(uint8_t storedKind, uint8_t type, int block) {
    Bytes r = ControllerRecord(storedKind == 0x40 ? 0x41 : 0x81, type, block);
    r[2] = 0xFF;
    r[6] = storedKind;
    r[7] = kModel;
    // The header bytes changed above are part of the sum, so it has to be taken again.
    r[523] = Sum(r, 523);
    return r;
}

// Works on its own copy of the record and rewrites header, tail and sum; the data bytes and the
// first six header bytes stay as passed in.
Bytes AsSent(Bytes record, uint8_t type, int block, uint8_t kind) {
    record[6] = kind;
    record[7] = kModel;
    record[8] = type;
    record[9] = static_cast<uint8_t>(block >> 8);
    record[10] = static_cast<uint8_t>(block);
    record[524] = 0xFF;
    record[525] = 0x88;
    record[526] = 0x89;
    record[523] = Sum(record, 523);
    return record;
}

namespace {

// Ten bytes with the value high byte first, two zero bytes, and the sum of the first nine in the
// last place.
Bytes ShortReply(uint8_t cmd, uint8_t b4, int value) {
    Bytes b{0xFD, 0x0A, cmd, kModel, b4, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), 0, 0, 0};
    b[9] = Sum(b, 9);
    return b;
}

}  // namespace

Bytes Ack(uint8_t cmd, uint8_t type, int block) { return ShortReply(cmd, type, block); }
Bytes CountReply(uint8_t kind, int count) { return ShortReply(0x82, kind, count); }

// Eight bytes, the last being the sum of the seven before it. AnswerRequests reads the kind back
// from byte 4 and the block from bytes 5 and 6.
Bytes Request(uint8_t cmd, uint8_t kind, int block) {
    Bytes b{0xFA, 0x08, cmd, kModel, kind, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block), 0};
    b[7] = Sum(b, 7);
    return b;
}

std::vector<Bytes> StoredFile(const std::vector<KindCount>& kinds, uint8_t storedKind) {
    std::vector<Bytes> records;
    for (const KindCount& k : kinds) {
        // Blocks are numbered from 1 and follow each other kind by kind in the order given; a
        // count of 0 adds no record.
        for (int block = 1; block <= k.count; ++block) records.push_back(StoredRecord(storedKind, k.type, block));
    }
    return records;
}

bool IsBlockRecord(const Bytes& frame) { return frame.size() == kRecordSize && frame[0] == 0xAA; }

bool IsReturnSpeed(const Bytes& frame) {
    // The size is tested first, so the indexing below it cannot run past a short frame.
    return frame.size() == 20 && frame[0] == 0xFA && frame[2] == 0xD0 && (frame[5] == 0x48 || frame[5] == 0x96);
}

// --- the fixture ----------------------------------------------------------------

void TransferTest::SetUp() {
    DispatchTest::SetUp();
    ui::SetApplicationTitle(g_ProductName);
    // The dispatcher runs on this thread; no watch thread may run beside it.
    g_SerialWatchThread.Stop();
    // Must precede the settings below: the reset zeroes g_LastElapsed, the block buffer and the
    // parameter frame, which are then filled for the test.
    ResetTransferState();
    g_DeviceModel = kModel;
    // The parameters the controller reported after the connect.
    reportedParams = {0xFD, 0x14, 0xD5, kModel, 0x00, 0x96, 0x00, 0x01, 0x01, 0x00,
                      0x00, 0x00, 0x02, 0x00,   0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Byte 19 is the sum of the 19 bytes before it, so it is computed once the rest is in place.
    reportedParams[19] = Sum(reportedParams, 19);
    {
        const auto lock = LockFrames();
        std::copy(reportedParams.begin(), reportedParams.end(), g_SystemParamFrame.begin());
    }
    // The backups take a record only a moment after its request; the watch
    // thread measures that interval on every pass.
    g_LastElapsed = 50;
    std::string pattern = (std::filesystem::temp_directory_path() / "transfer-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // Opened underneath ComLink, so that nothing resumes a watch thread.
    ASSERT_TRUE(g_SerialPort.Open(fake.SlavePath()));
}

void TransferTest::TearDown() {
    // Closes the transfer file before its directory is removed.
    ResetTransferState();
    std::error_code ignored;
    // The error_code overload reports failure without throwing, so the base class teardown still
    // runs.
    std::filesystem::remove_all(dir, ignored);
    DispatchTest::TearDown();
}

void TransferTest::WithWindows(const std::function<void()>& work) {
    DispatchTest::WithWindows([&] {
        // Set inside the base class's callback, so the work starts with index 0 whatever ran
        // before it.
        g_StaticSetDlg.m_BaudIndex = 0;
        work();
    });
}

std::string TransferTest::Path(const std::string& name) const { return dir + "/" + name; }

void TransferTest::WriteFile(const std::string& path, const std::vector<Bytes>& records, size_t extraBytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Bytes& r : records)
        out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
    // Trailing filler after the last record; a count that is no multiple of the record size leaves
    // the file ending in a partial record.
    const Bytes extra(extraBytes, 0x5A);
    out.write(reinterpret_cast<const char*>(extra.data()), static_cast<std::streamsize>(extra.size()));
    ASSERT_TRUE(out.good());
}

Bytes TransferTest::ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TransferTest::OpenForBackup(const std::string& path) {
    g_TransferFile.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(g_TransferFile.is_open());
    g_TransferFilePath = path;
    g_TransferFileClosed = 0;
}

// Puts a load in the middle of its file. With skip 2, the stream stands at the third record and
// the second one is in g_BlockRecord, as if it had just been sent. With skip 0 the block buffer is
// left alone.
void TransferTest::OpenForLoad(const std::string& path, size_t skip) {
    g_TransferFile.open(path, std::ios::in | std::ios::binary);
    ASSERT_TRUE(g_TransferFile.is_open());
    g_TransferFilePath = path;
    g_TransferFileClosed = 0;
    transfer::NoteLoadFile();
    Bytes record(kRecordSize);
    for (size_t i = 0; i < skip; ++i)
        ASSERT_TRUE(g_TransferFile.read(reinterpret_cast<char*>(record.data()), kRecordSize));
    if (skip > 0) {
        // The record in flight carries the closing bytes of a sent record, whatever the file held
        // there.
        record[524] = 0xFF;
        record[525] = 0x88;
        record[526] = 0x89;
        SetRecordInFlight(record);
    }
}

void TransferTest::SetRecordInFlight(const Bytes& record) {
    const auto lock = LockFrames();
    // Copies the whole record without a length check, so it must not be longer than the buffer.
    std::copy(record.begin(), record.end(), g_BlockRecord.begin());
}

void TransferTest::SetRequest(const Bytes& request) {
    const auto lock = LockFrames();
    // A request shorter than the buffer leaves the bytes after it unchanged.
    std::copy(request.begin(), request.end(), g_RequestFrame.begin());
}

void TransferTest::AtTransferSpeed() { ASSERT_EQ(g_ComLink.SetBaudRate(115200), 1); }

void TransferTest::Feed(const Bytes& burst) { replies::RouteBurst(burst); }

// Returns the frames written since the previous call, in order and without the marker. Each call
// empties the fake's list, so a frame is seen once.
std::vector<Bytes> TransferTest::Sent() {
    EXPECT_EQ(g_ComLink.WritePort(kMarker), static_cast<int>(kMarker.size()));
    EXPECT_TRUE(fake::WaitFor([&] {
        const auto frames = fake.Frames();
        return !frames.empty() && frames.back().bytes == kMarker;
    })) << "the marker never reached the controller";
    std::vector<Bytes> out;
    for (const auto& f : fake.Frames()) {
        EXPECT_FALSE(f.raw) << "bytes that start no frame: " << fake::Hex(f.bytes);
        out.push_back(f.bytes);
    }
    fake.ClearFrames();
    // The marker is the last frame collected and is no part of the scenario.
    out.pop_back();
    return out;
}

std::vector<std::string> TransferTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : driver.Boxes()) texts.push_back(box.request.text);
    return texts;
}

std::vector<std::string> TransferTest::BoxCaptions() const {
    std::vector<std::string> captions;
    for (const auto& box : driver.Boxes()) captions.push_back(box.request.caption);
    return captions;
}

// sleepsSeen remembers how many sleeps were already returned, so each call yields only those added
// since. After 3 seen and 5 recorded, it returns the last 2.
std::vector<uint32_t> TransferTest::NewSleeps() {
    const auto all = clock.Sleeps();
    std::vector<uint32_t> fresh(all.begin() + static_cast<long>(sleepsSeen), all.end());
    sleepsSeen = all.size();
    return fresh;
}

// The reported parameters with a new start byte, command and speed code, so the other settings go
// back unchanged. The sum is redone over the result.
Bytes TransferTest::ReturnSpeed(uint8_t code) const {
    Bytes f = reportedParams;
    f[0] = 0xFA;
    f[2] = 0xD0;
    f[5] = code;
    f[19] = Sum(f, 19);
    return f;
}

std::vector<Bytes> TransferTest::AnswerRequests(const std::map<uint8_t, int>& counts, uint8_t kind, int answers) {
    std::vector<Bytes> all;
    // Feeding a reply may make the program send its next request, which the following round
    // collects. An empty round ends the exchange; the bound stops a program that never falls
    // silent.
    for (int round = 0; round < 2000; ++round) {
        const std::vector<Bytes> frames = Sent();
        if (frames.empty()) break;
        all.insert(all.end(), frames.begin(), frames.end());
        for (const Bytes& f : frames) {
            if (f.size() != 8 || f[0] != 0xFA) continue;
            const int block = f[5] * 256 + f[6];
            if (f[2] == 0x82) {
                const auto it = counts.find(f[4]);
                // A kind missing from counts is reported as having 0 blocks.
                Feed(CountReply(f[4], it == counts.end() ? 0 : it->second));
            } else if (f[2] == 0x81 || f[2] == 0x41) {
                // answers sets how often each block is delivered: 2 sends a duplicate, 0 leaves
                // the request unanswered.
                for (int i = 0; i < answers; ++i) Feed(ControllerRecord(kind, f[4], block));
            }
        }
    }
    return all;
}

std::vector<Bytes> TransferTest::AcknowledgeRecords(uint8_t cmd, int limit, const std::function<void()>& afterEach) {
    std::vector<Bytes> all;
    // The limit counts rounds, not records. When it is reached, whatever the last acknowledgements
    // caused to be sent stays waiting for the next Sent call.
    for (int round = 0; round < limit; ++round) {
        const std::vector<Bytes> frames = Sent();
        if (frames.empty()) break;
        all.insert(all.end(), frames.begin(), frames.end());
        for (const Bytes& f : frames) {
            if (!IsBlockRecord(f)) continue;
            // The acknowledgement echoes the type and block of the record itself.
            Feed(Ack(cmd, f[8], BlockOf(f)));
            if (afterEach) afterEach();
        }
    }
    return all;
}

}  // namespace transfer_test

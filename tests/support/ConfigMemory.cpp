/*
 * Simulates a controller's memory of blocks and legacy records, filled at the start with bytes
 * computed from a seed, so a test can work out what to expect. Each rule passes its frame to a
 * State handler, which checks it, reads or changes the maps and gives the finished answer to
 * Deliver. Deliver counts the answer and applies the faults a test injected. Answers held back
 * wait in the State until SendHeld puts them on the line. Handlers and accessors share one mutex.
 */
#include "tests/support/ConfigMemory.h"

#include <algorithm>
#include <mutex>
#include <numeric>
#include <set>
#include <utility>

namespace fake {

namespace {

constexpr uint8_t kCountRequest = 0x82;
constexpr uint8_t kConfigBlockRequest = 0x81;
constexpr uint8_t kLibraryBlockRequest = 0x41;
constexpr uint8_t kConfigBlockWrite = 0x80;
constexpr uint8_t kLibraryBlockWrite = 0x40;
constexpr uint8_t kLegacyCount = 0xCB;
constexpr uint8_t kLegacyRead = 0xC6;
constexpr uint8_t kLegacyWrite = 0xC7;
constexpr size_t kRequestSize = 8;
// The sum stands ahead of three trailer bytes, 524 to 526, so Seal and SumHolds, which use the
// last byte, do not fit block records.
constexpr size_t kRecordSumIndex = 523;

// Added up as unsigned and cut to 8 bits: FD + 0A is 0x107 and gives 07.
uint8_t SumOf(const std::vector<uint8_t>& bytes, size_t count) {
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.begin() + static_cast<long>(count), 0u));
}

// The 8-bit sum of all bytes but the last, into the last.
void Seal(std::vector<uint8_t>& frame) { frame.back() = SumOf(frame, frame.size() - 1); }

// The empty check comes first, since size() - 1 would wrap around and back() needs a byte.
bool SumHolds(const std::vector<uint8_t>& frame) {
    return !frame.empty() && SumOf(frame, frame.size() - 1) == frame.back();
}

// High byte first: 01 2C is 300. ShortReply and BlockRecord split numbers the same way.
int Number(uint8_t high, uint8_t low) { return high * 256 + low; }

// A request the controller takes: an 8-byte FA frame of that command with a
// good sum. Others it does not hear.
std::function<bool(const Frame&)> Request(uint8_t cmd) {
    // Only size, start and command are matched here. The handlers test the sum themselves and
    // return nothing when it is wrong.
    return [cmd](const Frame& f) {
        return !f.raw && f.bytes.size() == kRequestSize && f.bytes[0] == 0xFA && f.bytes[2] == cmd;
    };
}

// Byte 2 tells the directions apart: FF in a record to be stored, 55 in one the memory sends, so
// its own replies do not match.
bool IsStoredRecord(const Frame& f) {
    const auto& b = f.bytes;
    return !f.raw && b.size() == kBlockRecordBytes && b[0] == 0xAA && b[1] == 0xFF && b[2] == 0xFF && b[3] == 0xAA;
}

bool IsLegacyWrite(const Frame& f) {
    const auto& b = f.bytes;
    return !f.raw && b.size() == kLegacyRecordBytes && b[0] == 0xFA && b[1] == kLegacyRecordBytes &&
           b[2] == kLegacyWrite;
}

// FD 0A cmd model kind hi lo 00 00 sum: counts and acknowledgements.
std::vector<uint8_t> ShortReply(uint8_t cmd, uint8_t model, uint8_t kind, int number) {
    std::vector<uint8_t> reply{
        0xFD, 0x0A, cmd, model, kind, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number & 0xFF),
        0x00, 0x00, 0x00};
    Seal(reply);
    return reply;
}

// Each step can be undone in 32 bits (shifted xors and odd multipliers), so different inputs never
// give the same output. Zero stays zero.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// The same arguments give the same bytes on every run, which lets a test compute the expected data
// without asking the memory.
template <size_t N>
std::array<uint8_t, N> Content(uint32_t seed, uint32_t family, uint8_t kind, int number) {
    std::array<uint8_t, N> data{};
    // The family keeps blocks and legacy records apart: kind 3 goes in as 0x103 for one and 0x203
    // for the other.
    uint32_t state = Mix(seed * 0x9E3779B1u ^ Mix(family * 0x100u + kind) ^ Mix(static_cast<uint32_t>(number) + 0x51u));
    for (size_t i = 0; i < N; ++i) {
        // Adding the index moves the state on even from zero, where Mix alone would stay.
        state = Mix(state + static_cast<uint32_t>(i));
        data[i] = static_cast<uint8_t>(state);
    }
    return data;
}

}  // namespace

BlockData BlockContent(uint32_t seed, uint8_t kind, int block) { return Content<kBlockDataSize>(seed, 1, kind, block); }

LegacyData LegacyContent(uint32_t seed, uint8_t kind, int record) {
    return Content<kLegacyDataSize>(seed, 2, kind, record);
}

std::vector<uint8_t> BlockRecord(uint8_t direction, uint8_t model, uint8_t kind, int block, const BlockData& data,
                                 bool stored) {
    std::vector<uint8_t> record(kBlockRecordBytes, 0);
    record[0] = 0xAA;
    record[1] = 0xFF;
    record[2] = stored ? 0xFF : 0x55;
    record[3] = 0xAA;
    record[4] = 0x02;
    record[5] = 0x0F;
    record[6] = direction;
    record[7] = model;
    record[8] = kind;
    record[9] = static_cast<uint8_t>(block >> 8);
    record[10] = static_cast<uint8_t>(block & 0xFF);
    std::copy(data.begin(), data.end(), record.begin() + 11);
    // Covers bytes 0 to 522, so it comes after the data is copied in; the trailer is outside the
    // sum.
    record[kRecordSumIndex] = SumOf(record, kRecordSumIndex);
    record[524] = 0xFF;
    record[525] = 0x88;
    record[526] = 0x89;
    return record;
}

// 32 blocks a mode, both ends included, with modes from 1: mode 1 is 9 to 40, mode 2 is 41 to 72.
BlockRange SceneModeBlocks(int mode) { return {32 * mode - 23, 32 * mode + 8}; }

// Laid out like the scene modes but further on: mode 1 is 601 to 632, mode 2 is 633 to 664.
BlockRange VoiceModeBlocks(int mode) { return {32 * mode + 569, 32 * mode + 600}; }

// Held by the rules as well as by the ConfigMemory, so a rule can still answer after that object
// is gone.
struct ConfigMemory::State {
    using Pieces = std::vector<std::vector<uint8_t>>;
    explicit State(const Setup& s) : setup(s) {}
    Pieces OnCount(const Frame& request);
    Pieces OnBlockRequest(const Frame& request);
    Pieces OnRecord(const Frame& record);
    Pieces OnLegacyCount(const Frame& request);
    Pieces OnLegacyRequest(const Frame& request);
    Pieces OnLegacyRecord(const Frame& record);
    // Applies the faults of the answer of sort `what` for `at`; called with mu.
    Pieces Deliver(Answer what, Target at, std::vector<uint8_t> answer, bool blockRecord);

    const Setup setup;
    // Guards all that follows; setup is const and needs no lock.
    std::mutex mu;
    std::map<uint8_t, std::map<int, BlockData>> blocks;
    std::map<uint8_t, std::map<int, LegacyData>> legacy;
    // Accepted block records in order of arrival; refused ones and SetBlock leave no trace here.
    std::vector<std::pair<uint8_t, int>> writes;
    // Requests with a good sum, including those for blocks the memory does not hold.
    std::vector<std::pair<uint8_t, int>> blockRequests;
    int countRequests = 0;
    // Every record that came in, refused ones included.
    int recordsReceived = 0;
    int recordsRefused = 0;
    // Count and read requests together.
    int legacyRequests = 0;
    int legacyRecords = 0;
    // Answers made ready, by sort and then by sort and target; those a fault keeps off the line
    // count too.
    std::map<Answer, int> answers;
    std::map<std::pair<Answer, Target>, int> asked;
    // Each taken by the first answer for its target.
    std::map<std::pair<Answer, Target>, std::set<Fault>> faults;
    // One target for each sort, so a later Inject of Silent replaces the earlier. Once that target
    // is asked for, the sort moves into `silent` and stays there until ClearFaults.
    std::map<Answer, Target> silentAt;
    std::set<Answer> silent;
    std::vector<std::vector<uint8_t>> held;
};

ConfigMemory::ConfigMemory(FakeController& line, Setup setup, std::function<bool(std::optional<unsigned>)> hears)
    : line_(line), setup_(std::move(setup)), state_(std::make_shared<State>(setup_)) {
    State& st = *state_;
    // Blocks and records are numbered from 1, so a count of 0 stores none.
    for (const auto& [kind, count] : setup_.counts)
        for (int block = 1; block <= count; ++block) st.blocks[kind][block] = BlockContent(setup_.seed, kind, block);
    // The blocks stored for this kind and the count reported for it are separate settings, so a
    // test can make them differ.
    for (int block = 1; block <= setup_.libraryBlocks; ++block)
        st.blocks[kKindEffectLights][block] = BlockContent(setup_.seed, kKindEffectLights, block);
    for (int block = 1; block <= setup_.kindFiveBlocks; ++block)
        st.blocks[kKindFive][block] = BlockContent(setup_.seed, kKindFive, block);
    for (const auto& [kind, count] : setup_.legacyCounts)
        for (int record = 1; record <= count; ++record)
            st.legacy[kind][record] = LegacyContent(setup_.seed, kind, record);

    // Without `hears` a rule gets no extra condition. The handler is bound to the shared State,
    // not to this object.
    auto answer = [&](std::function<bool(const Frame&)> match, State::Pieces (State::*handler)(const Frame&)) {
        FakeController::Rule& rule = line.Expect(std::move(match));
        if (hears) rule.OnlyWhile(hears);
        rule.Respond([state = state_, handler](const Frame& f) { return (*state.*handler)(f); });
    };
    answer(Request(kCountRequest), &State::OnCount);
    answer(Request(kConfigBlockRequest), &State::OnBlockRequest);
    answer(Request(kLibraryBlockRequest), &State::OnBlockRequest);
    answer(IsStoredRecord, &State::OnRecord);
    answer(Request(kLegacyCount), &State::OnLegacyCount);
    answer(Request(kLegacyRead), &State::OnLegacyRequest);
    answer(IsLegacyWrite, &State::OnLegacyRecord);
}

// Faults for one answer gather in a set, so several can act together and the same one given twice
// acts once.
void ConfigMemory::Inject(Answer what, Target at, Fault fault) {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    if (fault == Fault::Silent)
        st.silentAt[what] = at;
    else
        st.faults[{what, at}].insert(fault);
}

// Ends a silence already begun as well. Answers held back and the counters stay.
void ConfigMemory::ClearFaults() {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    st.faults.clear();
    st.silentAt.clear();
    st.silent.clear();
}

void ConfigMemory::SendHeld(int delayMs, int byteMs) {
    State& st = *state_;
    std::vector<std::vector<uint8_t>> held;
    {
        std::lock_guard lock(st.mu);
        // Taken out under the lock and sent without it, so each held answer goes out once.
        held.swap(st.held);
    }
    for (std::vector<uint8_t>& answer : held) {
        // Whole answers all get the same delay. Byte by byte the delay keeps growing from one
        // answer into the next: with delayMs 100 and byteMs 5, two answers of 10 bytes leave at
        // 100 to 145 and 150 to 195.
        if (byteMs == 0) {
            line_.Send(std::move(answer), delayMs);
            continue;
        }
        for (const uint8_t b : answer) {
            line_.Send({b}, delayMs);
            delayMs += byteMs;
        }
    }
}

int ConfigMemory::Asked(Answer what, Target at) const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    const auto it = st.asked.find({what, at});
    return it == st.asked.end() ? 0 : it->second;
}

std::map<int, BlockData> ConfigMemory::Kind(uint8_t kind) const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    const auto it = st.blocks.find(kind);
    return it == st.blocks.end() ? std::map<int, BlockData>{} : it->second;
}

// Empty both for an unknown kind and for a missing block; neither lookup adds anything to the
// maps.
std::optional<BlockData> ConfigMemory::Block(uint8_t kind, int block) const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    const auto k = st.blocks.find(kind);
    if (k == st.blocks.end()) return std::nullopt;
    const auto b = k->second.find(block);
    return b == k->second.end() ? std::nullopt : std::optional<BlockData>(b->second);
}

// Adds the block if it is missing, and does not count as a write.
void ConfigMemory::SetBlock(uint8_t kind, int block, const BlockData& data) {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    st.blocks[kind][block] = data;
}

std::map<int, LegacyData> ConfigMemory::LegacyKind(uint8_t kind) const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    const auto it = st.legacy.find(kind);
    return it == st.legacy.end() ? std::map<int, LegacyData>{} : it->second;
}

std::vector<std::pair<uint8_t, int>> ConfigMemory::Writes() const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    return st.writes;
}

int ConfigMemory::CountRequests() const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    return st.countRequests;
}

std::vector<std::pair<uint8_t, int>> ConfigMemory::BlockRequests() const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    return st.blockRequests;
}

int ConfigMemory::RecordsReceived() const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    return st.recordsReceived;
}

int ConfigMemory::RecordsRefused() const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    return st.recordsRefused;
}

int ConfigMemory::LegacyRequests() const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    return st.legacyRequests;
}

int ConfigMemory::LegacyRecordsReceived() const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    return st.legacyRecords;
}

int ConfigMemory::Answers(Answer what) const {
    State& st = *state_;
    std::lock_guard lock(st.mu);
    const auto it = st.answers.find(what);
    return it == st.answers.end() ? 0 : it->second;
}

// The order of the checks decides which fault wins: silence, then Drop, then Held. The remaining
// faults can be combined.
ConfigMemory::State::Pieces ConfigMemory::State::Deliver(Answer what, Target at, std::vector<uint8_t> answer,
                                                         bool blockRecord) {
    ++answers[what];
    ++asked[{what, at}];
    // The silence begins with this very answer and then covers every target of the sort. Other
    // faults are not used up meanwhile.
    if (const auto s = silentAt.find(what); s != silentAt.end() && s->second == at) silent.insert(what);
    if (silent.count(what)) return {};
    const auto it = faults.find({what, at});
    if (it == faults.end()) return {answer};
    // Copied before the erase, which ends the stored set. The faults are spent on this one answer,
    // so a repeated request gets a good one.
    const std::set<Fault> these = it->second;
    faults.erase(it);
    if (these.count(Fault::Drop)) return {};
    if (these.count(Fault::Held)) {
        held.push_back(std::move(answer));
        return {};
    }
    if (these.count(Fault::CutAtCa) && blockRecord) {
        // Cuts at the first CA from byte 4 on: the front goes out now and the rest waits for
        // SendHeld. The rest is copied before it is erased. With no CA the answer goes out whole
        // and an empty piece is held.
        const auto ca = std::find(answer.begin() + 4, answer.end(), uint8_t{0xCA});
        held.emplace_back(ca, answer.end());
        answer.erase(ca, answer.end());
    }
    // Flipping all bits makes the sum wrong whatever it was; its place depends on the sort of
    // frame.
    if (these.count(Fault::BadSum)) answer[blockRecord ? kRecordSumIndex : answer.size() - 1] ^= 0xFF;
    // Turns 89 into 76 and leaves the sum good, so only a check of the trailer notices.
    if (these.count(Fault::BadTrailer) && blockRecord) answer.back() ^= 0xFF;
    return these.count(Fault::Twice) ? Pieces{answer, answer} : Pieces{answer};
}

ConfigMemory::State::Pieces ConfigMemory::State::OnCount(const Frame& request) {
    std::lock_guard lock(mu);
    if (!SumHolds(request.bytes)) return {};
    ++countRequests;
    const uint8_t kind = request.bytes[4];
    // In legacy mode this request is answered with a CB count, not an 82 one, and adds to both
    // request counters.
    if (setup.legacy) {
        ++legacyRequests;
        const auto it = legacy.find(kind);
        // The number of records held now, written ones included. The count further down comes from
        // the setup and does not change with writes.
        const int count = it == legacy.end() ? 0 : static_cast<int>(it->second.size());
        return Deliver(Answer::LegacyCount, {kind}, ShortReply(kLegacyCount, setup.model, kind, count), false);
    }
    int count = 0;
    if (kind == kKindEffectLights) {
        count = setup.effectLightCount;
    } else if (const auto it = setup.counts.find(kind); it != setup.counts.end()) {
        count = it->second;
    }
    return Deliver(Answer::Count, {kind}, ShortReply(kCountRequest, setup.model, kind, count), false);
}

ConfigMemory::State::Pieces ConfigMemory::State::OnBlockRequest(const Frame& request) {
    std::lock_guard lock(mu);
    const auto& b = request.bytes;
    if (!SumHolds(b)) return {};
    const uint8_t kind = b[4];
    const int block = Number(b[5], b[6]);
    // Noted before the lookup, so a request that goes unanswered still shows.
    blockRequests.emplace_back(kind, block);
    const auto k = blocks.find(kind);
    if (k == blocks.end() || !k->second.count(block)) return {};  // a block the memory does not hold goes unanswered
    // The request's command becomes the direction byte, which lets one handler serve both block
    // requests.
    return Deliver(Answer::Block, {kind, block},
                   BlockRecord(b[2], setup.model, kind, block, k->second.at(block), false), true);
}

ConfigMemory::State::Pieces ConfigMemory::State::OnRecord(const Frame& record) {
    std::lock_guard lock(mu);
    const auto& r = record.bytes;
    ++recordsReceived;
    const bool trailerHolds = r[524] == 0xFF && r[525] == 0x88 && r[526] == 0x89;
    const bool directionKnown = r[6] == kConfigBlockWrite || r[6] == kLibraryBlockWrite;
    // A refused record is neither stored nor acknowledged and does not reach Deliver, so it uses
    // up no fault.
    if (SumOf(r, kRecordSumIndex) != r[kRecordSumIndex] || !trailerHolds || !directionKnown) {
        ++recordsRefused;
        return {};
    }
    const uint8_t kind = r[8];
    const int block = Number(r[9], r[10]);
    BlockData data{};
    std::copy(r.begin() + 11, r.begin() + 11 + static_cast<long>(kBlockDataSize), data.begin());
    // Stored before Deliver runs, so a lost acknowledgement still leaves the block written. The
    // sender's repeat stores it again and adds a second entry to writes.
    blocks[kind][block] = data;
    writes.emplace_back(kind, block);
    // The acknowledgement repeats the record's direction byte as its command, with the block
    // number in the number field.
    return Deliver(Answer::Ack, {kind, block}, ShortReply(r[6], setup.model, kind, block), false);
}

// Answers the same way whether or not the setup is in legacy mode.
ConfigMemory::State::Pieces ConfigMemory::State::OnLegacyCount(const Frame& request) {
    std::lock_guard lock(mu);
    if (!SumHolds(request.bytes)) return {};
    ++legacyRequests;
    const uint8_t kind = request.bytes[4];
    const auto it = legacy.find(kind);
    const int count = it == legacy.end() ? 0 : static_cast<int>(it->second.size());
    return Deliver(Answer::LegacyCount, {kind}, ShortReply(kLegacyCount, setup.model, kind, count), false);
}

ConfigMemory::State::Pieces ConfigMemory::State::OnLegacyRequest(const Frame& request) {
    std::lock_guard lock(mu);
    const auto& b = request.bytes;
    if (!SumHolds(b)) return {};
    ++legacyRequests;
    const uint8_t kind = b[4];
    const int number = Number(b[5], b[6]);
    const auto k = legacy.find(kind);
    // A record that is not held goes unanswered, though the request has been counted.
    if (k == legacy.end() || !k->second.count(number)) return {};
    std::vector<uint8_t> reply(kLegacyRecordBytes, 0);
    reply[0] = 0xFD;
    reply[1] = static_cast<uint8_t>(kLegacyRecordBytes);
    reply[2] = kLegacyRead;
    reply[3] = setup.model;
    reply[4] = kind;
    reply[5] = b[5];
    reply[6] = b[6];
    const LegacyData& data = k->second.at(number);
    std::copy(data.begin(), data.end(), reply.begin() + 7);
    // Here the sum is the last byte, so it is set once the data is in.
    Seal(reply);
    return Deliver(Answer::LegacyRecord, {kind, number}, std::move(reply), false);
}

ConfigMemory::State::Pieces ConfigMemory::State::OnLegacyRecord(const Frame& record) {
    std::lock_guard lock(mu);
    const auto& r = record.bytes;
    // Counted ahead of the sum check, so damaged records are included; those are neither stored
    // nor answered.
    ++legacyRecords;
    if (!SumHolds(r)) return {};
    const uint8_t kind = r[4];
    const int number = Number(r[5], r[6]);
    LegacyData data{};
    std::copy(r.begin() + 7, r.begin() + 7 + static_cast<long>(kLegacyDataSize), data.begin());
    // As with blocks, the record is kept even when a fault swallows the acknowledgement.
    legacy[kind][number] = data;
    return Deliver(Answer::LegacyAck, {kind, number}, ShortReply(kLegacyWrite, setup.model, kind, number), false);
}

}  // namespace fake

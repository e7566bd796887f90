/*
 * Answers five kinds of frame on a fake line from one State: each rule hands its frame to code
 * that takes the State's mutex, reads or changes the tables and returns the frames to send back,
 * an empty list being silence. The accessors read and steer the same State under the same mutex.
 * What the box sends unasked goes through the line after that mutex is let go. The rules own the
 * State through a shared pointer, so they can still run once the CentralController is gone.
 */
#include "tests/support/CentralController.h"

#include <algorithm>
#include <mutex>

namespace fake {
namespace {

constexpr uint8_t kCodeTable = 0xD2;
constexpr uint8_t kGroupRead = 0xD3;
constexpr uint8_t kLearn = 0xD4;
constexpr uint8_t kKeyTableRead = 0xD6;
constexpr uint8_t kKeyTableWrite = 0xD7;
constexpr uint8_t kEraseTag = 0xC0;

// The last byte takes the sum, so this has to run after every other byte is set. The frame must
// not be empty.
void Sum(std::vector<uint8_t>& r) {
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < r.size(); ++i) sum = static_cast<uint8_t>(sum + r[i]);
    r.back() = sum;
}

// Writes N + 1 bytes whatever the count says, so codes beyond the count go out too. The caller
// provides the room.
template <size_t N>
void Put(std::vector<uint8_t>& r, size_t at, const CountedCodes<N>& row) {
    r[at] = row.count;
    std::copy(row.codes.begin(), row.codes.end(), r.begin() + static_cast<long>(at) + 1);
}

// The count is byte 6 and the codes start at byte 7. A count byte of 0xC0 or more clears the row
// to count 0 and zero codes. N codes are copied whatever the count, so the frame must reach byte 6
// + N: byte 18 for a row of 12, inside the 20 bytes the rule demands.
template <size_t N>
void Take(CountedCodes<N>& row, const std::vector<uint8_t>& f) {
    if (f[6] >= kEraseTag) {
        row = {};
        return;
    }
    row.count = f[6];
    std::copy_n(f.begin() + 7, N, row.codes.begin());
}

// The size is compared first, which keeps the indexing after it inside the frame.
bool IsCommandFrame(const Frame& f, uint8_t cmd, size_t size) {
    return f.bytes.size() == size && f.bytes[0] == 0xFA && f.bytes[2] == cmd;
}

// Keys are 0xF1 to 0xFB (241 to 251) and commands end at 201, so one target byte can name either
// without a clash.
bool IsKey(int target) { return target >= kFirstAmplifierKey && target < kFirstAmplifierKey + kAmplifierKeys; }

}  // namespace

struct CentralController::State {
    // Guards the fields below. EntryOf, Codes and KeyTable do not lock it, because their callers
    // already hold it and a std::mutex cannot be taken twice by one thread.
    mutable std::mutex mu;
    Setup s;
    // By target: the faults still to be used up, and the reads heard, dropped ones included.
    std::map<int, int> corrupt, drop, reads;
    std::optional<std::pair<int, int>> learning;
    int leaves = 0;
    std::vector<int> tests;

    // A command with no stored entry reads as the default one, infrared FF FF FF FF and empty
    // rows, so looking one up adds nothing to the map.
    CentralEntry EntryOf(int command) const {
        const auto it = s.entries.find(command);
        return it == s.entries.end() ? CentralEntry{} : it->second;
    }

    std::vector<uint8_t> Codes(int target) const {
        std::vector<uint8_t> r(64, 0);
        r[0] = 0xFD;
        r[1] = 0x40;
        r[2] = kGroupRead;
        r[3] = s.model;
        r[4] = static_cast<uint8_t>(target);
        if (IsKey(target)) {
            const KeyCode& k = s.keys[static_cast<size_t>(target - kFirstAmplifierKey)];
            std::copy(k.begin(), k.end(), r.begin() + 6);
        } else {
            const CentralEntry e = EntryOf(target);
            std::copy(e.ir.begin(), e.ir.end(), r.begin() + 6);
            // Four rows of 6 bytes start at 10, 16, 22 and 28 and end at byte 33. The uplink row
            // then fills 34 to 46 and the downlink row 47 to 59, right up to the cheer byte.
            for (size_t p = 0; p < e.wallPanels.size(); ++p) Put(r, 10 + 6 * p, e.wallPanels[p]);
            Put(r, 34, e.uplink);
            Put(r, 47, e.downlink);
            r[60] = e.cheer;
            r[61] = e.boo;
        }
        Sum(r);
        return r;
    }

    std::vector<uint8_t> KeyTable(uint8_t command) const {
        std::vector<uint8_t> r(64, 0);
        r[0] = 0xFD;
        r[1] = 0x40;
        r[2] = command;
        r[3] = s.model;
        r[5] = 0x05;
        // Key k starts at 6 + 4k, so the last, key 10, fills bytes 46 to 49 and the bytes from 50
        // to the sum stay zero.
        for (size_t k = 0; k < s.keys.size(); ++k) std::copy(s.keys[k].begin(), s.keys[k].end(), r.begin() + 6 + 4 * k);
        Sum(r);
        return r;
    }

    // Uses up one fault of the target, if any is left. The lookup does not insert, and a used-up
    // entry stays at 0.
    static bool TakeFault(std::map<int, int>& faults, int command) {
        auto it = faults.find(command);
        if (it == faults.end() || it->second == 0) return false;
        --it->second;
        return true;
    }

    std::vector<std::vector<uint8_t>> OnRead(const std::vector<uint8_t>& f) {
        std::lock_guard lock(mu);
        const int target = f[4];
        ++reads[target];
        // A dropped read leaves the corrupt count alone, so when both are set the drops come
        // first.
        if (TakeFault(drop, target)) return {};
        std::vector<uint8_t> r = Codes(target);
        // The complement differs from the right sum in every bit, so it can never pass for it.
        if (TakeFault(corrupt, target)) r.back() = static_cast<uint8_t>(~r.back());
        return {r};
    }

    std::vector<std::vector<uint8_t>> OnTable(const std::vector<uint8_t>& f) {
        std::lock_guard lock(mu);
        const int target = f[4];
        const uint8_t row = f[5];
        // A key has a single code, taken from row 5 only; an erase sets it to FF FF FF FF, the
        // empty key.
        if (IsKey(target)) {
            if (row != 0x05) return {};
            KeyCode& k = s.keys[static_cast<size_t>(target - kFirstAmplifierKey)];
            if (f[6] >= kEraseTag)
                k.fill(0xFF);
            else
                std::copy_n(f.begin() + 7, 4, k.begin());
            return {};
        }
        if (target >= kCentralCommands) return {};
        // The entry is fetched whole, one row of it changed and the whole stored again, so the
        // other rows keep their values. A row outside 1 to 8 changes none of them.
        CentralEntry e = EntryOf(target);
        if (row >= 1 && row <= 4) Take(e.wallPanels[row - 1], f);
        if (row == 5) {
            if (f[6] >= kEraseTag)
                e.ir.fill(0xFF);
            else
                std::copy_n(f.begin() + 7, 4, e.ir.begin());
        }
        if (row == 6) Take(e.uplink, f);
        if (row == 7) Take(e.downlink, f);
        // Row 8 is two plain bytes, so byte 6 is not looked at and there is no erase.
        if (row == 8) {
            e.cheer = f[7];
            e.boo = f[8];
        }
        s.entries[target] = e;
        return {};
    }

    // A row of 0 leaves learning; any other row starts it and replaces a request still waiting.
    std::vector<std::vector<uint8_t>> OnLearn(const std::vector<uint8_t>& f) {
        std::lock_guard lock(mu);
        if (f[5] == 0) {
            ++leaves;
            learning.reset();
        } else {
            learning = std::pair<int, int>{f[4], f[5]};
        }
        return {};
    }

    // Stores the keys first and builds the answer from the store, so the reply shows what was
    // kept.
    std::vector<std::vector<uint8_t>> OnKeyTable(const std::vector<uint8_t>& f) {
        std::lock_guard lock(mu);
        for (size_t k = 0; k < s.keys.size(); ++k) std::copy_n(f.begin() + 6 + 4 * k, 4, s.keys[k].begin());
        return {KeyTable(kKeyTableWrite)};
    }

    // The learned code as FD 14 D4, laid out like a code-table frame.
    std::optional<std::vector<uint8_t>> Learned() {
        std::lock_guard lock(mu);
        if (!learning) return std::nullopt;
        // The pair is copied out before the reset ends it. After the reset a second press gives
        // nothing until a new learn request comes.
        const auto [target, row] = *learning;
        learning.reset();
        std::vector<uint8_t> r(20, 0);
        r[0] = 0xFD;
        r[1] = 0x14;
        r[2] = kLearn;
        r[3] = s.model;
        r[4] = static_cast<uint8_t>(target);
        r[5] = static_cast<uint8_t>(row);
        // Row 1 gets the wall-panel code with its own count; every other row gets four code bytes
        // behind a count of 4.
        if (row == 1) {
            Put(r, 6, s.learnedPanel);
        } else {
            r[6] = 4;
            std::copy(s.learnedIr.begin(), s.learnedIr.end(), r.begin() + 7);
        }
        Sum(r);
        return r;
    }
};

std::array<KeyCode, kAmplifierKeys> CentralController::EmptyKeys() {
    std::array<KeyCode, kAmplifierKeys> keys;
    for (KeyCode& k : keys) k.fill(0xFF);
    return keys;
}

// The handlers index without checks of their own and rely on the sizes matched here: OnTable reads
// up to byte 18 of 20, OnKeyTable up to byte 49 of 64.
CentralController::CentralController(FakeController& line, Setup setup)
    : line_(line), state_(std::make_shared<State>()) {
    state_->s = std::move(setup);
    const auto state = state_;
    line.Expect([](const Frame& f) { return IsCommandFrame(f, kGroupRead, 8); }).Respond([state](const Frame& f) {
        return state->OnRead(f.bytes);
    });
    line.Expect([](const Frame& f) { return IsCommandFrame(f, kCodeTable, 20); }).Respond([state](const Frame& f) {
        return state->OnTable(f.bytes);
    });
    line.Expect([](const Frame& f) { return IsCommandFrame(f, kLearn, 8); }).Respond([state](const Frame& f) {
        return state->OnLearn(f.bytes);
    });
    line.Expect([](const Frame& f) { return IsCommandFrame(f, kKeyTableWrite, 64); }).Respond([state](const Frame& f) {
        return state->OnKeyTable(f.bytes);
    });
    line.Expect([](const Frame& f) {
            return f.bytes.size() == 5 && f.bytes[0] == 0xEA && f.bytes[1] == 0x05 && f.bytes[2] == 0xE1;
        })
        .Respond([state](const Frame& f) {
            std::lock_guard lock(state->mu);
            state->tests.push_back(f.bytes[3]);
            return std::vector<std::vector<uint8_t>>{};
        });
}

// Unlike a read over the line, this neither counts as a read nor uses up a fault.
std::vector<uint8_t> CentralController::CodesReply(int target) const {
    std::lock_guard lock(state_->mu);
    return state_->Codes(target);
}

CentralEntry CentralController::Entry(int command) const {
    std::lock_guard lock(state_->mu);
    return state_->EntryOf(command);
}

// Takes the key's target byte, not its index: 0xF3 gives index 2. There is no range check, so keep
// to 0xF1 to 0xFB.
KeyCode CentralController::Key(int key) const {
    std::lock_guard lock(state_->mu);
    return state_->s.keys[static_cast<size_t>(key - kFirstAmplifierKey)];
}

// Calls add up: 1 and then 2 spoil the next three reads that are answered.
void CentralController::CorruptRead(int command, int times) {
    std::lock_guard lock(state_->mu);
    state_->corrupt[command] += times;
}

void CentralController::DropRead(int command, int times) {
    std::lock_guard lock(state_->mu);
    state_->drop[command] += times;
}

int CentralController::ReadsOf(int command) const {
    std::lock_guard lock(state_->mu);
    const auto it = state_->reads.find(command);
    return it == state_->reads.end() ? 0 : it->second;
}

std::optional<std::pair<int, int>> CentralController::Learning() const {
    std::lock_guard lock(state_->mu);
    return state_->learning;
}

// Learned has let go of the mutex by the time the code is sent.
bool CentralController::PressRemote() {
    std::optional<std::vector<uint8_t>> reply = state_->Learned();
    if (!reply) return false;
    line_.Send(std::move(*reply));
    return true;
}

int CentralController::LeaveLearningRequests() const {
    std::lock_guard lock(state_->mu);
    return state_->leaves;
}

std::vector<int> CentralController::Tests() const {
    std::lock_guard lock(state_->mu);
    return state_->tests;
}

void CentralController::SendKeyCodes(int key) { line_.Send(CodesReply(key)); }

void CentralController::SendKeyTable() {
    std::vector<uint8_t> table;
    {
        // The scope ends the lock before the line is called, because the rules take this same
        // mutex when the line calls them.
        std::lock_guard lock(state_->mu);
        table = state_->KeyTable(kKeyTableRead);
    }
    line_.Send(std::move(table));
}

}  // namespace fake

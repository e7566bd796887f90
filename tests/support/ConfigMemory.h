// The controller's configuration memory on a fake line: the blocks that
// backups read and loads write, and the controller's side of the block
// stream.
//
// It answers count requests (FA 08 82) with FD 0A 82 and the kind's block
// count, block requests (FA 08 81 / 41) with the 527-byte record as the
// controller sends it (marker AA FF 55 AA), and stores the records the tool
// sends (AA FF FF AA, 80 / 40) when their sum and trailer hold, answering
// each with FD 0A 80 / 40. The older 72-byte transfer (CB count, C6 record,
// C7 write) works on a memory of its own. Faults for the failure paths can be
// asked for at any time, each for the answer it hits (block 20 of kind 1).
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/FakeController.h"

namespace fake {

inline constexpr size_t kBlockDataSize = 512;
inline constexpr size_t kBlockRecordBytes = 527;
inline constexpr size_t kLegacyDataSize = 64;
inline constexpr size_t kLegacyRecordBytes = 72;

using BlockData = std::array<uint8_t, kBlockDataSize>;
using LegacyData = std::array<uint8_t, kLegacyDataSize>;

// Record types.
inline constexpr uint8_t kKindLights = 1;
inline constexpr uint8_t kKindAircon = 2;
inline constexpr uint8_t kKindCentral = 3;
inline constexpr uint8_t kKindEffectLights = 4;
inline constexpr uint8_t kKindFive = 5;
inline constexpr uint8_t kKindSix = 6;

// Content that differs for every seed, kind and block (and in every byte
// position), so that a record shifted, duplicated or sent twice shows.
BlockData BlockContent(uint32_t seed, uint8_t kind, int block);
LegacyData LegacyContent(uint32_t seed, uint8_t kind, int record);

// A block record: AA FF 55 AA (as the controller sends it, `stored` false) or
// AA FF FF AA (as the tool stores and sends it), 02 0F, direction, model,
// kind, block high and low, the data, the sum of bytes 0 to 522, FF 88 89.
std::vector<uint8_t> BlockRecord(uint8_t direction, uint8_t model, uint8_t kind, int block, const BlockData& data,
                                 bool stored);

// The blocks of one effect-light library mode (kind 4).
struct BlockRange {
    int first;
    int last;
};
BlockRange SceneModeBlocks(int mode);  // 1 to 16: 32m - 23 .. 32m + 8
BlockRange VoiceModeBlocks(int mode);  // 1 to 8: 32m + 569 .. 32m + 600

class ConfigMemory {
public:
    struct Setup {
        uint8_t model = 0xB3;
        // Picks the content; two memories with different seeds differ in
        // every block.
        uint32_t seed = 1;
        // The configuration kinds the memory holds, blocks 1 to count; the
        // count request reports the count. The load expects these.
        std::map<uint8_t, int> counts{{kKindLights, 40}, {kKindAircon, 8}, {kKindCentral, 16}, {kKindSix, 16}};
        // Kind 4, the effect-light libraries: blocks 1 to libraryBlocks are
        // held (scene modes in 9..520, voice modes in 601..856); the count
        // request for kind 4 reports effectLightCount.
        int libraryBlocks = 856;
        int effectLightCount = 856;
        // Kind 5 is written by loads only; it holds blocks 1 to this.
        int kindFiveBlocks = 17;
        // The older 72-byte memory: records 1 to count of kinds 1 to 4.
        std::map<uint8_t, int> legacyCounts{{1, 3}, {2, 2}, {3, 2}, {4, 2}};
        // An older controller: it answers the count request FA 08 82 with
        // the older count reply FD 0A CB, so the older backup runs.
        bool legacy = false;
    };

    // What the memory sends.
    enum class Answer { Count, Block, Ack, LegacyCount, LegacyRecord, LegacyAck };
    enum class Fault {
        Drop,        // the answer is not sent
        Twice,       // ... is sent twice
        BadSum,      // ... carries a wrong sum
        BadTrailer,  // ... (a block record) ends in something else than FF 88 89
        Silent,      // from that answer on, nothing of its sort is sent
        Held,        // ... is kept back until SendHeld
        CutAtCa,     // ... (a block record) goes out up to its first byte CA after the
                     // marker; from that byte on it is kept back until SendHeld
    };
    // What an answer is for: the kind of a count (number 0), the kind and
    // block of a block record or an acknowledgement, the kind and record
    // number of an older record or its acknowledgement.
    struct Target {
        uint8_t kind = 0;
        int number = 0;
        auto operator<=>(const Target&) const = default;
    };

    // `hears` gates every answer by the tool's rate (a controller whose
    // speed changes, fake::Controller::Hears); empty: it hears any rate.
    ConfigMemory(FakeController& line, Setup setup, std::function<bool(std::optional<unsigned> toolRate)> hears = {});
    ConfigMemory(const ConfigMemory&) = delete;
    ConfigMemory& operator=(const ConfigMemory&) = delete;

    // The next answer of that sort for `at` gets the fault; later answers
    // for it are good again, except after Silent. A fault is keyed on what
    // it hits, never on how many answers went before: the tool repeats a
    // request it finds slow, and a repeat answered too shifts every count.
    // Several can be set.
    void Inject(Answer what, Target at, Fault fault);
    // Every fault ends; a silent memory answers again.
    void ClearFaults();
    // The answers kept back so far go out `delayMs` from now, in the order
    // they were asked for; with `byteMs`, a byte at a time, byteMs apart.
    void SendHeld(int delayMs = 0, int byteMs = 0);
    // How often an answer of that sort for `at` was asked for, sent or not.
    int Asked(Answer what, Target at) const;

    // The memory, for byte-for-byte comparisons.
    std::map<int, BlockData> Kind(uint8_t kind) const;
    std::optional<BlockData> Block(uint8_t kind, int block) const;
    void SetBlock(uint8_t kind, int block, const BlockData& data);
    std::map<int, LegacyData> LegacyKind(uint8_t kind) const;
    // Every record stored from the tool, in order: (kind, block).
    std::vector<std::pair<uint8_t, int>> Writes() const;

    // What the tool asked for and sent.
    int CountRequests() const;
    std::vector<std::pair<uint8_t, int>> BlockRequests() const;  // (kind, block), in order
    int RecordsReceived() const;                                 // block records the tool sent, good or bad
    int RecordsRefused() const;  // ... of which were bad and neither stored nor acknowledged
    int LegacyRequests() const;  // older count and record requests
    int LegacyRecordsReceived() const;
    // Answers of a sort the memory was asked for (sent, dropped or not).
    int Answers(Answer what) const;

    const Setup& Settings() const { return setup_; }

private:
    // Shared with the rules, which the line keeps and may run after this
    // object is gone.
    struct State;
    FakeController& line_;
    Setup setup_;
    std::shared_ptr<State> state_;
};

}  // namespace fake

// Writes the seed corpora of the fuzz targets into fuzz/corpus/: the line as
// a real one brings replies (whole, a byte at a time, cut by pauses, after
// strays and noise), replies as the controller sends them (the fake
// controller's records, one reply for every row of the routing table,
// bursts of several, a record cut off by a read) and files as the backups
// write them.
//
//   fuzz_seeds <folder>   writes <folder>/framing_fuzz, <folder>/dispatch_fuzz
//                         and <folder>/load_fuzz
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fuzz/FuzzSession.h"
#include "fuzz/Inputs.h"
#include "fuzz/Transfers.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/ClimateController.h"
#include "tests/support/ConfigMemory.h"

namespace {

using fuzz::Bytes;
using fuzz::Load;
using fuzz::Stand;

std::filesystem::path g_folder;
// A seed could not be written: the program fails, so that nobody takes a
// corpus short of it for a whole one.
bool g_writeFailed = false;

void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = g_folder / target / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        g_writeFailed = true;
    }
}

// --- the line ----------------------------------------------------------------------

// Pause indexes of fuzz::kFramingPausesMs.
enum Pause : int { kAtOnce = 0, kByte = 1, kChunk = 2, kQuiet = 4, kLong = 5, kFragment = 7 };

struct LinePiece {
    int pause;  // before the piece
    Bytes bytes;
    bool away = false;  // found waiting when the feeder comes back from other work
};

// Each piece after its pause; one longer than a head allows goes on at once.
// A piece found waiting sets the bit of its first input piece in byte 0
// (which makes every eighth piece after it found waiting too).
Bytes Line(std::initializer_list<LinePiece> pieces) {
    Bytes input{0};
    size_t count = 0;
    for (const LinePiece& piece : pieces) {
        if (piece.away) input[0] = static_cast<uint8_t>(input[0] | 1u << (count % 8));
        for (size_t at = 0; at < piece.bytes.size(); at += 32, ++count) {
            const size_t n = std::min<size_t>(32, piece.bytes.size() - at);
            input.push_back(fuzz::FramingHead(at == 0 ? piece.pause : kAtOnce, n));
            input.insert(input.end(), piece.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         piece.bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
    }
    return input;
}

Bytes First(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }
Bytes From(const Bytes& b, size_t n) { return Bytes(b.begin() + static_cast<std::ptrdiff_t>(n), b.end()); }

void FramingSeeds() {
    using dispatch_test::Concat;
    using dispatch_test::Fd;
    using dispatch_test::Fixed;
    const auto write = [](const std::string& name, const Bytes& input) { Write("framing_fuzz", name, input); };

    for (const dispatch_test::RowCase& c : dispatch_test::OneReplyPerRow(fuzz::kModel, 1)) {
        char name[32];
        std::snprintf(name, sizeof name, "row-%02d", c.row);
        write(name, Line({{kQuiet, c.reply}}));
    }

    const Bytes status = Fixed(6, {{0, 0xFC}, {1, 0xA5}, {4, 0xB9}, {5, 50}});
    const Bytes count = Fd(0x0A, 0x82, {{4, 1}, {6, 40}});
    Bytes byteByByte{0};
    for (const uint8_t b : count) byteByByte.insert(byteByByte.end(), {fuzz::FramingHead(kByte, 1), b});
    write("byte-at-a-time", byteByByte);

    // A record cut by a pause just before a byte that starts a family.
    Bytes record = dispatch_test::BlockRecord(4);
    record[300] = 0xCA;
    record[523] = 0;
    for (size_t i = 0; i < 523; ++i) record[523] = static_cast<uint8_t>(record[523] + record[i]);
    write("record-cut-before-ca", Line({{kQuiet, First(record, 300)}, {kLong, From(record, 300)}}));
    write("status-cut-then-whole", Line({{kQuiet, First(status, 3)}, {kLong, status}}));
    write("stray-echo-then-status", Line({{kQuiet, {0xFB, 0x05, 0xC0}}, {kLong, status}}));
    write("fragment-left-a-second", Line({{kQuiet, First(status, 2)}, {kFragment, From(status, 2)}}));
    write("noise-then-count", Line({{kQuiet, {0x55, 0x66}}, {kAtOnce, count}, {kChunk, status}}));

    // The bus monitor: the A-and-B wait, and a run of frames back to back.
    const Bytes formAandB = fake::BusFormAandB(0x43);
    write("forms-a-and-b", Line({{kQuiet, First(formAandB, formAandB.size() - 1)}, {kChunk, From(formAandB, 21)}}));
    write("form-a-at-quiet", Line({{kQuiet, fake::BusFormA(0x41)}, {kLong, status}}));
    Bytes run;
    for (int i = 0; i < 24; ++i) {
        const Bytes frame = i % 3 == 0   ? fake::BusFormC(static_cast<uint8_t>(i))
                            : i % 3 == 1 ? fake::BusFormB(0x42)
                                         : fake::BusFormAandB(0x45);
        run.insert(run.end(), frame.begin(), frame.end());
    }
    write("bus-run", Line({{kQuiet, run}}));

    // A reply cut by a pause with traffic right behind its rest; a noise
    // byte that starts a family between bus frames; a count whose sum fails.
    const Bytes connect = Fd(0x08, 0xC9, {{4, 0x20}});
    write("cut-with-traffic-behind", Line({{kQuiet, First(connect, 4)}, {kLong, Concat({From(connect, 4), status})}}));
    Bytes noisy = run;
    noisy.insert(noisy.begin() + 46, 0xFD);
    write("noise-between-bus-frames", Line({{kQuiet, noisy}}));
    Bytes badSum = count;
    badSum.back() ^= 0x01;
    write("count-of-a-wrong-sum", Line({{kQuiet, badSum}, {kLong, status}}));

    // Bytes found waiting after the feeder's other work: a status behind a
    // stray, 100 ms and a second on; the FF of a frame of forms A and B; the
    // rest of a record.
    const Bytes stray{0xFB, 0x05, 0xC0};
    write("away-status-behind-a-stray", Line({{kQuiet, Concat({status, stray})}, {kLong, status, true}}));
    write("away-a-second", Line({{kQuiet, Concat({status, stray})}, {kFragment, status, true}}));
    write("away-before-ff", Line({{kQuiet, fake::BusFormA(0x43)}, {kLong, Concat({Bytes{0xFF}, run}), true}}));
    write("away-record-rest", Line({{kQuiet, First(record, 300)}, {kLong, From(record, 300), true}}));
}

// --- replies ---------------------------------------------------------------------

Bytes Burst(Stand stand, uint8_t how, std::initializer_list<Bytes> replies) {
    Bytes b{static_cast<uint8_t>(stand), how};
    for (const Bytes& r : replies) b.insert(b.end(), r.begin(), r.end());
    return b;
}

void Reply(const std::string& name, Stand stand, std::initializer_list<Bytes> replies,
           uint8_t how = fuzz::kLongestReads) {
    Write("dispatch_fuzz", name, Burst(stand, how, replies));
}

// The controller's parameters with speed code `speed` and its sum.
Bytes Params(uint8_t speed) {
    return dispatch_test::Fd(0x14, CMD_SYS_PARAMS_READ,
                             {{5, speed}, {6, 1}, {7, 2}, {8, 3}, {12, 2}, {13, 1}, {14, 1}, {18, 0xFF}});
}

// A block record as the controller sends it in a backup.
Bytes SentRecord(uint8_t direction, uint8_t kind, int block) {
    return fake::BlockRecord(direction, fuzz::kModel, kind, block, fake::BlockContent(2, kind, block), false);
}

// An older record as the controller answers FA 08 C6.
Bytes OlderRecordReply(uint8_t kind, int record) {
    // clang-format off
    Bytes r{FRAME_REPLY, 0x48, CMD_OLD_BACKUP_READ, fuzz::kModel, kind, static_cast<uint8_t>(record >> 8),
            static_cast<uint8_t>(record & 0xFF)};
    // clang-format on
    const fake::LegacyData data = fake::LegacyContent(2, kind, record);
    r.insert(r.end(), data.begin(), data.end());
    r.push_back(StringControl().Checksum(r, r.size()));
    return r;
}

Bytes FixtureRecord(uint8_t kind, uint8_t page, uint8_t flag, std::string_view gbkName) {
    Bytes r = dispatch_test::Fd(0x40, CMD_FIXTURE_RECORD, {{4, kind}, {5, page}, {6, flag}, {7, 1}, {8, 20}});
    r[9] = static_cast<uint8_t>(gbkName.size());
    for (size_t i = 0; i < gbkName.size() && i < 16; ++i) r[10 + i] = static_cast<uint8_t>(gbkName[i]);
    StringControl().AppendChecksum(r, static_cast<int>(r.size() - 1));
    return r;
}

void DispatchSeeds() {
    using dispatch_test::Fd;
    using dispatch_test::Fixed;
    const Bytes connect = Fd(0x08, CMD_CONNECT);
    const std::string lamps = "\xB5\xC6\xBE\xDF";  // "灯具" in GBK

    // Every row of the routing table, each with a reply that row takes.
    for (const dispatch_test::RowCase& c : dispatch_test::OneReplyPerRow(fuzz::kModel, 1)) {
        char name[32];
        std::snprintf(name, sizeof name, "row-%02d", c.row);
        Reply(name, Stand::Connected, {c.reply});
    }

    // The link.
    Reply("connect", Stand::StartUp, {connect});
    Reply("connect-datagram", Stand::StartUp, {connect}, fuzz::kDatagram);
    Reply("network-device-record", Stand::DeviceChosen, {Fd(0x0A, CMD_CONNECT)}, fuzz::kDatagram);
    Reply("connect-params-info", Stand::StartUp,
          {connect, Params(SPEED_CODE_9600), dispatch_test::DeviceInfo(2, "\xC9\xE8\xB1\xB8")});
    Reply("params-9600", Stand::Connected, {Params(SPEED_CODE_9600)});
    Reply("params-4800", Stand::Connected, {Params(SPEED_CODE_4800)});
    Reply("dmx-timing", Stand::Connected, {Fd(0x0A, CMD_DMX_TIMING, {{4, 3}, {6, 5}})});

    // The fixture library: the read after the connect, the restore, an edit.
    Reply("fixture-read-pages", Stand::LibraryRead,
          {FixtureRecord(0x00, 1, 0x01, lamps + "01"), FixtureRecord(0x00, 2, 0x00, ""),
           FixtureRecord(0x00, 3, 0xFF, "")});
    Reply("fixture-restore-ack", Stand::Restore, {FixtureRecord(0x01, 1, 0x01, lamps + "01")});
    Reply("fixture-entry-added", Stand::EntryAdded, {FixtureRecord(0x01, 4, 0x01, lamps)});
    Reply("fixture-entry-deleted", Stand::EntryAdded, {FixtureRecord(0xFF, 4, 0x00, "")});

    // Backups: the speed reply, the count, the first records.
    Reply("backup-speed-reply", Stand::ConfigBackup, {Params(SPEED_CODE_HIGH)});
    Reply("backup-count-and-block", Stand::ConfigBackup,
          {Fd(0x0A, 0x82, {{4, 1}, {6, 40}}), SentRecord(CMD_CONFIG_BLOCK_READ, 1, 1)});
    Reply("backup-count-zero", Stand::ConfigBackup, {Fd(0x0A, 0x82, {{4, 1}})});
    Reply("effect-light-count-and-block", Stand::EffectLightBackup,
          {Fd(0x0A, 0x82, {{4, 4}, {5, 0x03}, {6, 0x58}}), SentRecord(CMD_CONFIG_BLOCK_READ, 4, 1)});
    Reply("library-block", Stand::LibraryBackup, {SentRecord(CMD_LIB_BLOCK_READ, 4, 9)});
    Reply("older-count-and-record", Stand::ConfigBackup,
          {Fd(0x0A, CMD_OLD_BACKUP_COUNT, {{4, 1}, {6, 3}}), OlderRecordReply(1, 1)});
    // A record cut off by the first read and completed by the next.
    Reply("cut-off-record", Stand::ConfigBackup,
          {Fd(0x0A, 0x82, {{4, 1}, {6, 40}}), SentRecord(CMD_CONFIG_BLOCK_READ, 1, 1)}, 75);

    // The last block or record of a backup.
    Reply("backup-last-block", Stand::ConfigBackupEnd, {SentRecord(CMD_CONFIG_BLOCK_READ, 6, 16)});
    Reply("effect-light-backup-last-block", Stand::EffectLightBackupEnd, {SentRecord(CMD_CONFIG_BLOCK_READ, 4, 856)});
    Reply("library-backup-last-block", Stand::LibraryBackupEnd, {SentRecord(CMD_LIB_BLOCK_READ, 4, 40)});
    Reply("older-backup-last-record", Stand::OlderBackupEnd, {OlderRecordReply(3, 2)});

    // Loads: the acknowledgements of the first records.
    Reply("config-load-acks", Stand::ConfigLoad,
          {fuzz::ShortReply(CMD_CONFIG_BLOCK_WRITE, 1, 1), fuzz::ShortReply(CMD_CONFIG_BLOCK_WRITE, 1, 2)});
    Reply("effect-light-load-ack", Stand::EffectLightLoad, {fuzz::ShortReply(CMD_CONFIG_BLOCK_WRITE, 4, 1)});
    Reply("library-load-acks", Stand::LibraryLoad,
          {fuzz::ShortReply(CMD_LIB_BLOCK_WRITE, 4, 9), fuzz::ShortReply(CMD_LIB_BLOCK_WRITE, 4, 10)});
    Reply("older-load-ack", Stand::OlderLoad, {fuzz::ShortReply(CMD_OLD_RESTORE_WRITE, 1, 1)});

    // Test mode and the air conditioners.
    Reply("scene-status-and-echo", Stand::Connected,
          {Fixed(6, {{0, 0xFC}, {1, 0xA5}, {4, 0xB9}, {5, 50}}),
           Fixed(33, {{0, 0xFB}, {1, 0x0C}, {2, 0xC0}, {27, 0xFC}, {28, 0xAC}, {31, 0xB9}, {32, 100}})});
    Reply("bus-monitor-forms", Stand::Connected,
          {fake::BusFormC(0x00), fake::BusFormB(0x00),
           Fixed(21, {{0, 0x30}, {1, 0x01}, {2, 0xA0}, {19, 0xEE}, {20, 0xEE}})});
}

// --- files -------------------------------------------------------------------------

void File(const std::string& name, Load load, const Bytes& file) {
    Bytes b{static_cast<uint8_t>(load), fuzz::kEveryRecord};
    b.insert(b.end(), file.begin(), file.end());
    Write("load_fuzz", name, b);
}

// Stored records of the given (type, block) pairs, in order.
Bytes Stored(std::initializer_list<std::pair<uint8_t, int>> records) {
    Bytes file;
    for (const auto& [kind, block] : records) {
        const Bytes r = fake::BlockRecord(CMD_CONFIG_BLOCK_WRITE, fuzz::kModel, kind, block,
                                          fake::BlockContent(1, kind, block), true);
        file.insert(file.end(), r.begin(), r.end());
    }
    return file;
}

void LoadSeeds() {
    // Whole files as the backups write them.
    File("config-all", Load::ConfigAll, fuzz::ConfigFile());
    File("effect-lights", Load::EffectLights, fuzz::EffectLightFile(8));
    File("scene-library-1", Load::SceneLibrary1, fuzz::LibraryFile(1, 1));
    File("older-all", Load::OlderAll, fuzz::OlderFile());
    File("older-lights", Load::OlderLights, fuzz::OlderFile());
    File("config-empty", Load::ConfigAll, {});
    // Short files that reach the ends of a kind within two records, small
    // enough for the fuzzer's length limit.
    File("config-lights-end", Load::ConfigLights, Stored({{1, 40}, {2, 1}}));
    File("config-aircon-end", Load::ConfigAircon, Stored({{2, 8}, {3, 1}}));
    File("config-central-end", Load::ConfigCentral, Stored({{3, 16}, {6, 1}}));
    File("config-kind-six-end", Load::ConfigAll, Stored({{6, 16}, {1, 21}}));
    File("effect-lights-short", Load::EffectLights, fuzz::EffectLightFile(2));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_folder = argv[1];
    for (const char* target : {"framing_fuzz", "dispatch_fuzz", "load_fuzz"})
        std::filesystem::create_directories(g_folder / target);
    FramingSeeds();
    DispatchSeeds();
    LoadSeeds();
    return g_writeFailed ? 1 : 0;
}

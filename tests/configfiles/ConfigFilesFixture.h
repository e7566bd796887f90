// The main window with its pages, a controller on a pseudo-terminal as the
// port (no watch thread: the test decides when replies are handled), a
// folder of its own for the files, and a fixed date for the default names.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tests/dispatch/DispatchFixture.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/FakeController.h"

namespace configfiles_test {

using dispatch_test::Bytes;
using dispatch_test::Concat;

inline constexpr uint8_t kModel = 0xB3;
// The model byte the last parameter reply carried: not the connected one,
// so a test sees which speed requests write byte 3 themselves.
inline constexpr uint8_t kReportedModel = 0xB2;
inline constexpr const char* kToday = "26-12-15";

uint8_t Sum(std::span<const uint8_t> bytes, size_t n);

// A block record as the tool stores it: AA FF FF AA 02 0F, kind 0x80 (or
// 0x40 for type 4), model, type, block, 512 data bytes of a pattern of the
// block, the sum and the trailer.
Bytes StoredRecord(uint8_t type, int block, uint8_t model = kModel);
// The records of several (type, first block, last block) runs, in order.
struct Run {
    uint8_t type;
    int first, last;
};
Bytes Records(std::initializer_list<Run> runs);
// A configuration file as the backup writes it: kinds 1 (40 blocks),
// 2 (8), 3 (16) and 6 (16).
Bytes StandardConfigFile();

// An older 72-byte record as the older backup stores it: FA 48 C7 model kind
// record, 64 data bytes, the sum.
Bytes OlderRecord(uint8_t kind, int record, uint8_t model = kModel);

// The bytes this process has read so far, from files, pipes and terminals
// alike (the kernel's count of them): what a call read is the difference.
uint64_t BytesReadSoFar();

// A named pipe, made at `path`. An open of it for reading waits for a
// writer: should anything wait so, the pipe's own writer comes after a
// generous deadline and ends the wait, and Released() says that it had to.
class NamedPipe {
public:
    explicit NamedPipe(std::string path);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    const std::string& Path() const { return path_; }
    bool Released() const { return released_; }

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::atomic<bool> released_{false};
    std::thread writer_;
};

class ConfigFilesTest : public dispatch_test::DispatchTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path in the test's folder; Write puts the bytes there first.
    std::string PathOf(const std::string& name) const;
    std::string Write(const std::string& name, const Bytes& bytes) const;
    Bytes ReadFile(const std::string& path) const;
    bool Exists(const std::string& path) const;

    // Every frame the tool has sent since the last call, in order: a marker
    // written after them shows that all have arrived.
    std::vector<Bytes> Sent();

    // The speed request the handlers send: the last parameter reply with
    // FA .. D0, the speed code, and the length and model written or not.
    Bytes SpeedRequest(uint8_t code, bool length, bool model) const;
    // The return-speed frame: FA, D0 and the normal speed code on the last
    // parameter reply.
    static bool IsReturnSpeed(const Bytes& frame, uint8_t code);

    // Makes the control usable and clicks it, as the user would.
    void Press(int id);
    void CheckOnly(int radio);  // one of 1416, 1417, 1418, 1690; 0: none

    fake::FakeController controller;
    std::string folder;
    std::array<uint8_t, 20> reportedParams{};
};

}  // namespace configfiles_test

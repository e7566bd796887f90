// The block-transfer stream at the dispatcher: the state a transfer's
// handler and the speed reply leave behind, replies routed straight into the
// dispatcher on virtual time, temporary transfer files, and the fake
// controller's line as the port, to see every byte the tool sends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/TransferState.h"
#include "tests/dispatch/DispatchFixture.h"
#include "tests/support/FakeController.h"

namespace transfer_test {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kModel = 0xB3;
inline constexpr size_t kRecordSize = 527;

// --- bytes --------------------------------------------------------------------

uint8_t Sum(const Bytes& bytes, size_t n);
int BlockOf(const Bytes& record);

// A block record as the controller sends it (marker AA FF 55 AA, `kind`
// 0x81 or 0x41): data bytes that tell every (type, block) apart, a good sum
// and trailer.
Bytes ControllerRecord(uint8_t kind, uint8_t type, int block);
// The same record as the tool stores it: byte 2 0xFF, byte 6 `storedKind`
// (0x80 or 0x40), the model, a new sum.
Bytes StoredRecord(uint8_t storedKind, uint8_t type, int block);
// A stored record as the tool sends it during a load: type and block
// replaced, the model, the trailer and a new sum. `kind` is byte 6.
Bytes AsSent(Bytes record, uint8_t type, int block, uint8_t kind = 0x80);

// FD 0A cmd model, type, block high, block low, 0, 0, sum.
Bytes Ack(uint8_t cmd, uint8_t type, int block);
// FD 0A 82 model, kind, count high, count low, 0, 0, sum.
Bytes CountReply(uint8_t kind, int count);
// FA 08 cmd model, kind, block high, block low, sum.
Bytes Request(uint8_t cmd, uint8_t kind, int block);

// The records of a configuration file as a backup writes it: the kinds in
// the order given, each from block 1 to its count.
struct KindCount {
    uint8_t type;
    int count;
};
std::vector<Bytes> StoredFile(const std::vector<KindCount>& kinds, uint8_t storedKind = 0x80);
inline const std::vector<KindCount> kStandardFile{{1, 40}, {2, 8}, {3, 16}, {6, 16}};

bool IsBlockRecord(const Bytes& frame);
bool IsReturnSpeed(const Bytes& frame);

// --- the fixture ----------------------------------------------------------------

class TransferTest : public dispatch_test::DispatchTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // (Public, so that the tests' set-up helpers can take the fixture.)

    // Runs `work` with the main window and its pages up, the settings
    // page's normal speed at 4800 baud (the pages' start-up sets it).
    void WithWindows(const std::function<void()>& work);

    // A path in the test's own temporary folder.
    std::string Path(const std::string& name) const;
    void WriteFile(const std::string& path, const std::vector<Bytes>& records, size_t extraBytes = 0);
    Bytes ReadFile(const std::string& path) const;

    // g_TransferFile as the backup handlers leave it: created for writing.
    void OpenForBackup(const std::string& path);
    // As the load handlers leave it: open for reading, the first `skip`
    // records read, the last of them in g_BlockRecord (with the trailer).
    void OpenForLoad(const std::string& path, size_t skip);
    // g_BlockRecord := `record` (a record in flight).
    void SetRecordInFlight(const Bytes& record);
    void SetRequest(const Bytes& request);

    // The port at the transfer speed, as the speed reply leaves it.
    void AtTransferSpeed();

    // Routes one burst through the dispatcher.
    void Feed(const Bytes& burst);
    // Everything the tool has sent since the last call, frame by frame.
    std::vector<Bytes> Sent();

    // The texts and captions of the message boxes so far.
    std::vector<std::string> BoxTexts() const;
    std::vector<std::string> BoxCaptions() const;
    // The pauses taken since the last call.
    std::vector<uint32_t> NewSleeps();

    // The return-speed frame the tool sends with the parameters the
    // controller reported: byte 5 `code`, bytes 1 and 3 as reported.
    Bytes ReturnSpeed(uint8_t code) const;

    // A controller that answers every request the tool sends, as long as it
    // sends any: count requests from `counts`, block requests with records
    // of `kind`, each `answers` times. Returns every frame the tool sent.
    std::vector<Bytes> AnswerRequests(const std::map<uint8_t, int>& counts, uint8_t kind, int answers = 1);
    // A controller that acknowledges every record the tool sends with `cmd`
    // until the tool sends none, calling `afterEach` once the tool has
    // handled each acknowledgement. Returns every frame the tool sent.
    std::vector<Bytes> AcknowledgeRecords(uint8_t cmd, int limit = 400, const std::function<void()>& afterEach = {});

    fake::FakeController fake;
    std::string dir;
    Bytes reportedParams;
    size_t sleepsSeen = 0;
};

}  // namespace transfer_test

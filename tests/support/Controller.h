// A controller of one model on a fake line: answers the connect frame, the
// device-information request, the system-parameter read and write and the
// fixture-library frames the way the real one does, byte for byte.
//
// It has a speed of its own: it hears the tool only while the tool's port is
// at that rate, and a parameter write carrying a speed code moves it there
// once it has answered. It keeps a fixture library of 30 pages, which the
// tool reads, sets and deletes page by page.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/FakeController.h"

namespace fake {

// The connect frame, as the tool sends it.
inline const std::vector<uint8_t> kConnectRequest{0xFA, 0x08, 0xC9, 0x00, 0x20, 0x00, 0x00, 0xEB};

// FD 08 C9 model 20 00 00 sum: the answer to the connect frame.
std::vector<uint8_t> ConnectReply(uint8_t model);
// FD 5A DB model item length text... sum (90 bytes): one device-information
// item. The text is UTF-8 here and GBK on the line; it is cut to what the
// item holds (82 bytes, so that the terminating zero the tool writes still
// falls inside the reply).
std::vector<uint8_t> DeviceInfoReply(uint8_t model, int item, std::string_view utf8Text);
// FD 14 D5 model ... sum (20 bytes): the system parameters.
struct SystemParams {
    uint8_t group = 0;            // [4] central-control group
    uint8_t speedCode = 0x96;     // [5] 0x48 4800 baud, 0x96 9600 baud
    uint8_t serviceCall = 0;      // [6]
    uint8_t protocolType = 1;     // [7] 1 to 3
    uint8_t irFrequency = 1;      // [8] 1 to 16
    uint8_t lightUpcodeMask = 0;  // [9]
    uint8_t acUpcodeMask = 0;     // [10]
    uint8_t multiCode = 0;        // [11]
    uint8_t shakeInterval = 0;    // [12]
    uint8_t shakeHold = 0;        // [13]
    uint8_t dmxSource = 1;        // [14] 0 external, 1 internal
    uint8_t scene1Mode = 0;       // [15]
    uint8_t scene2Mode = 0;       // [16]
    uint8_t exitTime = 0;         // [17]
    uint8_t spare = 0xFF;         // [18]
    bool operator==(const SystemParams&) const = default;
};
std::vector<uint8_t> SystemParamReply(uint8_t model, const SystemParams& params = {});

// The rate a speed code selects: 0x48 4800, 0x96 9600, 0xA1 14400,
// 0xA2 19200, 0xA3 38400, 0xA4 56000, 0xA5 38400, 0xA6 115200; nothing for
// any other code.
std::optional<unsigned> BaudOfSpeedCode(uint8_t code);

inline constexpr size_t kDeviceInfoReplySize = 90;
inline constexpr size_t kDeviceInfoTextMax = 82;

// --- the fixture library ------------------------------------------------------------
inline constexpr int kFixturePages = 30;
inline constexpr size_t kFixtureNameBytes = 16;
inline constexpr size_t kFixtureFrameSize = 64;

// Byte [4] of a fixture frame.
inline constexpr uint8_t kFixtureRead = 0x00;
inline constexpr uint8_t kFixtureSet = 0x01;
inline constexpr uint8_t kFixtureDelete = 0xFF;

// One page as the controller keeps it: bytes [6..25] of its fixture frames.
struct FixturePage {
    uint8_t flag = 0x00;                            // [6] 0x01 in use; 0x00 (deleted) or 0xFF (never written) empty
    uint8_t start = 0;                              // [7] DMX start address
    uint8_t count = 0;                              // [8] channels occupied
    uint8_t nameLength = 0;                         // [9] as the tool wrote it
    std::array<uint8_t, kFixtureNameBytes> name{};  // [10..25] GBK, zero-padded (or not)
    bool operator==(const FixturePage&) const = default;

    // The name up to its first zero, within its 16 bytes, as UTF-8.
    std::string NameText() const;
};
using FixtureLibrary = std::array<FixturePage, kFixturePages>;  // [n - 1] is page n

// A page in use; the name is UTF-8 and must fit in 16 GBK bytes.
FixturePage UsedPage(uint8_t start, uint8_t count, std::string_view utf8Name);
// A page whose memory was never written: every byte 0xFF.
FixturePage ErasedPage();
// A few fixtures in use with Chinese names (page 4's fills all 16 bytes, no
// zero), pages 6 to 20 deleted, pages 21 to 30 never written.
FixtureLibrary DefaultFixtureLibrary();

// FD 40 2F model kind page flag start count length name[16] 0... sum (64 bytes).
std::vector<uint8_t> FixtureReply(uint8_t model, uint8_t kind, int page, const FixturePage& entry);

class Controller {
public:
    struct Setup {
        uint8_t model = 0xB3;
        // The rate the controller starts at: it hears the tool only while
        // the tool's port is at its rate. Nothing: at any rate, until a
        // speed code moves it.
        std::optional<unsigned> baud{};
        // Items 1 to 5 of the device information (UTF-8).
        std::array<std::string, 5> deviceInfo{"HX-930", "V1.30", "2026-12-01", "KTV-A01", "0001"};
        // Gap between the five items; 0 sends them in one burst.
        int deviceInfoGapMs = 0;
        SystemParams params{};
        FixtureLibrary library = DefaultFixtureLibrary();
    };

    Controller(FakeController& line, Setup setup);
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    FakeController& Line() { return line_; }
    const Setup& Settings() const { return setup_; }

    // --- speed -------------------------------------------------------------
    // Its own rate now (nothing: it hears any rate).
    std::optional<unsigned> CurrentBaud() const;
    // Whether it hears a tool whose port is at toolRate. Takes no lock of
    // the line: rules of other fakes on the line may call it (OnlyWhile).
    bool Hears(std::optional<unsigned> toolRate) const;
    // On: its answer to a write that takes it from a transfer rate back to a
    // normal one goes out at the transfer rate it leaves, and is lost, as for
    // a tool that sets its own port to the normal rate at once (the ends of
    // loads do). It moves to the normal rate all the same.
    void AnswerReturnAtTransferRate(bool on);

    // --- parameters ---------------------------------------------------------
    // What it reports now: the setup's, then what writes left, with the
    // speed code of its current speed.
    SystemParams Parameters() const;

    // --- fixture library ------------------------------------------------------
    FixtureLibrary Library() const;
    FixturePage Page(int page) const;  // 1 to 30; another page: an empty one
    // The next `times` read requests of `page` get no reply.
    void DropLibraryRead(int page, int times = 1);
    // false: no read request gets a reply.
    void AnswerLibraryReads(bool on);
    // The next `times` sets or deletes of `page` are carried out, but their
    // acknowledgements are lost.
    void DropAcknowledgement(int page, int times = 1);
    // false: sets and deletes are neither carried out nor acknowledged.
    void Acknowledge(bool on);
    // Requests it heard (with a good sum), dropped ones included.
    int LibraryReadsOf(int page) const;
    int LibrarySetsOf(int page) const;
    int LibraryDeletesOf(int page) const;

    // --- how often each request was answered -----------------------------------
    int ConnectsAnswered() const { return connect_.Matched(); }
    int DeviceInfoAnswered() const { return deviceInfo_.Matched(); }
    int ParameterReadsAnswered() const { return params_.Matched(); }
    int ParameterWritesAnswered() const;

    struct State;

private:
    FakeController& line_;
    Setup setup_;
    // Shared with the rules, which the line keeps and may run after this
    // object is gone.
    std::shared_ptr<State> state_;
    FakeController::Rule& connect_;
    FakeController::Rule& deviceInfo_;
    FakeController::Rule& params_;
};

}  // namespace fake

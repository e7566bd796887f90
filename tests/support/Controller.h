// A controller of one model on a fake line: answers the connect frame, the
// device-information request and the system-parameter read the way the real
// one does, byte for byte.
#pragma once

#include <array>
#include <cstdint>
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
    uint8_t group = 0;         // [4] central-control group
    uint8_t speedCode = 0x96;  // [5] 0x48 4800 baud, 0x96 9600 baud
    uint8_t serviceCall = 0;   // [6]
    uint8_t protocolType = 1;  // [7] 1 to 3
    uint8_t irFrequency = 1;   // [8] 1 to 16
    uint8_t lightUpcodeMask = 0;  // [9]
    uint8_t acUpcodeMask = 0;     // [10]
    uint8_t multiCode = 0;        // [11]
    uint8_t shakeInterval = 0;    // [12]
    uint8_t shakeHold = 0;        // [13]
    uint8_t dmxSource = 1;        // [14] 0 external, 1 internal
    uint8_t scene1Mode = 0;       // [15]
    uint8_t scene2Mode = 0;       // [16]
    uint8_t exitTime = 0;         // [17]
};
std::vector<uint8_t> SystemParamReply(uint8_t model, const SystemParams& params = {});

inline constexpr size_t kDeviceInfoReplySize = 90;
inline constexpr size_t kDeviceInfoTextMax = 82;

class Controller {
public:
    struct Setup {
        uint8_t model = 0xB3;
        // The rate the controller is set to: it hears the tool only while
        // the tool's port is at this rate. Nothing: at any rate.
        std::optional<unsigned> baud{};
        // Items 1 to 5 of the device information (UTF-8).
        std::array<std::string, 5> deviceInfo{"HX-930", "V1.30", "2026-12-01", "KTV-A01", "0001"};
        // Gap between the five items; 0 sends them in one burst.
        int deviceInfoGapMs = 0;
        SystemParams params{};
    };

    Controller(FakeController& line, Setup setup);
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    FakeController& Line() { return line_; }
    const Setup& Settings() const { return setup_; }

    // How often each request was answered.
    int ConnectsAnswered() const { return connect_.Matched(); }
    int DeviceInfoAnswered() const { return deviceInfo_.Matched(); }
    int ParameterReadsAnswered() const { return params_.Matched(); }

private:
    FakeController& line_;
    Setup setup_;
    FakeController::Rule& connect_;
    FakeController::Rule& deviceInfo_;
    FakeController::Rule& params_;
};

}  // namespace fake

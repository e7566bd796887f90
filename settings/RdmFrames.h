// The RDM requests the controller passes on to the DMX fixtures on its line:
// FA, length n (14 to 16), CC AA, parameter, command class, the fixture's
// UID (six bytes), the data length (0 to 2), the data, the 8-bit sum of
// bytes 0..n-2, in g_RdmFrame. Written without the transmit clear; nothing
// answers them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace rdm {

inline constexpr uint8_t RDM_CLASS_GET = 0x20;
inline constexpr uint8_t RDM_CLASS_SET = 0x30;

inline constexpr uint8_t RDM_PARAM_DEVICE_INFO = 0x08;  // GET
inline constexpr uint8_t RDM_PARAM_START_ADDRESS = 0x03;
inline constexpr uint8_t RDM_PARAM_STATE = 0x06;
inline constexpr uint8_t RDM_PARAM_WORK_MODE = 0x07;
inline constexpr uint8_t RDM_PARAM_DISPLAY = 0x08;  // SET
inline constexpr uint8_t RDM_PARAM_RESET = 0x09;
inline constexpr uint8_t RDM_PARAM_FACTORY = 0x0A;
inline constexpr uint8_t RDM_PARAM_MOTION = 0x0B;
inline constexpr uint8_t RDM_PARAM_CHANNEL_MODE = 0x0C;

inline constexpr size_t kMaxData = 2;

using Uid = std::array<uint8_t, 6>;

// The one sender: bytes 0..5, 12 and the data, then the sum. A new `uid`
// goes into bytes 6..11 first; without one the frame addresses the fixture
// the buffer holds (six zero bytes until the first). More than kMaxData
// bytes of data send nothing and return 0; otherwise what the write returned.
int SendRdm(uint8_t parameter, uint8_t commandClass, std::span<const uint8_t> data,
            const std::optional<Uid>& uid = std::nullopt);

}  // namespace rdm

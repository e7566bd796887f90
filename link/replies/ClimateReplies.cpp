// Replies of air conditioning and central control: the mode search
// (FD 0A 0A with 55 AA), the air-conditioner status (CA, 9 bytes), the codes
// of a central-control group (FD 40 D3), a learned code (FD 14 D4), the
// amplifier's infrared multi-code and code tables (FD 40 D6, FD 40 D7), and,
// while the air-conditioner bus test runs, the bus's baud rate (BB, 7 bytes)
// and the bus monitor's frames (30, 21 to 23 bytes).
#include "link/replies/ReplyDispatcher.h"

namespace replies {

Next OnModeSearchReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnAirconStatusReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnCentralCodesReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnLearnedCodeReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnIrMultiCodeReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnIrCodesReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnBaudProbeReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnAcBusMonitorFrame(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies

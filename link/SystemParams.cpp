/*
 * Gives the speed and parameter functions fixed results: the rate lookup and both senders return
 * 0, and both reply handlers return Next::Continue.
 */
#include "link/SystemParams.h"

#include <span>

#include "link/ReplyDispatcher.h"

namespace params {

unsigned BaudRateOfSpeedCode(uint8_t) { return 0; }
int SendReturnSpeed(ReturnSpeedFrame) { return 0; }
void SetPortToNormalSpeed() {}
int SendSpeedRequest(bool, bool, bool) { return 0; }

}  // namespace params

namespace replies {

Next OnSystemParamsReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnDmxTimingReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies

// What the older scene-mode editor (Dialog8) shows of the older page and step
// records FD 40 F2 and FD 40 F1, which the DMX test reads too: the handlers
// in DeviceTestReplies.cpp call these for a record that is not the test's.
#pragma once

#include <cstdint>
#include <span>

namespace replies {

// A page record of a page below 16: the step, duration, run mode, channels
// and slide flags; the step-count read after step 1 of page 1.
void ShowOldScenePage(std::span<const uint8_t> record);
// A step record of a mode below 0x10: the step, duration and run mode, and
// the channels of a page up to 10.
void ShowOldSceneStep(std::span<const uint8_t> record);

}  // namespace replies

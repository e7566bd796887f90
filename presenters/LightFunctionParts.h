// What the definitions of LightFunction share across the files they are
// split into by concern: LightFunction.cpp enables, disables, shows and
// hides, LightFunctionLabels.cpp sets texts, LightFunctionRecords.cpp shows
// what the controller reported. Only those files include it.
#pragma once

#include <array>
#include <span>

#include "platform/ui/Dialog.h"
#include "platform/ui/Runs.h"

namespace presenter {

using Ids = std::span<const int>;

using ui::EnableAll;

// Control groups more than one concern writes, defined with the others in
// LightFunction.cpp.
extern const std::array<int, 5> kSceneLedGroups;
extern const std::array<int, 10> kEffectPageMarkers;
extern const std::array<int, 20> kChannelSliders;

}  // namespace presenter

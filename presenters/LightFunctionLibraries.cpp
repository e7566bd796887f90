#include <string>

#include "libraries/CSceneLights.h"
#include "presenters/LightFunction.h"

namespace {

constexpr int kTopValue = 255;

}  // namespace

void LightFunction::ShowSceneEffectLibraryChannels(std::span<const uint8_t, 20> values) {
    for (size_t k = 0; k < values.size(); ++k) {
        g_SceneLightsDlg.Item(CSceneLights::kChannelSliders[k]).SetPos(kTopValue - values[k]);
        g_SceneLightsDlg.Item(CSceneLights::kChannelEdits[k]).SetText(std::to_string(values[k]));
    }
}

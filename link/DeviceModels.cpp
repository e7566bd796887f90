#include "link/DeviceModels.h"

namespace models {

namespace {

using enum NetworkLimits;

// By code: serial name, network name, lamp controls (first and last mode
// lamp, level lamps, program columns), shifted lamp modes, "调光设置" with
// the scene buttons and in programming mode, the brightness buttons in
// programming mode, effect lights, what the network link takes away.
// clang-format off
constexpr Model kModels[] = {
    {0xA1, "",       "",           std::nullopt,              false, true,  true,  true,  true,  UnsupportedPages},
    {0xA4, "",       "",           std::nullopt,              false, true,  true,  true,  true,  UnsupportedPages},
    {0xA5, "",       "",           std::nullopt,              false, true,  true,  true,  true,  UnsupportedPages},
    {0xA6, "",       "",           std::nullopt,              false, true,  true,  true,  true,  UnsupportedPages},
    {0xA7, "",       "HX-860",     std::nullopt,              false, true,  true,  true,  true,  None},
    {0xA8, "",       "HX-861",     std::nullopt,              false, true,  true,  true,  true,  None},
    {0xA9, "",       "HX-850",     std::nullopt,              false, true,  true,  true,  true,  UpperDimmingLamps},
    {0xAA, "",       "HX-851",     std::nullopt,              false, true,  true,  true,  true,  UpperDimmingLamps},
    {0xAB, "",       "HX-830",     std::nullopt,              false, true,  true,  true,  true,  ExtraDimmingGroups},
    {0xAC, "",       "HX-82",      std::nullopt,              false, true,  false, false, false, SmallModel},
    {0xAD, "",       "HX-880",     std::nullopt,              false, true,  false, false, false, None},
    {0xAE, "",       "X-881",      std::nullopt,              false, true,  true,  true,  true,  None},
    {0xAF, "",       "HX-81",      std::nullopt,              false, true,  true,  true,  true,  SmallModelWithoutCentral},
    {0xB0, "",       "中控Q51S",   std::nullopt,              false, true,  true,  true,  true,  None},
    {0xB1, "",       "中控Q51E",   std::nullopt,              false, true,  true,  true,  true,  None},
    {0xB2, "HX-940", "中控Q升级1", LampControls{1, 12, 4, 4}, false, true,  true,  true,  true,  None},
    {0xB3, "HX-930", "中控Q升级2", LampControls{1, 10, 2, 2}, false, true,  true,  true,  true,  None},
    {0xB4, "HX-920", "",           LampControls{3, 10, 0, 0}, true,  false, false, true,  true,  None},
    {0xB5, "HX-910", "",           LampControls{3, 10, 0, 0}, true,  true,  true,  true,  true,  None},
};
// clang-format on

}  // namespace

const Model* Find(uint8_t code) {
    for (const Model& model : kModels) {
        if (model.code == code) return &model;
    }
    return nullptr;
}

std::string_view SerialName(uint8_t code) {
    const Model* model = Find(code);
    return model ? model->serialName : std::string_view();
}

void SerialNameInto(uint8_t code, std::string& text) {
    const std::string_view name = SerialName(code);
    if (!name.empty()) text = name;
}

bool DimmingWithSceneButtons(uint8_t code) {
    const Model* model = Find(code);
    return !model || model->dimmingWithSceneButtons;
}

bool DimmingInProgramMode(uint8_t code) {
    const Model* model = Find(code);
    return !model || model->dimmingInProgramMode;
}

bool BrightnessInProgramMode(uint8_t code) {
    const Model* model = Find(code);
    return !model || model->brightnessInProgramMode;
}

bool ShiftedLampModes(uint8_t code) {
    const Model* model = Find(code);
    return model && model->shiftedLampModes;
}

bool HasEffectLights(uint8_t code) {
    const Model* model = Find(code);
    return !model || model->effectLights;
}

}  // namespace models

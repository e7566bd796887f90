// The controller models the tool knows, one row each: the name the model
// shows on the serial link and on the network, its lamp controls and where
// its scene record keeps the lamp modes, when the scene tab offers its
// dimming settings, whether it has effect lights, and what the network link
// takes away from the pages for it. The connect replies, the presenter, the
// pages, the main window and the default backup names all read this one
// table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace models {

// Record lamps and program columns are numbered 1 to 12; columns 1 to 4 are
// the dimmable lamps.
struct LampControls {
    int firstModeLamp, lastModeLamp;  // usable mode combos of the scene programming dialog
    int levelLamps;                   // lamps 1..n with usable level controls there
    int programColumns;               // lamp columns 1..n of the voice and cheer/boo pages
};

// What the pages lose when the model is reached over the network.
enum class NetworkLimits : uint8_t {
    None,
    // The code controls, the voice page, the air-conditioner page and the
    // scene buttons.
    UnsupportedPages,
    UpperDimmingLamps,   // the dimming limits of the upper lamps
    ExtraDimmingGroups,  // the dimming limits of lamps 11 and 12
    // The effect-light transfers, the cheer and boo controls and the LED and
    // effect areas of the scene editor disabled, the voice page hidden;
    // "调光设置" and every dimming limit disabled.
    SmallModel,
    // As SmallModel, with the central-control page hidden instead of
    // "调光设置" disabled.
    SmallModelWithoutCentral,
};

struct Model {
    uint8_t code;
    std::string_view serialName;   // "" leaves the text a name would go to
    std::string_view networkName;  // the same on the network link
    // Without them the scene lamps stay disabled and the program columns
    // stay as they are.
    std::optional<LampControls> lamps;
    // The scene record keeps "灯1" to "灯8" at [8] to [15], and lamp slots 1
    // and 2 behind them at [16] and [17] (scenes::LampModeByte).
    bool shiftedLampModes;
    // "调光设置" on the scene tab at two moments: enabled again with the scene
    // buttons (the end of a connect, "模拟模式", the end of a restart, the
    // close of the scene and dimming dialogs), where a model without it keeps
    // the button as it was; and set by "场景编程", where a model without it
    // has the button disabled.
    bool dimmingWithSceneButtons;
    bool dimmingInProgramMode;
    // The scene tab's brightness buttons, shown by "场景编程"; a model
    // without them has them greyed.
    bool brightnessInProgramMode;
    bool effectLights;  // the effect-light transfers of the main window
    NetworkLimits network;
};

// The row of `code`; nullptr for a code outside the table.
const Model* Find(uint8_t code);

// The serial name of `code`; "" for a code without one.
std::string_view SerialName(uint8_t code);
// The serial name of `code` into `text`; a code without one leaves `text`
// as it was (an earlier model's name stays).
void SerialNameInto(uint8_t code, std::string& text);

// As the row says; a code outside the table has all four.
bool DimmingWithSceneButtons(uint8_t code);
bool DimmingInProgramMode(uint8_t code);
bool BrightnessInProgramMode(uint8_t code);
bool HasEffectLights(uint8_t code);
// As the row says; a code outside the table keeps the lamp modes in order.
bool ShiftedLampModes(uint8_t code);

}  // namespace models

// The controller models the tool knows, one row each: the name the model
// shows on the serial link and on the network, its lamp controls and where
// its scene record keeps the lamp modes, when the scene tab offers its
// dimming settings and brightness buttons, whether it has effect lights and
// program pages, what an air-conditioner status does on its page, what the
// network link takes away from the pages for it, and the lamp layout the
// scene programming dialog had for it before. The connect replies, the
// presenters, the pages, the reply handlers, the main window and the default
// backup names all read this one table, through Row.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace models {

// Record lamps and program columns are numbered 1 to 12; columns 1 to 4 are
// the dimmable lamps.
struct LampControls {
    int firstModeLamp, lastModeLamp;  // usable mode combos of the scene programming dialog
    int levelLamps;                   // lamps 1..n with usable level controls there
    int programColumns;               // lamp columns 1..n of the voice and cheer/boo pages
    // The level controls of the lamps past levelLamps are left as they are
    // when a scene record arrives; without it they are disabled.
    bool keepsOtherLevelControls = false;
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

// What an air-conditioner status does on the air-conditioner page.
enum class AirconStatus : uint8_t {
    Ignored,  // nothing
    // A unit status in the controls of its own unit while the units are
    // independent, of both units while they are synchronised; then the page
    // is enabled.
    ByControlMode,
    // A unit status in the controls of both units, whatever the control
    // mode; then the page is enabled.
    BothUnits,
    // The page is disabled and a unit status sets only the exhaust picture;
    // a first status of unit 2 asks for the parameters.
    ExhaustOnly,
};

// The scene programming dialog's earlier lamp layouts, which nothing shows
// any more (LightFunction::ShowSceneLevelsLayout).
enum class LampLayout : uint8_t { A, B, C, D, E, F, G, H, I };

// A field a row leaves out reads as for a code outside the table.
struct Model {
    uint8_t code = 0;
    std::string_view serialName = "";   // "" leaves the text a name would go to
    std::string_view networkName = "";  // the same on the network link
    // Without them the scene lamps stay disabled and the program columns
    // stay as they are.
    std::optional<LampControls> lamps = std::nullopt;
    // The scene record keeps "灯1" to "灯8" at [8] to [15], and lamp slots 1
    // and 2 behind them at [16] and [17] (scenes::LampModeByte).
    bool shiftedLampModes = false;
    // "调光设置" on the scene tab at two moments: enabled again with the scene
    // buttons (the end of a connect, "模拟模式", the end of a restart, the
    // close of the scene and dimming dialogs), where a model without it keeps
    // the button as it was; and set by "场景编程", where a model without it
    // has the button disabled.
    bool dimmingWithSceneButtons = true;
    bool dimmingInProgramMode = true;
    // The scene tab's brightness buttons, shown by "场景测试"; a model
    // without them has them greyed.
    bool brightnessInTestMode = true;
    // The effect-light transfers of the main window; without them a scene's
    // effect mode shows as "关".
    bool effectLights = true;
    // The voice page and the cheer and boo editor: a program step enables
    // their controls by the lamp columns; on a model without them it
    // disables the voice page's controls.
    bool programPages = true;
    AirconStatus aircon = AirconStatus::Ignored;
    NetworkLimits network = NetworkLimits::None;
    // Nothing shows these any more (LightFunction::ShowSceneLampLevelsForModel):
    // the model's earlier lamp layout, or, on the small models, mode combos 1
    // to 6 with the scene controls the model lacks disabled. A row has at
    // most one of the two.
    std::optional<LampLayout> earlierLampLayout = std::nullopt;
    bool earlierSixModeCombos = false;
};

// The row of `code`; a code outside the table reads a row of its own with
// every field left out.
const Model& Row(uint8_t code);

// The serial name of `code`; "" for a code without one.
std::string_view SerialName(uint8_t code);
// The serial name of `code` into `text`; a code without one leaves `text`
// as it was (an earlier model's name stays).
void SerialNameInto(uint8_t code, std::string& text);

// As the row says.
bool DimmingWithSceneButtons(uint8_t code);
bool DimmingInProgramMode(uint8_t code);
bool BrightnessInTestMode(uint8_t code);
bool HasEffectLights(uint8_t code);
bool HasProgramPages(uint8_t code);
bool ShiftedLampModes(uint8_t code);
// The models whose air-conditioner page shows unit statuses have fan radios
// of their own.
bool AirconFanSpeeds(uint8_t code);

// The rows Row reads: the tool's own, unless a test has put rows of its own
// in their place.
std::span<const Model> Table();

// Rows of a test's own that Row reads in place of the tool's while it lives.
// Made and dropped while no other thread reads the table; `rows` must
// outlive it.
class ReplacedTable {
public:
    explicit ReplacedTable(std::span<const Model> rows);
    ~ReplacedTable();
    ReplacedTable(const ReplacedTable&) = delete;
    ReplacedTable& operator=(const ReplacedTable&) = delete;

private:
    std::span<const Model> rows_;
    const std::span<const Model>* previous_;
};

}  // namespace models

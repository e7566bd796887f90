/*
 * Answers what a controller model can do from one compile-time table keyed by the model's code.
 * The question functions fetch a row through Row and return a field of it, or a test on one. Row
 * walks whatever span g_rows points at, so a ReplacedTable, which swaps that pointer for its
 * lifetime, changes the answers of them all at once. A code without a row still gets an answer,
 * from the defaults of Model: effect lights and program pages, but no lamp controls.
 */
#include "link/DeviceModels.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace models {

namespace {

using enum NetworkLimits;
using enum AirconStatus;

// By code; a field a row leaves out reads as for a code outside the table.
constexpr Model kModels[] = {
    {.code = 0xA1, .network = UnsupportedPages},
    {.code = 0xA4, .network = UnsupportedPages},
    {.code = 0xA5, .network = UnsupportedPages},
    {.code = 0xA6, .network = UnsupportedPages},
    {.code = 0xA7, .networkName = "HX-860", .earlierLampLayout = LampLayout::A},
    {.code = 0xA8, .networkName = "HX-861", .earlierLampLayout = LampLayout::A},
    {.code = 0xA9, .networkName = "HX-850", .network = UpperDimmingLamps, .earlierLampLayout = LampLayout::D},
    {.code = 0xAA, .networkName = "HX-851", .network = UpperDimmingLamps, .earlierLampLayout = LampLayout::D},
    {.code = 0xAB, .networkName = "HX-830", .network = ExtraDimmingGroups, .earlierLampLayout = LampLayout::C},
    {.code = 0xAC,
     .networkName = "HX-82",
     .dimmingInProgramMode = false,
     .brightnessInTestMode = false,
     .effectLights = false,
     .programPages = false,
     .network = SmallModel,
     .earlierSixModeCombos = true},
    {.code = 0xAD,
     .networkName = "HX-880",
     .dimmingInProgramMode = false,
     .brightnessInTestMode = false,
     .effectLights = false,
     .programPages = false},
    {.code = 0xAE, .networkName = "X-881"},
    {.code = 0xAF, .networkName = "HX-81", .network = SmallModelWithoutCentral, .earlierSixModeCombos = true},
    {.code = 0xB0, .networkName = "中控Q51S"},
    {.code = 0xB1, .networkName = "中控Q51E"},
    {.code = 0xB2,
     .serialName = "HX-940",
     .networkName = "中控Q升级1",
     .lamps = LampControls{.firstModeLamp = 1,
                           .lastModeLamp = 12,
                           .levelLamps = 4,
                           .programColumns = 4,
                           .keepsOtherLevelControls = true},
     .aircon = ByControlMode},
    {.code = 0xB3,
     .serialName = "HX-930",
     .networkName = "中控Q升级2",
     .lamps = LampControls{.firstModeLamp = 1, .lastModeLamp = 10, .levelLamps = 2, .programColumns = 2},
     .aircon = ByControlMode},
    {.code = 0xB4,
     .serialName = "HX-920",
     .lamps = LampControls{.firstModeLamp = 3, .lastModeLamp = 10, .levelLamps = 0, .programColumns = 0},
     .shiftedLampModes = true,
     .dimmingWithSceneButtons = false,
     .dimmingInProgramMode = false,
     .aircon = BothUnits},
    {.code = 0xB5,
     .serialName = "HX-910",
     .lamps = LampControls{.firstModeLamp = 3, .lastModeLamp = 10, .levelLamps = 0, .programColumns = 0},
     .shiftedLampModes = true,
     .aircon = ExhaustOnly},
};

// The pages have 12 record lamps and 12 program columns: a row past them
// would reach past the pages' controls.
constexpr bool LampsOnThePages(const Model& model) {
    constexpr int kLamps = 12;
    if (!model.lamps) return true;
    const LampControls& l = *model.lamps;
    // The lamp numbers start at 1 but the two counts may be 0: the row of 0xB4 passes with mode
    // lamps 3 to 10 and no level lamps or program columns.
    return 1 <= l.firstModeLamp && l.firstModeLamp <= l.lastModeLamp && l.lastModeLamp <= kLamps && 0 <= l.levelLamps &&
           l.levelLamps <= kLamps && 0 <= l.programColumns && l.programColumns <= kLamps;
}
// Checked while compiling, so a row with, say, lastModeLamp 13 stops the build instead of failing
// at run time.
static_assert(std::all_of(std::begin(kModels), std::end(kModels), LampsOnThePages));

constexpr Model kOutsideTheTable{};

constexpr std::span<const Model> kOwnRows{kModels};
// A pointer to a span, not the span itself, so that one atomic exchange replaces start and length
// together; the span pointed at must stay alive while it is installed.
std::atomic<const std::span<const Model>*> g_rows{&kOwnRows};

}  // namespace

std::span<const Model> Table() { return *g_rows.load(); }

const Model& Row(uint8_t code) {
    // The first match wins, so a second row with the same code would never be read.
    for (const Model& model : Table()) {
        if (model.code == code) return model;
    }
    // A static object, because callers get a reference that must outlive this call.
    return kOutsideTheTable;
}

std::string_view SerialName(uint8_t code) { return Row(code).serialName; }

void SerialNameInto(uint8_t code, std::string& text) {
    const std::string_view name = SerialName(code);
    if (!name.empty()) text = name;
}

bool DimmingWithSceneButtons(uint8_t code) { return Row(code).dimmingWithSceneButtons; }

bool DimmingInProgramMode(uint8_t code) { return Row(code).dimmingInProgramMode; }

bool BrightnessInTestMode(uint8_t code) { return Row(code).brightnessInTestMode; }

bool HasEffectLights(uint8_t code) { return Row(code).effectLights; }

bool HasProgramPages(uint8_t code) { return Row(code).programPages; }

bool ShiftedLampModes(uint8_t code) { return Row(code).shiftedLampModes; }

bool AirconFanSpeeds(uint8_t code) {
    const AirconStatus status = Row(code).aircon;
    // In the tool's own rows this holds for 0xB2, 0xB3 and 0xB4; 0xB5 is ExhaustOnly and an
    // unknown code reads Ignored, so both give false.
    return status == ByControlMode || status == BothUnits;
}

// rows_ is declared before previous_, so it is already set when the exchange publishes its
// address.
ReplacedTable::ReplacedTable(std::span<const Model> rows) : rows_(rows), previous_(g_rows.exchange(&rows_)) {}

// Puts back the pointer found at construction, so nested replacements must end in reverse order.
ReplacedTable::~ReplacedTable() { g_rows.store(previous_); }

}  // namespace models

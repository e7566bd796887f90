// The presenter's methods that show on the pages what the controller
// reported: the central-control parameters of the system-parameter reply.
#include "presenters/LightFunction.h"

#include <cstdint>

#include "climate/Dialog4.h"

namespace {

// --- central-control tab: the system parameters the controller reported ----------
// A pair of radios for one parameter byte: `first` is checked for
// `firstValue`, `second` for `secondValue`; other bytes change nothing.
struct RadioPair {
    int first, second;
    uint8_t firstValue, secondValue;
};
constexpr RadioPair kServiceCallRadios = {Dialog4::kResetOnlyRadio, Dialog4::kResetCallRadio, 0, 1};
constexpr RadioPair kLightUpcodeRadios = {Dialog4::kLightUpcodeOffRadio, Dialog4::kLightUpcodeOnRadio, 1, 0};
constexpr RadioPair kAcUpcodeRadios = {Dialog4::kAcUpcodeOffRadio, Dialog4::kAcUpcodeOnRadio, 1, 0};
constexpr uint8_t kHighestIrFrequency = 16;

void ShowRadioPair(const RadioPair& pair, uint8_t value) {
    if (value != pair.firstValue && value != pair.secondValue) return;
    const bool first = value == pair.firstValue;
    g_CentralTabDlg.Item(pair.first).SetCheck(first ? 1 : 0);
    g_CentralTabDlg.Item(pair.second).SetCheck(first ? 0 : 1);
}

}  // namespace

// --- central-control page ------------------------------------------------------------

void LightFunction::ShowServiceCallMode(uint8_t mode) { ShowRadioPair(kServiceCallRadios, mode); }

void LightFunction::ShowIrFrequency(uint8_t frequency) {
    if (frequency <= kHighestIrFrequency) g_CentralTabDlg.Item(Dialog4::kFrequencySlider).SetPos(frequency);
}

void LightFunction::ShowLightUpcodeMask(uint8_t mask) { ShowRadioPair(kLightUpcodeRadios, mask); }

void LightFunction::ShowAcUpcodeMask(uint8_t mask) { ShowRadioPair(kAcUpcodeRadios, mask); }

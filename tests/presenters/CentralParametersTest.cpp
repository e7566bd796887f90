// The system parameters the controller reports, shown on the central-control
// tab: service-call mode, infrared frequency and the two uplink code masks.
#include <string>
#include <vector>

#include "climate/Dialog4.h"
#include "presenters/LightFunction.h"
#include "tests/presenters/PresenterFixture.h"

namespace presenters_test {
namespace {

using D = Dialog4;

// Feeds parameter bytes to the presenter's Show methods and reads back the controls on the central
// tab. The radio test is driven by a table: each row names a method, its two radios and the byte
// that checks each. It compares the state of all the radios, so a method that touches another pair
// fails too. The frequency test follows one trackbar through accepted and ignored values, where
// each step starts from the position the last one left.
struct RadioPair {
    const char* name;
    void (LightFunction::*show)(uint8_t);
    int first, second;
    uint8_t firstValue, secondValue;  // the byte that checks first, second
};

// The meaning of the byte is not uniform: 0 checks the first radio for the service call, while 1
// checks the first, "off" radio of the uplink pairs.
const RadioPair kPairs[] = {
    {"service call", &LightFunction::ShowServiceCallMode, D::kResetOnlyRadio, D::kResetCallRadio, 0, 1},
    {"light uplink", &LightFunction::ShowLightUpcodeMask, D::kLightUpcodeOffRadio, D::kLightUpcodeOnRadio, 1, 0},
    {"ac uplink", &LightFunction::ShowAcUpcodeMask, D::kAcUpcodeOffRadio, D::kAcUpcodeOnRadio, 1, 0},
};
// The order fixes the positions in the vectors that Checks returns, and every radio named in
// kPairs has to appear here.
constexpr int kAllRadios[] = {D::kResetOnlyRadio,     D::kResetCallRadio,   D::kLightUpcodeOffRadio,
                              D::kLightUpcodeOnRadio, D::kAcUpcodeOffRadio, D::kAcUpcodeOnRadio};

std::vector<int> Checks() {
    std::vector<int> checks;
    for (int id : kAllRadios) checks.push_back(g_CentralTabDlg.Item(id).Check());
    return checks;
}

TEST_F(PresenterTest, ParameterBytesCheckOneRadioOfTheirPairOrChangeNothing) {
    WithMainWindow([&] {
        // Each start state: both off, the first on, the second on (the other
        // pairs are put in a pattern that must survive).
        const std::pair<int, int> starts[] = {{0, 0}, {1, 0}, {0, 1}};
        for (const RadioPair& pair : kPairs) {
            for (const auto& [startFirst, startSecond] : starts) {
                // Only 0 and 1 mean something to a pair; the other four bytes must leave
                // everything as it was.
                for (int b : {0, 1, 2, 16, 0xAC, 0xFF}) {
                    // Reset for every byte, since the last call may have changed the pair. The
                    // pattern is 0, 1, 0, 1, 0, 1.
                    for (size_t i = 0; i < std::size(kAllRadios); ++i)
                        g_CentralTabDlg.Item(kAllRadios[i]).SetCheck(static_cast<int>(i % 2));
                    g_CentralTabDlg.Item(pair.first).SetCheck(startFirst);
                    g_CentralTabDlg.Item(pair.second).SetCheck(startSecond);
                    std::vector<int> expected = Checks();
                    const auto at = [&](int id) {
                        return std::find(std::begin(kAllRadios), std::end(kAllRadios), id) - std::begin(kAllRadios);
                    };
                    // Light uplink, byte 1, from 01: the state 0, 1, 0, 1, 0, 1 becomes 0, 1, 1,
                    // 0, 0, 1. Byte 2 would leave the expectation unchanged.
                    if (b == pair.firstValue || b == pair.secondValue) {
                        expected[at(pair.first)] = b == pair.firstValue ? 1 : 0;
                        expected[at(pair.second)] = b == pair.firstValue ? 0 : 1;
                    }
                    (g_LightFunction.*pair.show)(static_cast<uint8_t>(b));
                    EXPECT_EQ(Checks(), expected)
                        << pair.name << ", byte " << b << ", from " << startFirst << startSecond;
                }
            }
        }
    });
}

TEST_F(PresenterTest, InfraredFrequencyUpToSixteenMovesTheTrackbar) {
    WithMainWindow([&] {
        ui::Control slider = g_CentralTabDlg.Item(Dialog4::kFrequencySlider);
        struct Step {
            uint8_t frequency;
            int pos;
        };
        // The order matters: 17 must leave the 5 in place, 0xFF the 16 and 0x80 the 1.
        const Step steps[] = {{5, 5}, {17, 5}, {16, 16}, {0xFF, 16}, {1, 1}, {0x80, 1}};
        for (const Step& s : steps) {
            g_LightFunction.ShowIrFrequency(s.frequency);
            EXPECT_EQ(slider.Pos(), s.pos) << "frequency " << int(s.frequency);
        }
        // The trackbar starts at its lowest setting, so 0 shows as that.
        g_LightFunction.ShowIrFrequency(9);
        // The 9 before this moves the trackbar off the low end where the loop left it, so an
        // ignored 0 cannot pass for one that moved it.
        g_LightFunction.ShowIrFrequency(0);
        EXPECT_EQ(slider.Pos(), slider.RangeMin());
    });
}

}  // namespace
}  // namespace presenters_test

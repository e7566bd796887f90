// The main window with its pages and a controller on the far end of the
// port, for the air-conditioner tab and its dialogs: the tab shown and
// enabled, what the tool sent, and statuses as the controller sends them.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "tests/params/ParamsFixture.h"

namespace climate_test {

using Bytes = std::vector<uint8_t>;

// CA unit b2..b7 B9.
Bytes Status(uint8_t unit, std::array<uint8_t, 6> data);

class AirconTest : public params_test::ParamsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inside the main window's run: the tab created, shown and enabled,
    // bytes 0 and 8 of the frame buffer set as after the tab was shown, the
    // frames sent so far taken.
    void WithTab(const std::function<void()>& work);
    // Exactly these frames were sent since the last look.
    void ExpectSent(const std::vector<Bytes>& frames);
};

}  // namespace climate_test

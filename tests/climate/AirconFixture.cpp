/*
 * Gives each air-conditioner test a known start: the shared globals are reset before and after it,
 * the tab is brought up inside the main window's run, and sent frames are compared as hex text.
 */
#include "tests/climate/AirconFixture.h"

#include <algorithm>

#include "app/Globals.h"
#include "climate/AirConditionerControl.h"
#include "climate/AirconFrames.h"
#include "climate/CAirtestDialog.h"
#include "climate/Dialog2.h"
#include "link/Protocol.h"
#include "tests/support/FakeController.h"

namespace climate_test {

namespace {

void ResetAircon() {
    g_AirconStatusShown = 0;
    g_AirconControlMode = 0;
    g_AirconTypeIndex = -1;
    g_PowerOnDefaultCleared = 0;
    g_AirTestLineNumber = 0;
    g_AirTestStopped = 1;
    g_AirtestMonitorText.clear();
    // Taken before both frame arrays are cleared and held until the function returns, so no other
    // holder of the lock sees them half reset.
    const auto lock = LockFrames();
    g_LastAirconReply.fill(0);
    g_AirconFrame.fill(0);
}

}  // namespace

Bytes Status(uint8_t unit, std::array<uint8_t, 6> data) {
    Bytes b(9, 0);
    b[0] = 0xCA;
    b[1] = unit;
    std::copy(data.begin(), data.end(), b.begin() + 2);
    b[8] = 0xB9;
    return b;
}

void AirconTest::SetUp() {
    ParamsTest::SetUp();
    ResetAircon();
}

void AirconTest::TearDown() {
    ResetAircon();
    ParamsTest::TearDown();
}

void AirconTest::WithTab(const std::function<void()>& work) {
    WithWindows([&] {
        g_AirConTabDlg.ShowWindow(true);
        g_AirConditionerControl.EnableAcPage();
        g_AirConditionerControl.ShowCentralAcControls(0);
        aircon::SendReadParameters();
        // Takes the read request just sent, so that ExpectSent in the test sees only the frames of
        // `work`.
        Sent();
        driver.ClearBoxes();
        work();
    });
}

void AirconTest::ExpectSent(const std::vector<Bytes>& frames) {
    std::vector<std::string> got, want;
    for (const Bytes& b : Sent()) got.push_back(fake::Hex(b));
    for (const Bytes& b : frames) want.push_back(fake::Hex(b));
    EXPECT_EQ(got, want);
}

}  // namespace climate_test

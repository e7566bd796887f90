/*
 * Builds checksummed frames for the settings tests and puts the program's globals back to their
 * starting values around a test. The reset runs after the base setup and before the base teardown,
 * so that frame bytes, fixture entries and edit state do not pass from one test to the next.
 */
#include "tests/settings/SettingsFixture.h"

#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "replies/FixtureLibrary.h"
#include "settings/CDmxTestDialog.h"

namespace settings_test {

Bytes Fa(size_t length, Set set) {
    Bytes b = dispatch_test::Fixed(length, set);
    // Written after Fixed, so entries of `set` for bytes 0 and 1 have no effect.
    b[0] = 0xFA;
    b[1] = static_cast<uint8_t>(length);
    return Summed(std::move(b));
}

void Append(Bytes& bytes, size_t count, uint8_t value) { bytes.insert(bytes.end(), count, value); }

Bytes Summed(Bytes bytes) {
    uint8_t sum = 0;
    // Stops short of the last byte, which takes the sum; `bytes` must not be empty.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    bytes.back() = sum;
    return bytes;
}

namespace {

void ResetTests() {
    {
        const auto lock = LockFrames();
        g_DataFrame64.fill(0);
    }
    g_DmxTestOpen = 0;
    g_DmxTestPage = 1;
    g_FixtureEditMode = 0;
    g_FixtureRow = 0;
    std::lock_guard lock(g_FixtureArraysMutex);
    g_FixtureNames.clear();
    g_FixtureStartAddresses.clear();
    g_FixtureChannelCounts.clear();
}

}  // namespace

void SettingsTest::SetUp() {
    ParamsTest::SetUp();
    ResetTests();
}

void SettingsTest::TearDown() {
    ResetTests();
    ParamsTest::TearDown();
}

void SettingsTest::WithPage(ui::Dialog& page, const std::function<void()>& work) {
    WithWindows([&] {
        page.ShowWindow(true);
        work();
        page.ShowWindow(false);
    });
}

}  // namespace settings_test

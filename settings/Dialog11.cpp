/*
 * Starts the controller's tests from the device information tab. The two lamp tests are one frame
 * each. The DMX and LED tests run in modal windows and need preparation beforehand: the DMX test
 * sets its shared state, the LED test sends an opening frame and waits.
 */
#include "settings/Dialog11.h"

#include "platform/time/Clock.h"
#include "resources/ResourceIds.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CLedDialog.h"
#include "settings/SettingsFrames.h"

const ui::Dialog::Entry<Dialog11> Dialog11::kMessageMap[] = {
    {ui::Notify::Clicked, kAllOnTestButton, &Dialog11::OnAllOnTest},
    {ui::Notify::Clicked, kAllOffTestButton, &Dialog11::OnAllOffTest},
    {ui::Notify::Clicked, kDmxTestButton, &Dialog11::OnDmxTest},
    {ui::Notify::Clicked, kLedDecoderTestButton, &Dialog11::OnLedDecoderTest},
};

Dialog11::Dialog11() : ui::Dialog(resources::kDeviceInfoTabDialog) { UseMessageMap<Dialog11>(kMessageMap); }

bool Dialog11::OnInitDialog() {
    Item(kAllOnTestButton).Enable(false);
    Item(kAllOffTestButton).Enable(false);
    return true;
}

void Dialog11::OnAllOnTest() { settings::SendAllOnTest(); }

void Dialog11::OnAllOffTest() { settings::SendAllOffTest(); }

void Dialog11::OnDmxTest() {
    constexpr int kFirstPage = 1;
    // Both values must stand before DoModal, which holds this handler until the window closes.
    g_DmxTestOpen = 1;
    g_DmxTestPage = kFirstPage;
    // The test asks for page 1 itself once its window stands, so that the
    // controller's answer always finds the window to show it in.
    g_DmxTestDlg.DoModal();
}

void Dialog11::OnLedDecoderTest() {
    settings::SendLedTestOpening();
    // Blocks this handler, so the window cannot open, nor send, until 100 ms have passed.
    platform::Sleep(kLedTestOpeningPauseMs);
    g_LedTestDlg.DoModal();
}

// The device information tab.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ui/Dialog.h"

class Dialog11 : public ui::Dialog {
public:
    // The information lines 1 to 5 that the controller reports.
    static constexpr std::array<int, 5> kInfoLines{1796, 1797, 1798, 1799, 1800};
    enum ControlId : int {
        kAllOnTestButton = 1801,
        kAllOffTestButton = 1002,
        kDmxTestButton = 1802,
        kLedDecoderTestButton = 1003,
    };

    Dialog11();

    // The lamp tests wait for the first device-information reply.
    bool OnInitDialog() override;

    // The LED test's first frame needs this long before the test window
    // sends the next.
    static constexpr uint32_t kLedTestOpeningPauseMs = 100;

private:
    void OnAllOnTest();
    void OnAllOffTest();
    void OnDmxTest();
    void OnLedDecoderTest();

    static const Entry<Dialog11> kMessageMap[];
};

extern Dialog11 g_DeviceInfoTabDlg;

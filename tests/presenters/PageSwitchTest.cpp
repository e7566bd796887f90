// Switching the air-conditioner and central-control tabs on and off.
#include <string>
#include <vector>

#include "climate/AirConditionerControl.h"
#include "climate/CCenterControl.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "platform/ui/Ui.h"
#include "tests/presenters/PresenterFixture.h"

namespace presenters_test {
namespace {

// Both switch these.
constexpr int kAcSwitched[] = {1369, 1370, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060,
                               1449, 1450, 1457, 1600, 1368, 1010, 1049, 1050, 1448, 1447, 1997};
// Only EnableAcPage: exhaust buttons, the first exhaust picture, the parameter buttons.
constexpr int kAcEnabledOnly[] = {1451, 1452, 1599, 1453, 1454, 1455, 1456};
// Neither: temperature source, split test, "功能介绍", address combo.
constexpr int kAcUntouched[] = {1458, 1459, 1814, 1894, 1896};

TEST_F(PresenterTest, AcPageDisableThenEnableLeavesEveryControlEnabled) {
    WithMainWindow([&] {
        const ui::Dialog& page = g_AirConTabDlg;
        SetEnabled(page, kAcEnabledOnly, false);
        SetEnabled(page, kAcUntouched, false);
        g_AirConditionerControl.DisableAcPage();
        EXPECT_EQ(NotEnabled(page, kAcSwitched, false), std::vector<int>{});
        g_AirConditionerControl.EnableAcPage();
        EXPECT_EQ(NotEnabled(page, kAcSwitched, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(page, kAcEnabledOnly, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(page, kAcUntouched, false), std::vector<int>{});
    });
}

TEST_F(PresenterTest, AcPageEnableThenDisableKeepsExhaustAndParameterButtons) {
    WithMainWindow([&] {
        const ui::Dialog& page = g_AirConTabDlg;
        SetEnabled(page, kAcUntouched, true);
        g_AirConditionerControl.EnableAcPage();
        g_AirConditionerControl.DisableAcPage();
        EXPECT_EQ(NotEnabled(page, kAcSwitched, false), std::vector<int>{});
        EXPECT_EQ(NotEnabled(page, kAcEnabledOnly, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(page, kAcUntouched, true), std::vector<int>{});
    });
}

// Wall panels 2 to 4: filled with text, never switched.
constexpr int kWallPanel2To4Boxes[] = {1176, 1183, 1161, 1168, 1189, 1177, 1184, 1162,
                                       1169, 1190, 1178, 1185, 1163, 1170, 1191};

TEST_F(PresenterTest, CodeBoxesSwitchAndTheCheerButtonOnlyGoesOff) {
    WithMainWindow([&] {
        ui::Dialog& page = g_CentralTabDlg;
        SetEnabled(page, kCodeBoxes, true);
        SetEnabled(page, std::span<const int>(&kCheerBooButton, 1), true);
        const std::vector<int> panelsBefore = NotEnabled(page, kWallPanel2To4Boxes, false);

        g_CenterControl.DisableCodeControls();
        EXPECT_EQ(NotEnabled(page, kCodeBoxes, false), std::vector<int>{});
        EXPECT_FALSE(page.Item(kCheerBooButton).Enabled());

        g_CenterControl.EnableCodeControls();
        EXPECT_EQ(NotEnabled(page, kCodeBoxes, true), std::vector<int>{});
        EXPECT_FALSE(page.Item(kCheerBooButton).Enabled());
        EXPECT_EQ(NotEnabled(page, kWallPanel2To4Boxes, false), panelsBefore);

        // The last two downlink boxes take what the user types, as all others do.
        for (int id : {1225, 1226, 1227, 1174}) {
            ui::input::Type(page, id, "A5");
            EXPECT_EQ(page.Item(id).Text(), "A5") << "box " << id;
        }
    });
}

}  // namespace
}  // namespace presenters_test

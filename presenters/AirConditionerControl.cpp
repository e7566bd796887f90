#include "presenters/AirConditionerControl.h"

#include <span>

#include "climate/Dialog2.h"

namespace {

// Both lists leave the temperature-source radios 1458 and 1459, the split
// test 1814, "功能介绍" 1894 and the address combo 1896 alone.
constexpr int kEnabledByEnable[] = {
    1369, 1370,                                                  // set temperatures
    1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060,  // fan radios of both units
    1449, 1450,                                                  // current temperatures
    1451, 1452,                                                  // exhaust buttons
    1457,                                                        // central air-conditioner modes
    1599, 1600,                                                  // exhaust pictures
    1368,                                                        // fan-coil type
    1010, 1049, 1050,                                            // "制冷", "制热", "送风"
    1448, 1447,                                                  // "同步...", "独立"
    1453, 1456, 1455, 1454,                                      // parameter buttons
    1997,                                                        // "模式搜索"
};

constexpr int kDisabledByDisable[] = {
    1369, 1370, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060,
    1449, 1450, 1457, 1600, 1368, 1010, 1049, 1050, 1448, 1447, 1997,
};

void EnableAll(std::span<const int> ids, bool on) {
    for (int id : ids) g_AirConTabDlg.Item(id).Enable(on);
}

}  // namespace

void AirConditionerControl::EnableAcPage() { EnableAll(kEnabledByEnable, true); }

void AirConditionerControl::DisableAcPage() { EnableAll(kDisabledByDisable, false); }

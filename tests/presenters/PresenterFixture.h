// The presenters write the pages through their global objects, so their
// tests open the real main window with its pages (created by the main
// window, or here if it has not) and the modal dialogs inside it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/time/Clock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"

namespace presenters_test {

class PresenterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `body` inside a modal run of the main window, all its tab pages
    // created (and shown, so that user input reaches their controls).
    void WithMainWindow(const std::function<void()>& body);
    // Runs `body` inside a modal run of `dlg` (from inside WithMainWindow).
    void WithModal(ui::Dialog& dlg, const std::function<void()>& body);

    ui::test::Driver driver;
    platform::VirtualClock clock;
};

// Modal dialogs whose templates come with later pages: while the real
// template has no controls, a stand-in with a push button for each id (the
// presenter only enables, shows and hides them) is registered in its place.
void UseStandInUnlessReal(int dialogId, std::initializer_list<std::span<const int>> idLists);

// Sets the enabled state of every control of `ids`, asserting that each exists.
void SetEnabled(const ui::Dialog& dlg, std::span<const int> ids, bool on);

// The ids of `ids` whose enabled (or visible) state is not `expected`, for
// failure messages that name the controls; a missing control counts as wrong.
std::vector<int> NotEnabled(const ui::Dialog& dlg, std::span<const int> ids, bool expected);
std::vector<int> NotVisible(const ui::Dialog& dlg, std::span<const int> ids, bool expected);

// --- control ids of the pages, as the pages have them -----------------------------
// Scene tab.
inline constexpr int kSceneButtons[] = {1253, 1001, 1003, 1006, 1007, 1014, 1015, 1016, 1017, 1018, 1019, 1020,
                                        1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1031, 1032, 1033, 1034,
                                        1035, 1036, 1037, 1038, 1039, 1040, 1046, 1045, 1044, 1043, 1042, 1041};
inline constexpr int kDimmingButton = 1254;
inline constexpr int kSceneNameLabels[] = {1824, 1825, 1826, 1827, 1828, 1829, 1830, 1831, 1832, 1833,
                                           1834, 1835, 1836, 1837, 1838, 1839, 1840, 1841, 1842, 1843,
                                           1844, 1845, 1846, 1847, 1848, 1849, 1850, 1851};

// Voice page and cheer/boo editor: lamp column k is entry k - 1.
inline constexpr int kLampSliders[] = {1386, 1062, 1063, 1064, 1065, 1079, 1082, 1083, 1084, 1085, 1086, 1087};
inline constexpr int kLampKeepCombos[] = {1384, 1383, 1382, 1381, 1380, 1379, 1377, 1378, 1109, 1110, 1111, 1112};
inline constexpr int kLampValueCombos[] = {1602, 1603, 1604, 1605, 1606, 1607, 1608, 1609, 1610, 1611, 1612, 1613};
inline constexpr int kLedSliders[] = {1073, 1077, 1088, 1089, 1090, 1091, 1117, 1124,
                                      1125, 1126, 1127, 1128, 1129, 1130, 1131};
inline constexpr int kLedKeepCombos[] = {1136, 1137, 1138, 1142, 1143, 1144, 1145, 1146,
                                         1147, 1148, 1149, 1150, 1151, 1152, 1153};
inline constexpr int kLedValueCombos[] = {1614, 1615, 1616, 1625, 1621, 1617, 1626, 1622,
                                          1618, 1627, 1623, 1619, 1628, 1624, 1620};
// Mode, step, run-style radios, "效果灯声控设置", "测试", duration slider and edit.
inline constexpr int kVoiceCommonControls[] = {1376, 1375, 1008, 1009, 1010, 1601, 1445, 1805, 1806};
inline constexpr int kVoiceLedPageButtons[] = {2025, 2032, 2026};

// Main window.
inline constexpr int kConnectionControls[] = {1245, 1258, 1416, 1417, 1418, 1690, 1414, 1415, 1907, 1908, 1708};
inline constexpr int kEffectLightControls[] = {1001, 1003, 1700, 1701};

// Global settings tab.
inline constexpr int kGlobalSettingsCombos[] = {1248, 1247, 1906, 1905};
inline constexpr int kFixtureList = 1939;

// Central-control tab: the code boxes the presenter switches.
inline constexpr int kCodeBoxes[] = {
    1174, 1181, 1156, 1166,                                                  // infrared
    1175, 1182, 1005, 1167, 1188,                                            // wall panel 1
    1179, 1186, 1164, 1171, 1192, 1199, 1206, 1213, 1220, 1228, 1229, 1230,  // uplink
    1180, 1187, 1165, 1172, 1193, 1200, 1207, 1214, 1221, 1225, 1226, 1227,  // downlink
};
inline constexpr int kCheerBooButton = 1679;

}  // namespace presenters_test

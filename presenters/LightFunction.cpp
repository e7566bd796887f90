#include "presenters/LightFunction.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "climate/Dialog4.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "link/ControllerState.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "presenters/AirConditionerControl.h"
#include "presenters/CCenterControl.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CStaticSetDialog.h"
#include "voice/CCheerProg.h"
#include "voice/CVoiceProg.h"

namespace {

using Ids = std::span<const int>;

void EnableAll(const ui::Dialog& dlg, Ids ids, bool on) {
    for (int id : ids) dlg.Item(id).Enable(on);
}

// --- scene tab (Dialog1) ----------------------------------------------------------------
constexpr int kSceneButtons[] = {
    1253, 1001, 1003, 1006, 1007,  // scenes 0 to 4
    1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1031,
    1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040, 1046, 1045, 1044, 1043, 1042, 1041,  // up to scene 36
};
constexpr int kDimmingButton = 1254;  // "调光设置"
constexpr int kSceneNameLabels[] = {
    1824, 1825, 1826, 1827, 1828, 1829, 1830, 1831, 1832, 1833, 1834, 1835, 1836, 1837,
    1838, 1839, 1840, 1841, 1842, 1843, 1844, 1845, 1846, 1847, 1848, 1849, 1850, 1851,
};

// --- voice page (CVoiceProg) and cheer/boo editor (CCheerProg): the same ids --------
constexpr int kLampLevelSliders[] = {1386, 1062, 1063, 1064, 1065, 1079, 1082, 1083, 1084, 1085, 1086, 1087};
constexpr int kLampKeepCombos[] = {1384, 1383, 1382, 1381, 1380, 1379, 1377, 1378, 1109, 1110, 1111, 1112};
constexpr int kLampValueCombos[] = {1602, 1603, 1604, 1605, 1606, 1607, 1608, 1609, 1610, 1611, 1612, 1613};
constexpr int kLedLevelSliders[] = {1073, 1077, 1088, 1089, 1090, 1091, 1117, 1124,
                                    1125, 1126, 1127, 1128, 1129, 1130, 1131};
constexpr int kLedKeepCombos[] = {1136, 1137, 1138, 1142, 1143, 1144, 1145, 1146,
                                  1147, 1148, 1149, 1150, 1151, 1152, 1153};
constexpr int kLedValueCombos[] = {1614, 1615, 1616, 1625, 1621, 1617, 1626, 1622,
                                   1618, 1627, 1623, 1619, 1628, 1624, 1620};
constexpr int kVoiceModeCombo = 1376;
constexpr int kVoiceStepCombo = 1375;
constexpr int kRunStyleRadios[] = {1008, 1009, 1010};  // "单步", "全部", "双步"
constexpr int kRunStyleRadiosAgain[] = {1009, 1008, 1010};
constexpr int kVoiceLedPageButtons[] = {2025, 2032, 2026};  // "LED6-LED10", "LED1-LED5", "全彩LED"
constexpr int kVoiceButtons[] = {1601, 1445};               // "效果灯声控设置", "测试"
constexpr int kVoiceDuration[] = {1805, 1806};              // slider, edit

// --- main window (CVelmoraDlg) ------------------------------------------------------
constexpr int kConnectionControls[] = {
    1245, 1258,              // port combo, "连接"
    1416, 1417, 1418, 1690,  // load-part radios "灯光", "空调", "中控", "全部"
    1414, 1415,              // "加载配置", "备份配置"
    1907, 1908, 1708,        // "全开", "全关", "重启设备(&R)"
};
constexpr int kEffectLightControls[] = {
    1001, 1003,  // "加载效果灯数据", "备份效果灯数据"
    1700, 1701,  // "高速", "低速"
};
constexpr int kEffectLightTransfers[] = {1001, 1003};

// --- global settings tab (CStaticSetDialog) -------------------------------------
constexpr int kGlobalSettingsCombos[] = {1248, 1247, 1906, 1905};
constexpr int kFixtureList = 1939;

// --- scene programming dialog (CSceneProg) ---------------------------------------
constexpr int kSceneLampModeCombos[] = {1324, 1325, 1326, 1005, 1006, 1007, 1008, 1009, 1010, 1305, 1306, 1013};
constexpr int kSceneLampLevelSliders[] = {1348, 1068, 1069, 1070, 1071, 1072, 1076, 1349, 1078, 1350, 1080, 1081};
constexpr int kSceneLampLevelCombos[] = {1632, 1633, 1634, 1635, 1636, 1637, 1638, 1639, 1640, 1641, 1642, 1643};
constexpr int kSceneLedModeCombos[] = {1307, 1308, 1309, 1310, 1311, 1312, 1313, 1314,
                                       1315, 1316, 1317, 1318, 1319, 1320, 1321};
constexpr int kSceneLedValueCombos[] = {1644, 1645, 1014, 1646, 1650, 1015, 1647, 1651,
                                        1016, 1648, 1652, 1017, 1649, 1653, 1018};
constexpr int kSceneLedLevelSliders[] = {1351, 1074, 1075, 1352, 1356, 1360, 1353, 1357,
                                         1361, 1354, 1358, 1362, 1355, 1359, 1363};
constexpr int kSceneLedGroups[] = {1740, 1741, 1742, 1743, 1744};
// The global, gradient, bass-voice, shake-microphone and effect-light areas.
constexpr int kSceneEffectAreas[] = {
    1745, 1746, 1364, 1654, 1748, 1423, 1424, 1751, 1752, 1322, 1753, 1655, 1754, 1366, 1656, 1755, 1367,
    1657, 1440, 1756, 1757, 1758, 1759, 1760, 1761, 1425, 1426, 1427, 1428, 1429, 1430, 1431, 1432, 1433,
    1434, 1435, 1436, 1437, 1438, 1439, 1766, 1323, 1767, 1768, 1769, 1705, 1770, 1771, 1706, 1531,
};

// --- dimming limits (Dialog5) ---------------------------------------------------------------
constexpr int kDimmingLimitControls[] = {
    1282, 1304, 1283, 1284, 1278, 1293, 1294, 1295,  // limit sliders
    1661, 1662, 1663, 1664, 1673, 1674, 1675, 1676,  // limit combos
    1002, 1011, 1012, 1097,                          // "可调"/"不可调"
};
constexpr int kDimmingUpperLampControls[] = {1283, 1284, 1294, 1295, 1663, 1664, 1675, 1676, 1012, 1097};
constexpr int kDimmingExtraGroups[] = {
    1794, 1795,              // "灯11", "灯12"
    1294, 1295,              // their sliders
    1790, 1793, 1791, 1792,  // "灯光上限", "灯光下限"
};

// --- older effect-light editors (Dialog8, Dialog9) ---------------------------------
// "当前通道" beside the page buttons of pages 1 to 10.
constexpr int kEffectPageMarkers[] = {1463, 1465, 1596, 1466, 1467, 1468, 1469, 1470, 1471, 1472};
constexpr int kChannelSliders[] = {1534, 1537, 1538, 1539, 1540, 1541, 1542, 1543, 1544, 1545,
                                   1546, 1547, 1548, 1549, 1550, 1551, 1552, 1553, 1558, 1559};
constexpr int kChannelEdits[] = {1535, 1564, 1565, 1566, 1567, 1568, 1569, 1570, 1571, 1572,
                                 1573, 1574, 1575, 1576, 1582, 1583, 1584, 1585, 1586, 1587};
constexpr int kEffectPageButtons[] = {1001, 1003, 1006, 1007, 1014, 1015, 1016, 1017, 1018, 1019};
constexpr int kSceneEffectEditorControls[] = {
    1593, 1597,              // step and total-steps combos
    1666,                    // "复制上一步"
    1445,                    // "效果灯测试"
    1706, 1709, 1707,        // "逐步学习", "批量学习", "退出学习"
    1718,                    // console combo
    1803, 1592,              // duration slider and edit
    1520, 1598, 1521, 1522,  // "清零", "满值", "全部清零", "全部满值"
    1667, 1664, 1100, 1663,
    1665,  // "复制到当前"
};
constexpr int kVoiceEffectEditorControls[] = {
    1593, 1597, 1448, 1445, 1447, 1449, 1707, 1719, 1098, 1592, 1520, 1598, 1521, 1599, 1667, 1664, 1100, 1663, 1665,
};
constexpr int kVoiceEffectRadiosOff[] = {1008, 1009};  // "单步", "全部"

void EnableEffectEditor(const ui::Dialog& dlg, Ids ownControls, bool on) {
    EnableAll(dlg, kChannelSliders, on);
    EnableAll(dlg, kChannelEdits, on);
    EnableAll(dlg, kEffectPageButtons, on);
    EnableAll(dlg, ownControls, on);
}

void ShowEffectPage(const ui::Dialog& dlg, int page) {
    for (size_t i = 0; i < std::size(kEffectPageMarkers); ++i) {
        dlg.Item(kEffectPageMarkers[i]).Show(page == static_cast<int>(i) + 1);
    }
}

// --- central-control tab (Dialog4) ------------------------------------------------
constexpr int kCheerBooControls[] = {
    1672, 1673,  // cheer and boo combos
    1679,        // "喝彩倒彩设置"
    1681, 1682,  // "喝彩：", "倒彩："
};

// --- the model table of network mode -------------------------------------------------
void DisableUnsupportedPages(LightFunction& lf) {
    g_CenterControl.DisableCodeControls();
    lf.DisableVoiceProgramControls();
    g_AirConditionerControl.DisableAcPage();
    lf.DisableSceneButtons();
}

// The models without effect lights, voice or cheer programs and LED scenes.
void DisableSmallModel(LightFunction& lf) {
    EnableAll(g_MainDlg, kEffectLightTransfers, false);
    g_VoiceProgDlg.ShowWindow(false);
    EnableAll(g_CentralTabDlg, kCheerBooControls, false);
    lf.DisableSceneControlsForModel();
}

// What the network link takes away, by the model table's row.
struct NetworkAction {
    models::NetworkLimits limits;
    void (*apply)(LightFunction&);
};

constexpr NetworkAction kNetworkActions[] = {
    {models::NetworkLimits::UnsupportedPages, DisableUnsupportedPages},
    {models::NetworkLimits::UpperDimmingLamps, [](LightFunction& lf) { lf.DisableDimmingLimitsUpperLamps(); }},
    {models::NetworkLimits::ExtraDimmingGroups, [](LightFunction& lf) { lf.DisableDimmingLimitsExtraGroups(); }},
    {models::NetworkLimits::SmallModel,
     [](LightFunction& lf) {
         DisableSmallModel(lf);
         g_SceneTabDlg.Item(kDimmingButton).Enable(false);
         lf.DisableDimmingLimits();
     }},
    {models::NetworkLimits::SmallModelWithoutCentral,
     [](LightFunction& lf) {
         DisableSmallModel(lf);
         g_CentralTabDlg.ShowWindow(false);
         lf.DisableDimmingLimits();
     }},
};

// --- central-control tab: the system parameters the controller reported ----------
// A pair of radios for one parameter byte: `first` is checked for
// `firstValue`, `second` for `secondValue`; other bytes change nothing.
struct RadioPair {
    int first, second;
    uint8_t firstValue, secondValue;
};
constexpr RadioPair kServiceCallRadios = {1407, 1408, 0, 1};  // "仅复位", "复位/呼叫"
constexpr RadioPair kLightUpcodeRadios = {1409, 1410, 1, 0};  // "屏蔽", "开启"
constexpr RadioPair kAcUpcodeRadios = {1411, 1412, 1, 0};     // "屏蔽", "开启"
constexpr int kIrFrequencySlider = 1061;
constexpr uint8_t kHighestIrFrequency = 16;

void ShowRadioPair(const RadioPair& pair, uint8_t value) {
    if (value != pair.firstValue && value != pair.secondValue) return;
    const bool first = value == pair.firstValue;
    g_CentralTabDlg.Item(pair.first).SetCheck(first ? 1 : 0);
    g_CentralTabDlg.Item(pair.second).SetCheck(first ? 0 : 1);
}

// --- DMX channel test (CDmxTestDialog) ----------------------------------------------
constexpr int kDmxTestChannelLabels[] = {1916, 1917, 1918, 1919, 1920, 1921, 1922, 1923, 1924, 1925,
                                         1926, 1927, 1928, 1929, 1930, 1931, 1932, 1933, 1934, 1935};
constexpr int kDmxTestPages = 26;
constexpr int kChannelsPerPage = static_cast<int>(std::size(kDmxTestChannelLabels));
// Pages whose marker is that of page button page - firstPage + 1; the pages
// between the runs and after them have no button and so no marker.
struct MarkerRun {
    int firstPage, lastPage;
};
constexpr MarkerRun kDmxMarkerRuns[] = {{1, 10}, {14, 23}};
// The pages whose marker reads "当前页码"; the others keep the text the
// marker has (the template's "当前通道" until a page has changed it).
constexpr int kDmxPagesNamedPage[] = {1, 2, 3, 4, 14};
constexpr std::string_view kPageMarkerText = "当前页码";

// Index into kEffectPageMarkers, nothing for a page without a marker.
std::optional<size_t> DmxMarkerOfPage(int page) {
    for (const MarkerRun& run : kDmxMarkerRuns) {
        if (page >= run.firstPage && page <= run.lastPage) return static_cast<size_t>(page - run.firstPage);
    }
    return std::nullopt;
}

// --- LED group captions ---------------------------------------------------------------
constexpr int kVoiceLedGroups[] = {2027, 2028, 2029, 2030, 2031};
constexpr int kCheerLedGroups[] = {2034, 2035, 2036, 2037, 2038};
constexpr std::string_view kLedCaptions[][5] = {
    {"LED1<地址: 301~303>", "LED2<地址: 304~306>", "LED3<地址: 307~309>", "LED4<地址: 310~312>", "LED5<地址: 313~315>"},
    {"LED6<地址: 316~318>", "LED7<地址: 319~321>", "LED8<地址: 322~324>", "LED9<地址: 325~327>",
     "LED10<地址: 328~330>"},
};

void SetLedCaptions(const ui::Dialog& dlg, Ids groups, int page) {
    if (page < 0 || page >= static_cast<int>(std::size(kLedCaptions))) return;
    for (size_t i = 0; i < groups.size(); ++i) dlg.Item(groups[i]).SetText(kLedCaptions[page][i]);
}

// --- effect-light library editors (CSceneLights, CVoiceLights): the same ids ----------
// Channels 1 to 20 in order.
constexpr int kLibraryChannelLabels[] = {1970, 1971, 1972, 1973, 1974, 1975, 1976, 1977, 1978, 1979,
                                         1980, 1981, 1982, 1986, 1983, 1984, 1985, 1987, 1988, 1989};
constexpr int kLibraryChannelFlags[] = {1822, 1823, 1824, 1825, 1826, 1827, 1828, 1829, 1830, 1831,
                                        1832, 1833, 1834, 1835, 1836, 1837, 1841, 1842, 1843, 1844};
constexpr int kLibraryChannels = static_cast<int>(std::size(kLibraryChannelLabels));
static_assert(std::size(kChannelSliders) == std::size(kLibraryChannelLabels));
static_assert(std::size(kLibraryChannelFlags) == std::size(kLibraryChannelLabels));
// A channel slider shows 255 - value: this position is DMX value 0.
constexpr int kSliderAtValueZero = 255;
constexpr std::string_view kBlankLabel = " ";

// The editors have 20 channels and the fixture dialog refuses more, but a
// count from the controller's library may be anything: only the 20 channels
// there are get a label. An address past the DMX universe is shown as the
// number it is (the label is only a reading aid and nothing is sent from it);
// the sum is formed wide so no start overflows.
void RelabelLibraryChannels(const ui::Dialog& dlg, bool hasFlags, int start, int count) {
    const int numbered = std::clamp(count, 0, kLibraryChannels);
    for (int i = 0; i < numbered; ++i) {
        dlg.Item(kLibraryChannelLabels[i]).SetText(std::to_string(static_cast<long long>(start) + i));
        if (hasFlags) dlg.Item(kLibraryChannelFlags[i]).Show(true);
    }
    for (int i = numbered; i < kLibraryChannels; ++i) {
        ui::Control slider = dlg.Item(kChannelSliders[i]);
        slider.SetPos(kSliderAtValueZero);
        if (hasFlags) dlg.Item(kLibraryChannelFlags[i]).Show(false);
        slider.Enable(false);
    }
}

// --- fixture entries -------------------------------------------------------------------
// Start address and channel count of fixture `index` (0-based); a fixture the
// controller has not reported, or whose texts are not numbers, has no
// channels.
struct FixtureChannels {
    int start = 0;
    int count = 0;
};

int NumberOrZero(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size()) ? value : 0;
}

// Fixture page index + 1 as the controller reported it; nothing for an index
// outside the library.
std::optional<fixtures::Entry> EntryOfIndex(int index) {
    if (index < 0 || index >= fixtures::kPages) return std::nullopt;
    return fixtures::EntryOfPage(index + 1);
}

FixtureChannels ChannelsOfFixture(int index) {
    const std::optional<fixtures::Entry> entry = EntryOfIndex(index);
    if (!entry) return {};
    return {NumberOrZero(entry->start), NumberOrZero(entry->count)};
}

}  // namespace

// --- scene tab ---------------------------------------------------------------------

void LightFunction::DisableSceneButtons() {
    EnableAll(g_SceneTabDlg, kSceneButtons, false);
    g_SceneTabDlg.Item(kDimmingButton).Enable(false);
    EnableAll(g_SceneTabDlg, kSceneNameLabels, false);
}

void LightFunction::EnableSceneButtons() {
    EnableAll(g_SceneTabDlg, kSceneButtons, true);
    EnableAll(g_SceneTabDlg, kSceneNameLabels, true);
    if (models::HasDimming(g_DeviceModel)) g_SceneTabDlg.Item(kDimmingButton).Enable(true);
}

// --- program pages ----------------------------------------------------------------

void LightFunction::EnableProgramControlsForModel() {
    const models::Model* model = models::Find(g_DeviceModel);
    if (const std::optional<models::LampControls> lamps = model ? model->lamps : std::nullopt) {
        for (const ui::Dialog* page :
             {static_cast<const ui::Dialog*>(&g_VoiceProgDlg), static_cast<const ui::Dialog*>(&g_CheerProgDlg)}) {
            for (Ids column : {Ids(kLampValueCombos), Ids(kLampLevelSliders), Ids(kLampKeepCombos)}) {
                for (size_t k = 0; k < column.size(); ++k) {
                    page->Item(column[k]).Enable(static_cast<int>(k) < lamps->programColumns);
                }
            }
        }
    }
    // The LED page buttons are the dispatcher's: it enables them itself.
    const ui::Dialog& voice = g_VoiceProgDlg;
    voice.Item(kVoiceModeCombo).Enable(true);
    EnableAll(voice, kRunStyleRadios, true);
    EnableAll(voice, kVoiceButtons, true);
    voice.Item(kVoiceStepCombo).Enable(true);
    EnableAll(voice, kLedLevelSliders, true);
    EnableAll(voice, kLedKeepCombos, true);
    EnableAll(voice, kVoiceDuration, true);
    EnableAll(voice, kLedValueCombos, true);
    EnableAll(voice, kRunStyleRadiosAgain, true);
}

void LightFunction::DisableVoiceProgramControls() {
    const ui::Dialog& voice = g_VoiceProgDlg;
    voice.Item(kVoiceModeCombo).Enable(false);
    EnableAll(voice, kVoiceLedPageButtons, false);
    platform::Sleep(kVoiceControlsPauseMs);
    voice.Item(kVoiceStepCombo).Enable(false);
    EnableAll(voice, kRunStyleRadios, false);
    EnableAll(voice, kVoiceButtons, false);
    EnableAll(voice, kLedLevelSliders, false);
    EnableAll(voice, kLampLevelSliders, false);
    EnableAll(voice, kLedKeepCombos, false);
    EnableAll(voice, kLampKeepCombos, false);
    EnableAll(voice, kVoiceDuration, false);
    EnableAll(voice, kLedValueCombos, false);
    EnableAll(voice, kLampValueCombos, false);
    EnableAll(voice, kRunStyleRadios, false);
}

// --- main window and global settings ---------------------------------------------

void LightFunction::EnableConnectedControls() {
    EnableAll(g_StaticSetDlg, kGlobalSettingsCombos, true);
    EnableAll(g_MainDlg, kConnectionControls, true);
    EnableAll(g_MainDlg, kEffectLightControls, g_HasEffectLights != 0);
}

void LightFunction::DisableGlobalSettingsControls() { EnableAll(g_StaticSetDlg, kGlobalSettingsCombos, false); }

// --- scene programming dialog ------------------------------------------------------

void LightFunction::DisableSceneLampControls() {
    for (size_t k = 0; k < std::size(kSceneLampModeCombos); ++k) {
        g_SceneProgDlg.Item(kSceneLampLevelCombos[k]).Enable(false);
        g_SceneProgDlg.Item(kSceneLampLevelSliders[k]).Enable(false);
        g_SceneProgDlg.Item(kSceneLampModeCombos[k]).Enable(false);
    }
}

void LightFunction::LimitSceneLampControls(int /*unused*/) {
    for (size_t k = 0; k < std::size(kSceneLampModeCombos); ++k) {
        g_SceneProgDlg.Item(kSceneLampModeCombos[k]).Enable(k < 6);
        g_SceneProgDlg.Item(kSceneLampLevelCombos[k]).Enable(false);
        if (k < 6) g_SceneProgDlg.Item(kSceneLampLevelSliders[k]).Enable(false);
    }
}

// --- older effect-light editors ----------------------------------------------------

void LightFunction::ShowSceneEffectPage(int page) { ShowEffectPage(g_OldSceneLightsDlg, page); }

void LightFunction::ShowVoiceEffectPage(int page) { ShowEffectPage(g_OldVoiceLightsDlg, page); }

void LightFunction::DisableSceneEffectEditor() {
    EnableEffectEditor(g_OldSceneLightsDlg, kSceneEffectEditorControls, false);
}

void LightFunction::EnableSceneEffectEditor() {
    EnableEffectEditor(g_OldSceneLightsDlg, kSceneEffectEditorControls, true);
}

void LightFunction::DisableVoiceEffectEditor() {
    EnableEffectEditor(g_OldVoiceLightsDlg, kVoiceEffectEditorControls, false);
    EnableAll(g_OldVoiceLightsDlg, kVoiceEffectRadiosOff, false);
}

void LightFunction::EnableVoiceEffectEditor() {
    EnableEffectEditor(g_OldVoiceLightsDlg, kVoiceEffectEditorControls, true);
    EnableAll(g_OldVoiceLightsDlg, kRunStyleRadios, true);
}

// --- disabling sets of the network models ----------------------------------------

void LightFunction::DisableSceneControlsForModel() {
    EnableAll(g_SceneProgDlg, kSceneLedModeCombos, false);
    EnableAll(g_SceneProgDlg, kSceneLedValueCombos, false);
    EnableAll(g_SceneProgDlg, kSceneLedLevelSliders, false);
    EnableAll(g_SceneProgDlg, kSceneLedGroups, false);
    EnableAll(g_SceneProgDlg, kSceneEffectAreas, false);
}

void LightFunction::DisableDimmingLimits() { EnableAll(g_DimmingDlg, kDimmingLimitControls, false); }

void LightFunction::DisableDimmingLimitsUpperLamps() { EnableAll(g_DimmingDlg, kDimmingUpperLampControls, false); }

void LightFunction::DisableDimmingLimitsExtraGroups() { EnableAll(g_DimmingDlg, kDimmingExtraGroups, false); }

// --- model names ----------------------------------------------------------------

std::string LightFunction::GetModelName(uint8_t model) { return std::string(models::SerialName(model)); }

void LightFunction::GetModelName(uint8_t model, std::string& text) { models::SerialNameInto(model, text); }

void LightFunction::ApplyNetworkModel(uint8_t model, std::string& text) {
    const models::Model* row = models::Find(model);
    if (row == nullptr) return;
    if (!row->networkName.empty()) text = row->networkName;
    for (const NetworkAction& action : kNetworkActions) {
        if (action.limits == row->network) action.apply(*this);
    }
}

// --- fixture list --------------------------------------------------------------------

void LightFunction::SetFixtureRowTexts(int row, std::string_view name, std::string_view start, std::string_view count) {
    ui::Control list = g_StaticSetDlg.Item(kFixtureList);
    list.SetItemText(row, 1, name);
    list.SetItemText(row, 2, start);
    list.SetItemText(row, 3, count);
    list.EnsureVisible(row);
}

void LightFunction::SetFixtureRowTexts(int row) {
    const std::optional<fixtures::Entry> entry = EntryOfIndex(row);
    if (!entry) {
        SetFixtureRowTexts(row, {}, {}, {});
        return;
    }
    SetFixtureRowTexts(row, entry->name, entry->start, entry->count);
}

void LightFunction::SetFixtureRowValues(int row, std::string_view name, uint8_t start, uint8_t count) {
    SetFixtureRowTexts(row, name, std::to_string(start), std::to_string(count));
}

// --- central-control page ------------------------------------------------------------

void LightFunction::ShowServiceCallMode(uint8_t mode) { ShowRadioPair(kServiceCallRadios, mode); }

void LightFunction::ShowIrFrequency(uint8_t frequency) {
    if (frequency <= kHighestIrFrequency) g_CentralTabDlg.Item(kIrFrequencySlider).SetPos(frequency);
}

void LightFunction::ShowLightUpcodeMask(uint8_t mask) { ShowRadioPair(kLightUpcodeRadios, mask); }

void LightFunction::ShowAcUpcodeMask(uint8_t mask) { ShowRadioPair(kAcUpcodeRadios, mask); }

// --- DMX channel test ---------------------------------------------------------------

void LightFunction::ShowDmxTestPage(int page) {
    const ui::Dialog& dlg = g_DmxTestDlg;
    const std::optional<size_t> marker = DmxMarkerOfPage(page);
    for (size_t i = 0; i < std::size(kEffectPageMarkers); ++i) {
        dlg.Item(kEffectPageMarkers[i]).Show(marker == i);
    }
    if (page < 1 || page > kDmxTestPages) return;

    if (marker &&
        std::find(std::begin(kDmxPagesNamedPage), std::end(kDmxPagesNamedPage), page) != std::end(kDmxPagesNamedPage)) {
        dlg.Item(kEffectPageMarkers[*marker]).SetText(kPageMarkerText);
    }
    const int first = (page - 1) * kChannelsPerPage + 1;
    for (int c = 0; c < kChannelsPerPage; ++c) {
        dlg.Item(kDmxTestChannelLabels[c]).SetText(std::to_string(first + c));
    }
}

// --- LED group captions -----------------------------------------------------------------

void LightFunction::SetSceneLedCaptions(int page) { SetLedCaptions(g_SceneProgDlg, kSceneLedGroups, page); }

void LightFunction::SetVoiceLedCaptions(int page) { SetLedCaptions(g_VoiceProgDlg, kVoiceLedGroups, page); }

void LightFunction::SetCheerLedCaptions(int page) { SetLedCaptions(g_CheerProgDlg, kCheerLedGroups, page); }

// --- effect-light library editors -----------------------------------------------------

void LightFunction::RelabelSceneLibraryChannels(int start, int count) {
    ClearSceneLibraryChannelLabels();
    EnableSceneLibrarySliders();
    RelabelLibraryChannels(g_SceneLightsDlg, false, start, count);
}

void LightFunction::RelabelVoiceLibraryChannels(int start, int count) {
    ClearVoiceLibraryChannelLabels();
    EnableVoiceLibrarySliders();
    RelabelLibraryChannels(g_VoiceLightsDlg, true, start, count);
}

void LightFunction::RelabelSceneLibraryForFixture(int index) {
    const FixtureChannels fixture = ChannelsOfFixture(index);
    RelabelSceneLibraryChannels(fixture.start, fixture.count);
}

void LightFunction::RelabelVoiceLibraryForFixture(int index) {
    const FixtureChannels fixture = ChannelsOfFixture(index);
    RelabelVoiceLibraryChannels(fixture.start, fixture.count);
}

void LightFunction::ClearSceneLibraryChannelLabels() {
    for (int id : kLibraryChannelLabels) g_SceneLightsDlg.Item(id).SetText(kBlankLabel);
}

void LightFunction::ClearVoiceLibraryChannelLabels() {
    for (int id : kLibraryChannelLabels) g_VoiceLightsDlg.Item(id).SetText(kBlankLabel);
}

void LightFunction::EnableSceneLibrarySliders() { EnableAll(g_SceneLightsDlg, kChannelSliders, true); }

void LightFunction::EnableVoiceLibrarySliders() { EnableAll(g_VoiceLightsDlg, kChannelSliders, true); }

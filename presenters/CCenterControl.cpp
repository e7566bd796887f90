#include "presenters/CCenterControl.h"

#include <span>

#include "climate/Dialog4.h"

namespace {

// Code boxes of the central-control tab, left to right. The boxes of wall
// panels 2 to 4 stay disabled for good: the page starts them so.
constexpr int kIrCodeBoxes[] = {1174, 1181, 1156, 1166};
constexpr int kWallPanel1Boxes[] = {1175, 1182, 1005, 1167, 1188};
constexpr int kSerialUplinkBoxes[] = {1179, 1186, 1164, 1171, 1192, 1199, 1206, 1213, 1220, 1228, 1229, 1230};
constexpr int kSerialDownlinkBoxes[] = {1180, 1187, 1165, 1172, 1193, 1200, 1207, 1214, 1221, 1225, 1226, 1227};
constexpr std::span<const int> kSwitchedRows[] = {kIrCodeBoxes, kWallPanel1Boxes, kSerialUplinkBoxes,
                                                  kSerialDownlinkBoxes};

constexpr int kCheerBooSettingsButton = 1679;  // "喝彩倒彩设置"

void EnableCodeBoxes(bool on) {
    for (std::span<const int> row : kSwitchedRows) {
        for (int id : row) g_CentralTabDlg.Item(id).Enable(on);
    }
}

}  // namespace

void CCenterControl::EnableCodeControls() { EnableCodeBoxes(true); }

void CCenterControl::DisableCodeControls() {
    EnableCodeBoxes(false);
    g_CentralTabDlg.Item(kCheerBooSettingsButton).Enable(false);
}

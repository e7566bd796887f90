/*
 * Shows received code bytes in rows of edit boxes on the central-control tab and in the infrared
 * multi-code dialog. Each show method picks a row of boxes and the matching part of its entry, and
 * all of them end in ShowCodes, which writes the text. Entries come in two kinds: a fixed
 * four-byte code, where a special filler means no code, and a count followed by codes. Enabling
 * and disabling walk one table of rows, so both reach the same code boxes.
 */
#include "climate/CCenterControl.h"

#include <algorithm>
#include <string>

#include "climate/CentralFrames.h"
#include "climate/Dialog4.h"
#include "climate/Dialog7.h"
#include "link/StringControl.h"

namespace {

// Code boxes of the central-control tab, left to right. The boxes of wall
// panels 2 to 4 stay disabled for good: the page starts them so.
constexpr std::span<const int> FirstBoxes(Dialog4::CodeRow row, size_t count) {
    // The rows share one table but use different numbers of boxes, so each caller cuts its row to
    // the used width; `count` must not exceed what the row holds.
    return std::span<const int>(Dialog4::kCodeBoxes[row]).first(count);
}
// These widths match the entry types: a count byte and five codes make the 6 bytes of
// WallPanelEntry, a count byte and twelve codes the 13 of SerialEntry. Widening one alone would
// let ShowCountedCodes read past its entry.
constexpr size_t kWallPanelBoxes = 5;
constexpr size_t kSerialBoxes = 12;
constexpr std::span<const int> kSwitchedRows[] = {
    FirstBoxes(Dialog4::kIrRow, central::kIrCodeBytes),
    FirstBoxes(Dialog4::kWallPanel1Row, kWallPanelBoxes),
    FirstBoxes(Dialog4::kUplinkRow, kSerialBoxes),
    FirstBoxes(Dialog4::kDownlinkRow, kSerialBoxes),
};

void EnableCodeBoxes(bool on) {
    for (std::span<const int> row : kSwitchedRows) {
        for (int id : row) g_CentralTabDlg.Item(id).Enable(on);
    }
}

// Empties every box of the row, then shows the codes in the first boxes.
void ShowCodes(const ui::Dialog& dialog, std::span<const int> boxes, std::span<const uint8_t> codes) {
    // Each box is written once, with a code or with empty text. Three codes in a row of five fill
    // the first three and blank the last two; codes beyond the last box are not shown.
    for (size_t i = 0; i < boxes.size(); ++i) {
        ui::Control box = dialog.Item(boxes[i]);
        box.SetText(i < codes.size() ? g_StringControl.HexByteText(codes[i]) : std::string());
    }
}

bool IsNoCode(std::span<const uint8_t> code) {
    // Every byte must be the filler: FF FF 00 FF is still a code and is shown in full.
    return std::all_of(code.begin(), code.end(), [](uint8_t b) { return b == central::kNoCodeByte; });
}

// A four-byte code, or empty boxes for FF FF FF FF.
void ShowFourByteCode(const ui::Dialog& dialog, std::span<const int> boxes, std::span<const uint8_t> code) {
    ShowCodes(dialog, boxes, IsNoCode(code) ? std::span<const uint8_t>() : code);
}

// An entry of a count and up to `boxes.size()` codes: a count outside 1 to
// that size leaves the row empty.
void ShowCountedCodes(std::span<const int> boxes, std::span<const uint8_t> entry) {
    const size_t count = entry[0];
    // An entry 03 11 22 33 44 55 shows 11, 22 and 33 and blanks the other two boxes. A count of 0
    // or 6 on a wall panel gives an empty part, which also keeps the slice inside the entry.
    const bool inRange = count >= 1 && count <= boxes.size();
    ShowCodes(g_CentralTabDlg, boxes, entry.subspan(1, inRange ? count : 0));
}

void ShowWallPanel(Dialog4::CodeRow row, CCenterControl::WallPanelEntry entry) {
    ShowCountedCodes(FirstBoxes(row, kWallPanelBoxes), entry);
}

void ShowSerial(Dialog4::CodeRow row, CCenterControl::SerialEntry entry) {
    ShowCountedCodes(FirstBoxes(row, kSerialBoxes), entry);
}

void ShowKey(uint8_t key, std::span<const uint8_t> code) {
    // Must come before the subtraction below: a key under kFirstKey would give a negative
    // difference, which the cast turns into a huge index.
    if (!central::IsKey(key)) return;
    const Dialog7::KeyRow& row = Dialog7::kKeyRows[static_cast<size_t>(key - central::kFirstKey)];
    ShowFourByteCode(g_IrMultiCodeDlg, row.boxes, code);
}

}  // namespace

void CCenterControl::ShowIrCode(IrCode code) {
    ShowFourByteCode(g_CentralTabDlg, FirstBoxes(Dialog4::kIrRow, central::kIrCodeBytes), code);
}

void CCenterControl::ShowWallPanel1Codes(WallPanelEntry entry) { ShowWallPanel(Dialog4::kWallPanel1Row, entry); }
void CCenterControl::ShowWallPanel2Codes(WallPanelEntry entry) { ShowWallPanel(Dialog4::kWallPanel2Row, entry); }
void CCenterControl::ShowWallPanel3Codes(WallPanelEntry entry) { ShowWallPanel(Dialog4::kWallPanel3Row, entry); }
void CCenterControl::ShowWallPanel4Codes(WallPanelEntry entry) { ShowWallPanel(Dialog4::kWallPanel4Row, entry); }

void CCenterControl::ShowSerialUplinkCodes(SerialEntry entry) { ShowSerial(Dialog4::kUplinkRow, entry); }
void CCenterControl::ShowSerialDownlinkCodes(SerialEntry entry) { ShowSerial(Dialog4::kDownlinkRow, entry); }

void CCenterControl::ShowAllMultiCodes(std::span<const uint8_t, 44> codes) {
    // Keys are identified by position here, not by a key byte: k = 2 reads bytes 8 to 11. The 44
    // bytes cover 11 keys, so kKeyRowCount may not be larger.
    for (size_t k = 0; k < Dialog7::kKeyRowCount; ++k)
        ShowFourByteCode(g_IrMultiCodeDlg, Dialog7::kKeyRows[k].boxes,
                         std::span<const uint8_t>(codes).subspan(k * central::kIrCodeBytes, central::kIrCodeBytes));
}

void CCenterControl::ShowMultiCodeRow(std::span<const uint8_t, 6> entry) { ShowKey(entry[0], entry.subspan<2, 4>()); }

// The learn entry carries its code one byte later than the group entry, so bytes 1 and 2 are
// skipped here where ShowMultiCodeRow skips only byte 1.
void CCenterControl::ShowLearnedMultiCodeRow(std::span<const uint8_t, 7> entry) {
    ShowKey(entry[0], entry.subspan<3, 4>());
}

void CCenterControl::EnableCodeControls() { EnableCodeBoxes(true); }

void CCenterControl::DisableCodeControls() {
    EnableCodeBoxes(false);
    // A later EnableCodeControls does not undo this line, as it switches the code boxes alone.
    g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enable(false);
}

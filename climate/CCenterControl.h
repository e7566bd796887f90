// The presenter of the central-control tab and the infrared multi-code
// dialog: shows received central-control codes and switches the tab's code
// boxes on and off. It keeps no data of its own and never sends; it writes
// the controls of g_CentralTabDlg and g_IrMultiCodeDlg by id, from the
// user-interface thread or the serial watch thread. A code byte shows as two
// upper-case hexadecimal digits; every operation empties the boxes it fills
// first, so a row never keeps codes of an earlier command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class CCenterControl {
public:
    virtual ~CCenterControl() = default;

    // An entry of a reply: a four-byte code, a wall panel (count, five codes)
    // or a serial string (count, twelve codes).
    using IrCode = std::span<const uint8_t, 4>;
    using WallPanelEntry = std::span<const uint8_t, 6>;
    using SerialEntry = std::span<const uint8_t, 13>;

    // The four infrared boxes; FF FF FF FF shows them empty.
    void ShowIrCode(IrCode code);
    // The five boxes of a wall panel: the first `count` (1 to 5) show the
    // codes, any other count leaves all five empty.
    void ShowWallPanel1Codes(WallPanelEntry entry);
    void ShowWallPanel2Codes(WallPanelEntry entry);
    void ShowWallPanel3Codes(WallPanelEntry entry);
    void ShowWallPanel4Codes(WallPanelEntry entry);
    // The twelve boxes of a serial string, count 1 to 12.
    void ShowSerialUplinkCodes(SerialEntry entry);
    void ShowSerialDownlinkCodes(SerialEntry entry);

    // The multi-code dialog. All 11 keys, key k at 4k; a key of FF FF FF FF
    // shows empty.
    void ShowAllMultiCodes(std::span<const uint8_t, 44> codes);
    // One key from a group reply: [0] key code, code at [2..5]. A code that
    // is no key changes nothing.
    void ShowMultiCodeRow(std::span<const uint8_t, 6> entry);
    // One key from a learn reply: [0] key code, code at [3..6].
    void ShowLearnedMultiCodeRow(std::span<const uint8_t, 7> entry);

    // The 33 code boxes of the infrared, wall-panel-1, uplink and downlink
    // rows. "喝彩倒彩设置" is not among them: the connect reply and the tab
    // switch enable it.
    void EnableCodeControls();
    // The same boxes and "喝彩倒彩设置".
    void DisableCodeControls();
};

extern CCenterControl g_CenterControl;

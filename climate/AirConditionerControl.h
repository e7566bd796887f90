// The presenter of the air-conditioner tab: fills it from the received
// air-conditioner status and switches its controls on and off. It keeps no
// data of its own and never sends; it writes the controls of g_AirConTabDlg by
// id, from the user-interface thread or the serial watch thread.
#pragma once

#include <cstdint>

class AirConditionerControl {
public:
    virtual ~AirConditionerControl() = default;

    // 1: "独立" checked and "同步..." unchecked; 2: the reverse; any other
    // value changes nothing.
    void ShowSyncMode(uint8_t mode);
    // The fan-coil type list loses its selection (the global status carries
    // no fan-coil type the page shows) and the central air-conditioning
    // controls are shown. The byte is the status's unused byte 3.
    void ShowCentralAcControls(uint8_t unused);
    // 'j' "制冷", 'k' "制热", 'l' "送风" checked, the other two unchecked;
    // any other letter changes nothing.
    void ShowWorkMode(uint8_t letter);
    // The models with fan radios (models::AirconFanSpeeds) only: the unit's
    // fan radio of code 0x8A to 0x8E checked and the other four of that unit
    // unchecked. One call sets one unit's group; another unit, code or model
    // changes nothing.
    void ShowFanSpeed(int unit, uint8_t code);
    // 'P': the first exhaust picture shows the turning fan, 'Q' the still
    // one; any other letter changes nothing. The unit is not consulted.
    void ShowAcPicture(int unit, uint8_t letter);

    // Every command control of the page, the exhaust buttons and both
    // exhaust pictures and the parameter buttons included.
    void EnableAcPage();
    // The command controls the page must not offer without a status; the
    // exhaust buttons, the first exhaust picture and the parameter buttons
    // keep their state, so they stay usable once the page has been enabled.
    void DisableAcPage();
};

extern AirConditionerControl g_AirConditionerControl;

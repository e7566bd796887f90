// The presenter of the air-conditioner tab: fills it from the received
// air-conditioner status and switches its controls on and off. It keeps no
// data of its own and never sends; it writes the controls of g_AirConTabDlg by
// id, from the user-interface thread or the serial watch thread.
#pragma once

class AirConditionerControl {
public:
    virtual ~AirConditionerControl() = default;

    // Every command control of the page, the exhaust buttons and both
    // exhaust pictures and the parameter buttons included.
    void EnableAcPage();
    // The command controls the page must not offer without a status; the
    // exhaust buttons, the first exhaust picture and the parameter buttons
    // keep their state, so they stay usable once the page has been enabled.
    void DisableAcPage();
};

extern AirConditionerControl g_AirConditionerControl;

// The presenter of the central-control tab and the infrared multi-code
// dialog: shows received central-control codes and switches the tab's code
// boxes on and off. It keeps no data of its own and never sends; it writes
// the controls of g_CentralTabDlg by id, from the user-interface thread or
// the serial watch thread.
#pragma once

class CCenterControl {
public:
    virtual ~CCenterControl() = default;

    // The 33 code boxes of the infrared, wall-panel-1, uplink and downlink
    // rows. "喝彩倒彩设置" is not among them: the connect reply and the tab
    // switch enable it.
    void EnableCodeControls();
    // The same boxes and "喝彩倒彩设置".
    void DisableCodeControls();
};

extern CCenterControl g_CenterControl;

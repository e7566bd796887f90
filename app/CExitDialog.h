// The exit prompt: leave the program, or keep it running out of sight.
// Nothing in the program shows it.
#pragma once

#include "platform/ui/Dialog.h"

class CExitDialog : public ui::Dialog {
public:
    enum ControlId : int {
        kExitButton = ui::IDOK,        // "退出程序", the default button
        kToTrayButton = ui::IDCANCEL,  // "最小化到后台"
    };

    CExitDialog();

    // Ends the prompt and asks the main window to close, which asks its own
    // exit question.
    void OnExit();
    // The main window goes to the notification area (minimised where the
    // desktop has none), then the prompt goes.
    void OnToTray();

private:
    static const Entry<CExitDialog> kMessageMap[];
};

extern CExitDialog g_ExitDlg;

// The split air-conditioner bus test: starts and stops the controller's
// listening on the bus, shows the baud rate it found there and the bus
// traffic it forwards as a running log, which the user can empty or save.
//
// The dispatcher writes the rate and the log (climate/AirtestLog.h) on the
// serial watch thread, also while the dialog is closed; the dialog's own
// handlers run on the user-interface thread.
#pragma once

#include <atomic>
#include <string>

#include "platform/ui/Dialog.h"

class CAirtestDialog : public ui::Dialog {
public:
    enum ControlId : int {
        kExitButton = 1,  // "退出", usable only while the test is stopped
        kLogEdit = 1816,
        kToggleButton = 1817,  // "测试" / "暂停"
        kStopButton = 1818,    // "退出测试"
        kBackupButton = 1820,  // "备份"
        kRateLabel = 1821,     // the rate found, beside "波特率:"
        kClearButton = 1822,   // "清空"
    };

    CAirtestDialog();

    bool OnInitDialog() override;
    // The close box, and Escape with it: the controller is told to stop
    // whenever the user tries to close, then asked whether to close.
    void OnClose() override;
    void OnCancel() override;

    void OnTestToggle();
    void OnStopTest();
    void OnClearLog();
    void OnBackupLog();

private:
    void StopTest();
    void SaveLog();

    static const Entry<CAirtestDialog> kMessageMap[];
};

extern CAirtestDialog g_AirtestDlg;

// 1 while the test is stopped or paused, 0 while it runs; 1 at start and
// whenever the dialog opens.
extern std::atomic<int> g_AirTestStopped;
// The number of the next log line; the tab sets it to 0 before it opens the
// dialog, the dispatcher counts it up per line (climate/AirtestLog.h).
extern std::atomic<int> g_AirTestLineNumber;

// The main window as the reply side sees it, and the one header of app/ the
// reply side includes (scripts/check_includes.sh holds it): the ids of the
// window's controls, its port name and model texts with their data
// exchange, the scene page brought to the front, the wait boxes of the
// fixture-library read and of the one-key restore, and the note that the
// read has ended. The window's handlers and the rest of it are in
// CVelmoraDlg.h, whose class is this one grown; the reply side writes the
// window through app::MainWindow().
#pragma once

#include <mutex>
#include <string>

#include "platform/ui/Dialog.h"

class MainWindowState : public ui::Dialog {
public:
    // The controls that code addresses: connect, transfers, speed choice,
    // master controls and the tab control.
    enum ControlId : int {
        kDeviceList = 1472,
        kNetworkConnectButton = 1257,
        kPortList = 1245,
        kSerialConnectButton = 1258,
        kNetworkModelText = 1280,
        kSerialModelText = 1281,
        kLoadLightsRadio = 1416,
        kLoadAirconRadio = 1417,
        kLoadCentralRadio = 1418,
        kLoadAllRadio = 1690,
        kLoadConfigButton = 1414,
        kBackupConfigButton = 1415,
        kProgressBar = 1446,
        kStatusText = 1465,  // the transfer's state, hidden until a transfer runs
        kBlockText = 1689,   // the block in flight, as hex text
        kLoadEffectLightsButton = 1001,
        kBackupEffectLightsButton = 1003,
        kHighSpeedRadio = 1700,
        kLowSpeedRadio = 1701,
        kAllOnButton = 1907,
        kAllOffButton = 1908,
        kRestartButton = 1708,
        kTabControl = 1013,
    };

    explicit MainWindowState(int templateId) : ui::Dialog(templateId) {}

    // Data exchange of the port name and the two model texts: false moves
    // the members into the controls, true reads the controls back. Safe on
    // any thread (the watch thread refreshes the window after replies).
    void UpdateData(bool saveAndValidate);

    // Members behind kPortList, kNetworkModelText and kSerialModelText (empty
    // after construction). The watch thread writes the model texts while the
    // user-interface thread may move them into the controls: outside the
    // user-interface thread, change them only through the setters, which hold
    // m_DataMutex as UpdateData does.
    std::string m_PortName;
    std::string m_NetworkModelText;
    std::string m_SerialModelText;
    void SetSerialModelText(std::string text);
    void SetNetworkModelText(std::string text);
    std::string SerialModelText() const;
    std::string NetworkModelText() const;
    mutable std::mutex m_DataMutex;
};

namespace app {

// The main window, g_MainDlg (app/CVelmoraDlg.h).
MainWindowState& MainWindow();

// The scene tab brought to the front: tab 0 selected (no notification), the
// scene page shown and the six other pages hidden; no page request is sent.
void ShowScenePage();

// --- the wait boxes (app/WorkerThreads.h makes and stops their threads) -------
// Lets the wait-box thread run the fixture-library read's box. The box's run
// is expected from here on, so that a close the watch thread posts before
// the worker has come to its DoModal still ends the box.
void ResumeWaitBoxThread();
// The page being read on the read's box (its progress bar shown), and the
// box closed.
void ShowLibraryReadProgress(int page);
void CloseLibraryReadBox();

// The one-key fixture reset's wait box: creates g_LibraryResetThread and
// starts it at once; its one pass runs g_GhostTitleDlg modally and ends the
// thread. A thread whose box is still open is kept.
void StartLibraryResetWaitThread();
// The rows restored on the reset's box, and the box closed.
void ShowRestoreProgress(int rows);
void CloseRestoreBox();

// Where a fixture-library read ends (read or failed): queues the window
// asked for at start-up (app/OpenHook.h) to the GUI thread, once.
void LibraryReadEnded();

}  // namespace app

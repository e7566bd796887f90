#include "app/WorkerThreads.h"

#include "app/CTitleDialog.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "platform/ui/Ui.h"

namespace app {

void CreateWaitBoxThread() {
    // Joining a thread whose box is open would wait for the user; the box of
    // the last attempt serves this one as well.
    if (g_WaitBoxThread.Created() && !g_WaitBoxThread.Parked()) return;
    // A suspended thread of an earlier attempt, or one whose box has closed,
    // ends at once.
    g_WaitBoxThread.Stop();
    g_WaitBoxThread.Create([] {
        g_TitleDlg.DoModal();
        g_WaitBoxThread.Stop();  // on the worker: only asks, the pass returns first
    });
}

void StartLibraryResetWaitThread() {}

namespace {

// A worker may be waiting for the GUI thread (a message box, a window it
// runs): the GUI thread keeps serving it until it has ended, then joins it.
void StopAndJoin(platform::WorkerThread& worker) {
    worker.RequestStop();
    ui::WaitPumping([&worker] { return worker.Finished(); });
    worker.Stop();
}

}  // namespace

void StopWorkerThreads() {
    StopAndJoin(g_SerialWatchThread);
    // A wait box that opens now closes at once (CTitleDialog::OnInitDialog).
    StopAndJoin(g_WaitBoxThread);
    StopAndJoin(g_DiscoveryThread);
    StopAndJoin(g_UdpReceiveThread);
}

}  // namespace app

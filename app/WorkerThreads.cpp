#include "app/WorkerThreads.h"

#include "app/CGhostTitle.h"
#include "app/CTitleDialog.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "platform/ui/Ui.h"

namespace app {

namespace {

// Makes `worker` anew, suspended, with one pass that runs `box` modally and
// then ends the thread. Joining a thread whose box is open would wait for the
// user, so such a thread is kept and its box serves the new run as well;
// a suspended thread, or one whose box has closed, ends at once.
void MakeWaitBoxThread(platform::WorkerThread& worker, ui::Dialog& box) {
    if (worker.Created() && !worker.Parked()) return;
    worker.Stop();
    worker.Create([&worker, &box] {
        box.DoModal();
        worker.Stop();  // on the worker: only asks, the pass returns first
    });
}

}  // namespace

void CreateWaitBoxThread() { MakeWaitBoxThread(g_WaitBoxThread, g_TitleDlg); }

void StartLibraryResetWaitThread() {
    MakeWaitBoxThread(g_LibraryResetThread, g_GhostTitleDlg);
    g_LibraryResetThread.Resume();
}

namespace {

// A worker may be waiting for the GUI thread (a message box, a window it
// runs): the GUI thread keeps serving it until it has ended, then joins it.
void StopAndJoin(platform::WorkerThread& worker) {
    worker.RequestStop();
    ui::WaitPumping([&worker] { return worker.Finished(); });
    worker.Stop();
}

// A wait box would keep its thread until a user closes it. Asked to stop,
// the thread opens no box any more (the boxes' OnInitDialog); the close ends
// a box that is open or on its way. Both before anything is pumped: pumping
// for another thread would run a box that is on its way.
void AskWaitBoxThreadToStop(platform::WorkerThread& worker, ui::Dialog& box) {
    worker.RequestStop();
    box.PostClose();
}

}  // namespace

void StopWorkerThreads() {
    AskWaitBoxThreadToStop(g_WaitBoxThread, g_TitleDlg);
    AskWaitBoxThreadToStop(g_LibraryResetThread, g_GhostTitleDlg);
    // The watch thread next: it is the one that resumes, moves and closes
    // the boxes.
    StopAndJoin(g_SerialWatchThread);
    StopAndJoin(g_WaitBoxThread);
    StopAndJoin(g_LibraryResetThread);
    StopAndJoin(g_DiscoveryThread);
    StopAndJoin(g_UdpReceiveThread);
}

}  // namespace app

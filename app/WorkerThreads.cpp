#include "app/WorkerThreads.h"

#include <atomic>

#include "app/CGhostTitle.h"
#include "app/CTitleDialog.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "platform/ui/Ui.h"

namespace app {

namespace {

// A wait box and the thread that runs it.
struct WaitBox {
    platform::WorkerThread& worker;
    ui::Dialog& box;
    // The thread made last has been resumed: its one pass may have begun.
    std::atomic<bool> resumed{false};
};

WaitBox& ReadBox() {
    static WaitBox read{g_WaitBoxThread, g_TitleDlg};
    return read;
}

WaitBox& ResetBox() {
    static WaitBox reset{g_LibraryResetThread, g_GhostTitleDlg};
    return reset;
}

// Makes the thread anew, suspended, with one pass that runs the box modally
// and then ends the thread. Joining a thread whose box is open would wait
// for the user, so such a thread is kept and its box serves the new run as
// well; a suspended thread, or one whose box has closed, ends at once.
void MakeWaitBoxThread(WaitBox& w) {
    if (w.worker.Created() && !w.worker.Parked()) return;
    w.worker.Stop();
    // A run expected of a thread that ended without it never comes.
    w.box.ExpectModalRun(false);
    w.resumed = false;
    w.worker.Create([&w] {
        w.box.DoModal();
        w.worker.Stop();  // on the worker: only asks, the pass returns first
    });
}

// Resumes the thread. The first resume lets its pass begin: the box's run is
// expected before that, so that a close posted before the worker has come
// to its DoModal still reaches the box.
void ResumeWithBox(WaitBox& w) {
    if (!w.resumed.exchange(true) && w.worker.Created()) w.box.ExpectModalRun();
    w.worker.Resume();
}

}  // namespace

void CreateWaitBoxThread() { MakeWaitBoxThread(ReadBox()); }

void ResumeWaitBoxThread() { ResumeWithBox(ReadBox()); }

void StartLibraryResetWaitThread() {
    MakeWaitBoxThread(ResetBox());
    ResumeWithBox(ResetBox());
}

void ShowLibraryReadProgress(int page) {
    g_TitleDlg.Item(CTitleDialog::kProgressBar).Show(true);
    g_TitleDlg.Item(CTitleDialog::kProgressBar).SetPos(page);
}

void CloseLibraryReadBox() { g_TitleDlg.PostClose(); }

void ShowRestoreProgress(int rows) { g_GhostTitleDlg.Item(CGhostTitle::kProgressBar).SetPos(rows); }

void CloseRestoreBox() { g_GhostTitleDlg.PostClose(); }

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

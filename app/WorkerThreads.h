// The worker threads of the program.
#pragma once

namespace app {

// Each serial connect makes the wait-box thread anew, suspended: its one pass
// runs the wait box of the fixture-library read and then ends the thread.
// A thread whose box is still open is kept for this connect too.
void CreateWaitBoxThread();

// Lets the wait-box thread run the fixture-library read's box. The box's run
// is expected from here on, so that a close the watch thread posts before
// the worker has come to its DoModal still ends the box.
void ResumeWaitBoxThread();

// The one-key fixture reset's wait box: creates g_LibraryResetThread and
// starts it at once; its one pass runs g_GhostTitleDlg modally and ends the
// thread. A thread whose box is still open is kept.
void StartLibraryResetWaitThread();

// Stops and joins every worker thread. Called when the main window has ended
// and before main returns, so that no thread still runs while the global
// objects it uses are destroyed.
void StopWorkerThreads();

}  // namespace app

// The worker threads of the program. What the reply side starts and shows
// of the wait boxes is declared in app/MainWindowState.h.
#pragma once

#include "app/MainWindowState.h"

namespace app {

// Each serial connect makes the wait-box thread anew, suspended: its one pass
// runs the wait box of the fixture-library read and then ends the thread.
// A thread whose box is still open is kept for this connect too.
// ResumeWaitBoxThread lets it run.
void CreateWaitBoxThread();

// Stops and joins every worker thread. Called when the main window has ended
// and before main returns, so that no thread still runs while the global
// objects it uses are destroyed.
void StopWorkerThreads();

}  // namespace app

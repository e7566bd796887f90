// The worker threads of the program.
#pragma once

namespace app {

// Stops and joins every worker thread. Called when the main window has ended
// and before main returns, so that no thread still runs while the global
// objects it uses are destroyed.
void StopWorkerThreads();

}  // namespace app

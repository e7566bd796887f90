#include "app/WorkerThreads.h"

#include "link/ComLink.h"

namespace app {

void StopWorkerThreads() {
    g_SerialWatchThread.Stop();
}

}  // namespace app

// For every test program that runs the main window: its start must not
// change the priority of the machine's test run, and its worker threads end
// before the global objects do.
#include <gtest/gtest.h>

#include "app/CVelmoraDlg.h"
#include "app/WorkerThreads.h"

namespace {

bool KeepPriority() { return true; }

class MainWindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app::SetPriorityRaiser(KeepPriority); }
    void TearDown() override { app::StopWorkerThreads(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

}  // namespace

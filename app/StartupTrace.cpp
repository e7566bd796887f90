#include "app/StartupTrace.h"

#include <array>
#include <cstddef>

namespace app {
namespace {

// Constant-initialised, so the trace exists before the first mark is built
// and needs no destructor of its own at exit.
constexpr std::size_t kCapacity = 64;
constinit std::array<StartupRecord, kCapacity> g_records{};
constinit std::size_t g_recordCount = 0;
constinit std::FILE* g_teardownStream = nullptr;

}  // namespace

std::span<const StartupRecord> StartupLog() { return {g_records.data(), g_recordCount}; }

void ReportTeardownTo(std::FILE* stream) { g_teardownStream = stream; }

StartupMark::StartupMark(int number, const void* object) : number_(number) {
    if (g_recordCount < kCapacity) g_records[g_recordCount++] = {number, object};
}

StartupMark::~StartupMark() {
    if (g_teardownStream != nullptr) {
        std::fprintf(g_teardownStream, "~%d ", number_);
        std::fflush(g_teardownStream);
    }
}

}  // namespace app

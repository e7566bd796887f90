// A trace of the start-up objects, so that the order in which the runtime
// builds and destroys them can be checked.
//
// Globals.cpp follows each of its objects with a StartupMark. A mark is built
// right after its object and destroyed right before it, so the marks record the
// objects' own order: built in the order of the start-up table, destroyed in the
// reverse order after main returns.
#pragma once

#include <cstdio>
#include <span>

namespace app {

struct StartupRecord {
    int number;          // row of the start-up table, 1 to 61
    const void* object;  // the object that row built
};

// What the marks recorded while the objects were built, in build order.
std::span<const StartupRecord> StartupLog();

// Destruction runs after main has returned, where no test can look; when a
// stream is given, each mark writes "~n " to it as its object is destroyed.
void ReportTeardownTo(std::FILE* stream);

class StartupMark {
public:
    StartupMark(int number, const void* object);
    ~StartupMark();
    StartupMark(const StartupMark&) = delete;
    StartupMark& operator=(const StartupMark&) = delete;

private:
    int number_;
};

}  // namespace app

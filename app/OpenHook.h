// Opening a window that nothing in the program opens, for tests and
// screenshots only: VELMORA_OPEN=<class>[:<text>] names it, and once the
// first fixture-library read after a connect has ended (read or failed) it
// opens modally as its opener would open it. The user sees nothing of it.
// The reply side tells the end of the read through app::LibraryReadEnded,
// declared with the rest of what it calls of app/ (app/MainWindowState.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/MainWindowState.h"

namespace app {

// One window the hook opens: its class name and the opener, which gets the
// text after the name's ':' (empty without one).
struct OpenRow {
    std::string_view name;
    void (*open)(std::string_view text);
};
std::span<const OpenRow> OpenTable();

// Opens the window `request` names ("CExitDialog", "Dialog6:5") on the GUI
// thread. A name not in the table opens nothing and prints one line to
// stderr: false.
bool OpenNamed(std::string_view request);

// The window to open at the end of the next library read (the program
// passes VELMORA_OPEN here at start); empty asks for none.
void RequestOpen(std::string request);

}  // namespace app

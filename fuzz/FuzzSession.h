// The tool as the fuzz targets run it: the main window with its seven pages
// under the layer's test driver, virtual time, no port open (every write
// returns 0), and a folder of its own for the files the loads read. Each
// input starts from the same state, and nothing of one input grows into the
// next (recorded boxes, queued work, pauses taken).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/ui/TestDriver.h"

namespace fuzz {

// Runs `work` inside the modal run of the main window, once its pages are
// up, and returns what `work` returned. Called once, from main.
int RunInMainWindow(const std::function<int()>& work);

// Only inside RunInMainWindow.
ui::test::Driver& Driver();

// Puts the tool back where it stands after the start-up, with nothing
// connected and nothing under way; a new virtual clock at tick 0.
void StartInput();
// Runs the work the input queued and forgets the boxes it showed.
void EndInput();

// A path in the session's folder (removed at exit).
std::string PathOf(const std::string& name);
// The file holds exactly `bytes` afterwards; false when it could not be written.
bool WriteFile(const std::string& path, std::span<const uint8_t> bytes);

// The model of the connected controller in every input.
inline constexpr uint8_t kModel = 0xB3;

}  // namespace fuzz

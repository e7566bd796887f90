// The dialog templates of every window of the tool.
#pragma once

namespace resources {

// Registers all dialog templates with the ui layer. Called once by start-up
// and by every test that opens windows; calling it again does nothing.
void RegisterTemplates();

}  // namespace resources

// A report of the program's start, for the start-up benchmark. With
// VELMORA_STARTUP_REPORT set to the moment the program was started (the
// monotonic clock's nanoseconds, as the benchmark takes them before it starts
// the program), the first window watched prints one line to standard output
// once it has been shown and drawn, and the program goes on running:
//
//   startup shown_us=41600 frame_us=58800 blocked_us=2100 rss_kb=38400
//           refreshes=312 merged=3045 widgets=105 size=874x698 font=宋体
//
// (one line): the times from the start to the window shown and to its first
// frame on the screen; the GUI thread's time off the processor up to that
// frame (waiting, sleeping, paging); the resident memory then; the refreshes
// the layer queued for the view and the writes that found their control's
// refresh still waiting; the widgets alive; the window's size and the
// dialog font's face.
#pragma once

class QWidget;

namespace ui::qt {

// Watches `window`, just shown, when a report was asked for and no window
// has been watched yet; does nothing otherwise.
void WatchStartup(QWidget* window);

}  // namespace ui::qt

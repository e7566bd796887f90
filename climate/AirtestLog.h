// The bus test's log: the controller forwards the air-conditioner bus's
// frames (30 ..., three forms), and each becomes a line of hexadecimal
// bytes in g_AirtestMonitorText, shown in the bus test's log edit.
//
// A line is 136 characters: "EE", the line number as four digits and four
// blanks, a blank, then four characters per byte (two hexadecimal digits and
// two blanks); the byte that closes the form's closing bytes is followed by
// one blank and the form's padding instead, so that every form fills exactly
// one line (42 blanks after form A, 38 after B, 34 after C).
//
// The dispatcher appends on the serial watch thread; the dialog empties and
// saves the log on the user-interface thread. The text and the line counter
// are guarded by one lock inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace airtest {

inline constexpr size_t kLineLength = 136;
// The line counter restarts here: the log is emptied and the line being
// begun starts the new log as line 0000.
inline constexpr int kLineLimit = 9999;

// Logs `frame` (from its first byte, 30) once by every bus form it fits
// (framing::kBusForms, link/ReplyFraming.h), form A first, then B, then C: a
// frame of forms A and B makes two lines, a frame of no form none. The edit
// of the bus test follows (appended, or set anew when the log was emptied at
// kLineLimit).
void LogFrame(std::span<const uint8_t> frame);

// Empties the log and the edit (the dialog's opening and "清空"); the line
// counter is left as it is.
void ClearLog();

// A copy of the log text.
std::string LogText();

}  // namespace airtest

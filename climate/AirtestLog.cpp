#include "climate/AirtestLog.h"

#include <array>
#include <cstdio>
#include <mutex>

#include "app/Globals.h"
#include "climate/CAirtestDialog.h"

namespace airtest {
namespace {

struct FormLayout {
    size_t bytes;                // logged from byte 0
    std::array<uint8_t, 3> end;  // the end marker, right-aligned
    size_t endLength;
    size_t padding;  // blanks after the byte that ends the marker
};

constexpr FormLayout Layout(Form form) {
    switch (form) {
        case Form::A:
            return {21, {0x00, 0xEE, 0xEE}, 2, 42};
        case Form::B:
            return {22, {0xEE, 0xEE, 0xFF}, 3, 38};
        case Form::C:
            return {23, {0xFF, 0xDD, 0xDD}, 3, 34};
    }
    return {0, {}, 0, 0};
}

constexpr char kLineStart[] = "EE";
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::mutex g_LogMutex;

// Whether byte i of the frame closes the form's end marker.
bool EndsMarker(const FormLayout& layout, std::span<const uint8_t> frame, size_t i) {
    if (i + 1 < layout.endLength) return false;
    for (size_t k = 0; k < layout.endLength; ++k) {
        if (frame[i + 1 - layout.endLength + k] != layout.end[layout.end.size() - layout.endLength + k]) return false;
    }
    return true;
}

void AppendHex(std::string& text, uint8_t b) {
    text += kHexDigits[b >> 4];
    text += kHexDigits[b & 0x0F];
}

void AppendLineHead(std::string& text, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d    ", number);
    text += kLineStart;
    text += digits;
    text += ' ';
}

}  // namespace

bool Matches(Form form, std::span<const uint8_t> f) {
    switch (form) {
        case Form::A:
            return f.size() >= 21 && (f[2] == 0xA0 || f[2] == 0xB0) && f[20] == 0xEE;
        case Form::B:
            return f.size() >= 22 && f[21] == 0xFF;
        case Form::C:
            return f.size() >= 23 && f[1] == 0x53 && f[2] == 0xB0 && f[20] == 0xFF && f[21] == 0xDD && f[22] == 0xDD;
    }
    return false;
}

void LogFrame(Form form, std::span<const uint8_t> frame) {
    const FormLayout layout = Layout(form);
    if (frame.size() < layout.bytes) return;
    // The edit follows under the lock, so that an emptying in between
    // cannot leave it holding what the log no longer has.
    std::lock_guard lock(g_LogMutex);
    std::string& log = g_AirtestMonitorText;
    size_t shownUpTo = log.size();
    bool emptied = false;
    for (size_t i = 0; i < layout.bytes; ++i) {
        if (log.size() % kLineLength == 0) {
            int number = g_AirTestLineNumber.fetch_add(1);
            if (number + 1 >= kLineLimit) {
                log.clear();
                emptied = true;
                number = 0;
                g_AirTestLineNumber = 1;
            }
            AppendLineHead(log, number);
            AppendHex(log, frame[i]);
            log += "  ";
        } else if (EndsMarker(layout, frame, i)) {
            AppendHex(log, frame[i]);
            log += ' ';
            log.append(layout.padding, ' ');
        } else {
            AppendHex(log, frame[i]);
            log += "  ";
        }
    }
    ui::Control edit = g_AirtestDlg.Item(CAirtestDialog::kLogEdit);
    if (emptied) {
        edit.SetText({});
        shownUpTo = 0;
    }
    edit.AppendText(std::string_view(log).substr(shownUpTo));
}

void ClearLog() {
    std::lock_guard lock(g_LogMutex);
    g_AirtestMonitorText.clear();
    g_AirtestDlg.Item(CAirtestDialog::kLogEdit).SetText({});
}

std::string LogText() {
    std::lock_guard lock(g_LogMutex);
    return g_AirtestMonitorText;
}

}  // namespace airtest

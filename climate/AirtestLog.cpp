#include "climate/AirtestLog.h"

#include <cstdio>
#include <mutex>

#include "app/Globals.h"
#include "climate/CAirtestDialog.h"
#include "link/ReplyFraming.h"

namespace airtest {
namespace {

using framing::BusForm;
using framing::BusFormName;

// The forms in the order a frame is logged by them.
constexpr BusFormName kLoggedForms[] = {BusFormName::A, BusFormName::B, BusFormName::C};

// "EE", the line number as four digits and four blanks, a blank.
constexpr size_t kLineHeadLength = 11;
constexpr size_t kByteLength = 4;         // two hexadecimal digits and two blanks
constexpr size_t kClosingByteLength = 3;  // two hexadecimal digits and a blank

// The blanks after a form's closing byte: a frame of the form fills one line.
constexpr size_t PaddingOf(const BusForm& form) {
    return kLineLength - kLineHeadLength - kByteLength * (form.length - 1) - kClosingByteLength;
}

constexpr char kLineStart[] = "EE";
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::mutex g_LogMutex;

// Whether byte i of the frame closes the form's closing bytes.
bool Closes(const BusForm& form, std::span<const uint8_t> frame, size_t i) {
    if (i + 1 < form.closingCount) return false;
    for (size_t k = 0; k < form.closingCount; ++k) {
        if (frame[i + 1 - form.closingCount + k] != form.closing[k]) return false;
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

// Logs the form's bytes of `frame`, which fits it.
void LogByForm(const BusForm& form, std::span<const uint8_t> frame) {
    // The edit follows under the lock, so that an emptying in between
    // cannot leave it holding what the log no longer has.
    std::lock_guard lock(g_LogMutex);
    std::string& log = g_AirtestMonitorText;
    size_t shownUpTo = log.size();
    bool emptied = false;
    for (size_t i = 0; i < form.length; ++i) {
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
        } else if (Closes(form, frame, i)) {
            AppendHex(log, frame[i]);
            log += ' ';
            log.append(PaddingOf(form), ' ');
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

}  // namespace

void LogFrame(std::span<const uint8_t> frame) {
    for (BusFormName name : kLoggedForms) {
        const BusForm& form = framing::BusFormNamed(name);
        if (framing::FitsForm(form, frame)) LogByForm(form, frame);
    }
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

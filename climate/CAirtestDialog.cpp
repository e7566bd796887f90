/*
 * Drives the bus-test dialog: its buttons start, pause and stop the test, empty the log and save
 * it to a file. g_AirTestStopped decides what the toggle button does next, and the toggle's pause,
 * the stop button and the backup all end the test through StopTest, which keeps flag, buttons and
 * controller in step. The log text arrives from elsewhere through the log edit, and saving reads
 * it back from that edit.
 */
#include "climate/CAirtestDialog.h"

#include <ctime>
#include <fstream>

#include "climate/AirconFrames.h"
#include "climate/AirtestLog.h"
#include "link/BlockRecord.h"
#include "link/Protocol.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"

// Starts at 1 so that the first press of the toggle starts the test instead of stopping it.
std::atomic<int> g_AirTestStopped{1};
std::atomic<int> g_AirTestLineNumber{0};

namespace {

constexpr const char* kTitle = "分体空调测试";
constexpr const char* kStartText = "测试";
constexpr const char* kPauseText = "暂停";
constexpr const char* kCloseQuestion = "确定要退出分体空调测试吗?";
constexpr const char* kCaptionWarning = "警告";
constexpr const char* kCannotWrite = "文件创建失败,请重新选择!";
constexpr const char* kCaptionNotice = "提示";
constexpr const char* kLogFilter = "All Files (*.*)|*.*||";

// One 136-character line per row: the log is read column by column.
const ui::Font kLogFont{"Courier New", {"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "Monospace"}, 9};

// The frame lock is held just long enough to copy one byte, so the model is not read while another
// holder of the lock is rewriting the request frame.
uint8_t ModelOfLastRequest() {
    const auto lock = LockFrames();
    return g_RequestFrame[block::kRequestModel];
}

// The model's name (none for an unknown model), "airtestconfig", today.
std::string DefaultLogName() {
    char date[16] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, so a time conversion on another thread cannot
    // overwrite it. The formatted date takes eight characters and a terminator, well within the 16
    // of the buffer.
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%y-%m-%d", &local);
    return LightFunction::GetModelName(ModelOfLastRequest()) + "airtestconfig" + date + ".kvr";
}

}  // namespace

const ui::Dialog::Entry<CAirtestDialog> CAirtestDialog::kMessageMap[] = {
    {ui::Notify::Clicked, kToggleButton, &CAirtestDialog::OnTestToggle},
    {ui::Notify::Clicked, kStopButton, &CAirtestDialog::OnStopTest},
    {ui::Notify::Clicked, kBackupButton, &CAirtestDialog::OnBackupLog},
    {ui::Notify::Clicked, kClearButton, &CAirtestDialog::OnClearLog},
};

CAirtestDialog::CAirtestDialog() : ui::Dialog(resources::kAirtestDialog) { UseMessageMap<CAirtestDialog>(kMessageMap); }

bool CAirtestDialog::OnInitDialog() {
    // Frames may have been logged while the dialog was closed, so the old text is dropped on
    // opening. The line counter is not touched by this.
    airtest::ClearLog();
    g_AirTestStopped = 1;
    SetWindowText(kTitle);
    SetIcon(resources::kMainIcon);
    Item(kLogEdit).SetFont(kLogFont);
    // The log text has no line breaks; the row length is what splits it into one frame line per
    // row, so it must equal the length the log pads its lines to.
    Item(kLogEdit).SetRowLength(static_cast<int>(airtest::kLineLength));
    return true;
}

void CAirtestDialog::OnTestToggle() {
    if (g_AirTestStopped == 0) {
        StopTest();
        return;
    }
    g_AirTestStopped = 0;
    Item(kExitButton).Enable(false);
    Item(kToggleButton).SetText(kPauseText);
    aircon::SendBusTestStart();
}

void CAirtestDialog::OnStopTest() { StopTest(); }

void CAirtestDialog::OnClearLog() { airtest::ClearLog(); }

void CAirtestDialog::OnBackupLog() {
    // Stopping first has the stop command sent before the file dialog opens. It does no harm when
    // no test is running: StopTest sets the same state again and sends one more stop frame.
    StopTest();
    SaveLog();
}

void CAirtestDialog::OnClose() {
    aircon::SendBusTestStop();
    if (ui::MessageBox(kCloseQuestion, kCaptionWarning, ui::MB_YESNO) == ui::IDYES) EndDialog(ui::IDCANCEL);
}

void CAirtestDialog::OnCancel() { OnClose(); }

void CAirtestDialog::StopTest() {
    g_AirTestStopped = 1;
    Item(kExitButton).Enable(true);
    Item(kToggleButton).SetText(kStartText);
    aircon::SendBusTestStop();
}

void CAirtestDialog::SaveLog() {
    ui::FileDialogRequest request;
    request.open = false;
    request.defaultExt = "*.kvr";
    request.defaultName = DefaultLogName();
    request.filter = kLogFilter;
    request.flags = ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY;
    const auto paths = ui::FileDialog(request);
    // No chosen path means nothing is written, but the test stays stopped.
    if (!paths || paths->empty()) return;
    // The edit's bytes as they are, however long the log has grown.
    const std::string text = Item(kLogEdit).Text();
    std::ofstream file(paths->front(), std::ios::binary | std::ios::trunc);
    if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing writes out what is still buffered, and a failure there sets the stream's error
    // state. The check below therefore covers opening, writing and closing with a single message.
    if (file) file.close();
    if (!file) ui::MessageBox(kCannotWrite, kCaptionNotice);
}

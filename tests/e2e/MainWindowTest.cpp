/*
 * Drives the main window from inside its own modal run: a callback registered for dialog 102 does
 * a test's work and ends the dialog, which lets the blocking DoModal call return. Waits pump
 * messages until a predicate holds, so the window keeps working while the other threads run.
 * Checks on outgoing traffic compare whole frames as recorded at the controller's end of the line.
 * The port has to be linked before a test connects, and the worker threads stop before the port
 * closes.
 */
#include "tests/e2e/MainWindowTest.h"

#include <algorithm>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "replies/SerialWatchThread.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"

namespace e2e {

void MainWindowTest::SetUp() {
    resources::RegisterTemplates();
    ASSERT_TRUE(ports.Link("ttyUSB0", line.SlavePath()));
    g_ComLink.SetPortDirectory(ports.Path());
    g_Connected = 0;
    g_DeviceModel = 0;
    g_NetworkMode = 0;
    const auto lock = LockFrames();
    g_RequestFrame.fill(0);
}

void MainWindowTest::TearDown() {
    app::StopWorkerThreads();
    g_ComLink.ClosePort();
    g_PortOpen = 0;
    g_Connected = 0;
    g_ComLink.SetPortDirectory("/dev");
}

void MainWindowTest::RunMain(std::function<void(ui::Dialog&)> work) {
    // Registered before DoModal, which blocks until the dialog ends; the callback owns `work` by
    // move.
    driver.OnModal(102, [work = std::move(work)](ui::Dialog& dlg) {
        work(dlg);
        dlg.EndDialog(ui::IDCANCEL);
    });
    g_MainDlg.DoModal();
}

bool MainWindowTest::PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    return driver.PumpUntil(pred, timeoutMs);
}

std::vector<Bytes> MainWindowTest::SentFrames() const {
    std::vector<Bytes> sent;
    for (const fake::Frame& f : line.Frames()) sent.push_back(f.bytes);
    return sent;
}

bool MainWindowTest::Sent(const Bytes& frame) const { return CountSent(frame) > 0; }

size_t MainWindowTest::CountSent(const Bytes& frame) const {
    const auto frames = line.Frames();
    return static_cast<size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const fake::Frame& f) { return f.bytes == frame; }));
}

bool MainWindowTest::WaitUntilSent(const Bytes& frame) {
    return PumpUntil([&] { return Sent(frame); });
}

bool MainWindowTest::BoxShown(const std::string& text) const {
    const auto boxes = driver.Boxes();
    return std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) { return b.request.text == text; });
}

bool MainWindowTest::ConnectPort(ui::Dialog& main) {
    ui::input::ChooseItem(main, CVelmoraDlg::kPortList, 0);
    ui::input::Click(main, CVelmoraDlg::kSerialConnectButton);
    return PumpUntil([&] { return main.Item(CVelmoraDlg::kSerialConnectButton).Text() == "断开"; }) &&
           WaitUntilParameterRead();
}

bool MainWindowTest::WaitUntilParameterRead() {
    return PumpUntil([&] {
        const auto frames = line.Frames();
        return std::any_of(frames.begin(), frames.end(), fake::Command(CMD_SYS_PARAMS_READ));
    });
}

void MainWindowTest::RunConnected(const std::function<void(ui::Dialog&)>& work) {
    driver.OnModal(102, [&](ui::Dialog& dlg) {
        ui::input::ChooseItem(dlg, CVelmoraDlg::kPortList, 0);
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        ASSERT_TRUE(PumpUntil([&] { return BoxShown("读取完毕"); }));
        ASSERT_TRUE(PumpUntil([&] { return g_SceneTabDlg.Item(Dialog1::kSceneButtons[5]).Enabled(); }));
        // The passes come before the clear, so that a frame the watch thread still sends for the
        // connect is cleared with the rest and does not turn up among the test's own.
        PassesOn();
        line.ClearFrames();
        work(dlg);
        dlg.EndDialog(ui::IDCANCEL);
    });
    g_MainDlg.DoModal();
}

void MainWindowTest::PassesOn() {
    // With the count read as 40 this waits for 42. The step to 41 may belong to a pass that was
    // already under way; between 41 and 42 lies one whole pass.
    const int passes = g_WatchLoopCount;
    ASSERT_TRUE(PumpUntil([&] { return g_WatchLoopCount >= passes + 2; }));
}

std::vector<Bytes> MainWindowTest::SentBeforeMarker() {
    const Bytes marker{0xEA, 0x05, 0xE1, 0x00, 0xFF};
    // The marker takes the link's own write path, so what was written earlier stands before it on
    // the line.
    g_ComLink.WritePort(marker);
    return fake::FramesBefore(line, marker, [this](const std::function<bool()>& pred) { return PumpUntil(pred); });
}

std::vector<std::string> MainWindowTest::SentTextBeforeMarker() {
    std::vector<std::string> sent;
    for (const Bytes& frame : SentBeforeMarker()) sent.push_back(fake::Hex(frame));
    return sent;
}

}  // namespace e2e

/*
 * Builds sealed reply frames and gives the program page tests a known start: SetUp puts virtual
 * time and the fake line in place and sets the globals that the pages read. A test then routes
 * replies or opens a dialog through Open, acts on it, and reads the outcome from Sent or Request.
 * Port, clock and record buffers are global, so TearDown has to let go of them before the
 * fixture's own clock and line are destroyed.
 */
#include "tests/voice/ProgramFixture.h"

#include <algorithm>
#include <string>

#include "libraries/LibraryState.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "resources/Templates.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "tests/support/Wait.h"
#include "voice/CCheerProg.h"
#include "voice/CColorLedDialog.h"
#include "voice/CVoiceProg.h"
#include "voice/ProgramFrames.h"

namespace programtest {

Bytes Fd(size_t length, uint8_t cmd, uint8_t mode, uint8_t step, Set set) {
    Bytes b(length, 0);
    b[0] = 0xFD;
    b[1] = static_cast<uint8_t>(length);
    b[2] = cmd;
    b[3] = kModel;
    b[4] = mode;
    b[5] = step;
    // Written after the header, so these bytes may override it; an offset past the length throws
    // from at(). A last byte given here is lost to the sum.
    for (const auto& [i, v] : set) b.at(i) = v;
    return Sealed(b);
}

void ProgramFixture::SetUp() {
    resources::RegisterTemplates();
    platform::SetClock(&clock);
    ASSERT_EQ(g_ComLink.OpenPort(line.SlavePath()), 1);
    g_DeviceModel = kModel;
    g_DmxSource = 1;
    g_VoiceLedPage = 0;
    g_ColorLedForProgram = 0;
    g_ColorLedForScene = 0;
    g_VoiceLibraryJustOpened = 0;
    SetRequest({0xFA, 0x08, 0x35, kModel, 0x01, 0x01, 0x00, 0xEC});
    const auto lock = LockFrames();
    g_CommandFrame20.fill(0);
    g_CommandFrame10.fill(0);
}

void ProgramFixture::TearDown() {
    g_ComLink.ClosePort();
    platform::SetClock(nullptr);
    g_VoiceLedPage = 0;
    g_ColorLedForProgram = 0;
    g_ColorLedForScene = 0;
    records::CopyIn(records::Buffer::Program, Bytes(95, 0), records::Held::Nothing, -1);
    records::CopyIn(records::Buffer::Effect, Bytes(54, 0), records::Held::Nothing, -1);
    const auto lock = LockFrames();
    g_ProgramFollowUpFrame.fill(0);
}

void ProgramFixture::Open(ui::Dialog& dlg, const std::function<void(ui::Dialog&)>& work) {
    driver.OnModal(dlg.TemplateId(), [&](ui::Dialog& d) {
        work(d);
        // `work` may have closed the dialog itself, so the run is ended only while a window is
        // left.
        if (d.HasWindow()) d.EndDialog(ui::IDCANCEL);
    });
    dlg.DoModal();
}

std::vector<Bytes> ProgramFixture::Sent() {
    scenes::SendBrightnessDown();
    return fake::FramesBefore(line, {0xFB, 0x19, 0xB0});
}

std::string ProgramFixture::Request() {
    const auto lock = LockFrames();
    return fake::Hex(Bytes(g_RequestFrame.begin(), g_RequestFrame.end()));
}

void ProgramFixture::SetRequest(const Bytes& request) {
    const auto lock = LockFrames();
    // A request shorter than the buffer leaves the buffer's tail as it was.
    std::copy_n(request.begin(), std::min(request.size(), g_RequestFrame.size()), g_RequestFrame.begin());
}

}  // namespace programtest

/*
 * Brings the shared globals to a known resting state around each test and carries frames between
 * the tool and a fake controller over an opened port. SetUp() opens the port and installs the
 * device model and the connect request. A test then feeds replies in through Receive(), which
 * dispatches them itself, and collects what the tool wrote through Sent().
 */
#include "tests/params/ParamsFixture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "replies/SerialWatchThread.h"
#include "replies/SystemParams.h"
#include "settings/CStaticSetDialog.h"
#include "tests/support/Wait.h"

namespace params_test {

namespace {

// Starts no frame the tool sends: FA, length 8, command 0x01.
const Bytes kMarker{0xFA, 0x08, 0x01, 0x5A, 0xA5, 0x5A, 0xA5, 0x00};

// Runs before and after each test, because the flags, frames and dialog indexes are globals that
// would otherwise carry one test's state into the next. The lock covers the frame buffers only.
void ResetState() {
    {
        const auto lock = LockFrames();
        g_SystemParamFrame.fill(0);
        g_CommandFrame10.fill(0);
        g_LightStepFrame.fill(0);
        g_LegacyConfigRecord.fill(0);
    }
    params::ForgetReportedSpeed();
    g_PendingRequest = PENDING_NONE;
    for (std::atomic<int>* flag :
         {&g_OldSceneBackupActive, &g_OldSceneLoadActive, &g_OldVoiceBackupActive, &g_OldVoiceLoadActive,
          &g_LibraryBackupSource, &g_LibraryLoadSource, &g_LoadActive, &g_LibraryReadActive, &g_ReadLibraryOnConnect,
          &g_ShakeMicInterval, &g_ShakeMicHold, &g_DmxSource, &g_RetryCount, &g_LibraryBlock})
        *flag = 0;
    g_LoadRecordTick = platform::TickStamp{};
    g_LibraryRequestTick = platform::TickStamp{};
    g_StaticSetDlg.m_BaudIndex = CStaticSetDialog::kBaud9600;
    g_StaticSetDlg.m_ProtocolIndex = 0;
}

}  // namespace

void Sum(Bytes& frame, size_t at) {
    uint8_t sum = 0;
    for (size_t i = 0; i < at; ++i) sum = static_cast<uint8_t>(sum + frame[i]);
    frame[at] = sum;
}

Bytes ParamReply(Set set, uint8_t cmd) { return dispatch_test::Fd(0x14, cmd, set); }

Bytes WithBadSum(Bytes reply) {
    // Flipping all eight bits gives a different value whatever the sum was.
    reply.back() = static_cast<uint8_t>(reply.back() ^ 0xFF);
    return reply;
}

void ParamsTest::SetUp() {
    DispatchTest::SetUp();
    ResetState();
    // The port is opened without the watch thread, so the test decides when
    // to dispatch. It opens at 9600 baud, as after a connect.
    ASSERT_TRUE(g_SerialPort.Open(controller.SlavePath()));
    g_DeviceModel = dispatch_test::kModel;
    const auto lock = LockFrames();
    g_RequestFrame = kConnectFrame;
}

void ParamsTest::TearDown() {
    ResetState();
    g_DeviceModel = 0;
    DispatchTest::TearDown();
}

void ParamsTest::Receive(const Bytes& bytes) {
    controller.Send(bytes);
    ASSERT_TRUE(controller.WaitForRepliesSent());
    // Bytes the controller has sent may still be on their way; dispatching sooner could hand over
    // half a reply.
    ASSERT_TRUE(fake::WaitFor([&] { return g_SerialPort.Available() >= bytes.size(); }));
    DispatchArrived();
}

std::vector<Bytes> ParamsTest::Sent() {
    EXPECT_EQ(g_ComLink.WritePort(kMarker), static_cast<int>(kMarker.size()));
    EXPECT_TRUE(fake::WaitFor([&] {
        const std::vector<fake::Frame> frames = controller.Frames();
        return !frames.empty() && frames.back().bytes == kMarker;
    }));
    // The marker is taken off only if it arrived last, and clearing the record makes the next call
    // start with later frames.
    std::vector<Bytes> out;
    for (const fake::Frame& f : controller.Frames()) out.push_back(f.bytes);
    if (!out.empty() && out.back() == kMarker) out.pop_back();
    controller.ClearFrames();
    return out;
}

Bytes ParamsTest::ParamFrame() const {
    const auto lock = LockFrames();
    return Bytes(g_SystemParamFrame.begin(), g_SystemParamFrame.end());
}

}  // namespace params_test

/*
 * Gives each dispatcher test the same starting state and records which routing rows take which
 * replies. SetUp resets the shared globals, and WithWindows runs a test's body inside the modal
 * main window once the missing pages and tabs exist. Replies go in through Route or
 * DispatchArrived, and the hits gather between StartTrace and TakeTrace. TearDown undoes what
 * would outlive the fixture: the trace, the open port, network mode and the clock.
 */
#include "tests/dispatch/DispatchFixture.h"

#include <array>
#include <initializer_list>
#include <span>

#include "app/CKovra.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/ReplyFraming.h"
#include "link/TransferState.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "voice/CVoiceProg.h"

namespace dispatch_test {

namespace {

// Creates whatever the main window's start-up has not: the pages inside the
// tab control and its seven tabs.
void EnsurePages() {
    for (ui::Dialog* page :
         std::initializer_list<ui::Dialog*>{&g_SceneTabDlg, &g_CentralTabDlg, &g_VoiceProgDlg, &g_AirConTabDlg,
                                            &g_StaticSetDlg, &g_DeviceInfoTabDlg, &g_KovraDlg}) {
        if (!page->HasWindow()) page->CreateChild(g_MainDlg, CVelmoraDlg::kTabControl);
    }
    ui::Control tab = g_MainDlg.Item(CVelmoraDlg::kTabControl);
    if (tab.Count() == 0) {
        // The order gives the tab indices: 0 is scene programming, 3 central control.
        for (const char* text : {"场景编程", "声控编程", "空调编程", "中控编程", "全局设置", "设备信息", "关  于"})
            tab.AddString(text);
    }
}

}  // namespace

void DispatchTest::SetUp() {
    resources::RegisterTemplates();
    platform::SetClock(&clock);
    g_Connected = 0;
    g_ReadLibraryOnConnect = 0;
    g_DeviceModel = 0;
    g_HasEffectLights = 1;
    g_NetworkMode = 0;
    {
        const auto lock = LockFrames();
        g_RequestFrame.fill(0);
        g_BlockRecord.fill(0);
    }
    {
        std::lock_guard lock(g_DeviceRecordsMutex);
        for (DeviceRecord& r : g_DeviceRecords) r.fill(0);
    }
    g_RxBuffer.fill(0);
    g_MainDlg.SetSerialModelText("");
    g_MainDlg.SetNetworkModelText("");
}

void DispatchTest::TearDown() {
    // The trace callback holds `this`, so it has to go before the fixture does.
    replies::SetRouteTrace({});
    g_SerialPort.Close();
    g_NetworkMode = 0;
    // The clock is a member of the fixture and ends with it.
    platform::SetClock(nullptr);
}

void DispatchTest::WithWindows(const std::function<void()>& work) {
    driver.OnModal(102, [&](ui::Dialog&) {
        EnsurePages();
        work();
    });
    g_MainDlg.DoModal();
}

void DispatchTest::StartTrace(const uint8_t* base) {
    base_ = base;
    hits_.clear();
    replies::SetRouteTrace([this](const replies::RouteEvent& e) {
        // The offset has a meaning only if the reply points into the buffer that starts at base_.
        hits_.push_back({e.row, e.stopped, static_cast<size_t>(e.reply.data() - base_), e.reply.size()});
    });
}

std::vector<Hit> DispatchTest::TakeTrace() {
    replies::SetRouteTrace({});
    return std::move(hits_);
}

void DispatchTest::DispatchArrived() {
    framing::ReplyFramer& framing = replies::LineFraming();
    std::array<uint8_t, ComLink::kMaxRead> chunk{};
    const uint32_t now = platform::TickCount();
    // All chunks carry the same time, so no pause falls between them; a count of zero or below
    // ends the reading.
    for (int n; (n = g_ComLink.ReadPort(chunk)) > 0;)
        framing.Feed(std::span<const uint8_t>(chunk).first(static_cast<size_t>(n)), now);
    // The line becomes quiet through the time passed in, while the clock itself stays where it is.
    framing.Poll(now + framing::ReplyFramer::Limits{}.quietMs);
    g_MainDlg.DispatchReplies();
}

std::vector<Hit> DispatchTest::Route(std::span<const uint8_t> burst) {
    StartTrace(burst.data());
    replies::RouteBurst(burst);
    return TakeTrace();
}

}  // namespace dispatch_test

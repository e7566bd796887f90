// The watch loop against the fake controller on a pseudo-terminal, on
// virtual time: each pass sleeps its 5 ms on the virtual clock, so seconds of
// time-outs pass in a few thousand passes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "settings/CStaticSetDialog.h"
#include "tests/support/FakeController.h"
#include "tests/support/Wait.h"

namespace watch_test {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kModel = 0xB3;
inline constexpr uint32_t kStart = 1'000'000;  // virtual tick at the start of each test
inline constexpr uint32_t kPass = 5;           // virtual time of an idle pass

// Written after a scenario: everything sent before it has reached the fake
// once the marker has.
inline const Bytes kMarker{0xFA, 0x08, 0xDB, 0x00, 0xFF, 0xFF, 0xFF, 0xD8};

inline uint8_t Sum(std::span<const uint8_t> bytes, size_t n) {
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.begin() + n, 0u));
}

// Frames as hex text, so that a failure prints both sides readably.
inline std::vector<std::string> Hex(const std::vector<Bytes>& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames) out.push_back(fake::Hex(f));
    return out;
}

// Every transfer and counter global back to its start value.
inline void ResetWatchState() {
    g_WatchLoopCount = 0;
    g_ReplyCount = 0;
    g_ReplyCountMark = 0;
    g_WatchLoopMark = 0;
    g_LoadActive = 0;
    g_LoadRecordTick = platform::TickStamp{};
    g_LibraryRequestTick = platform::TickStamp{};
    g_LibraryBlock = 0;
    g_BackupRequestTick = platform::TickStamp{};
    g_LoadResendTick = platform::TickStamp{};
    g_RequestResendTick = platform::TickStamp{};
    g_LastElapsed = 0;
    g_TransferFileClosed = 0;
    g_LoadLightsOnly = 0;
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LibraryReadActive = 0;
    g_RetryCount = 0;
    g_ReadLibraryOnConnect = 0;
    g_PendingRequest = PENDING_NONE;
    g_DeviceModel = kModel;
    g_StaticSetDlg.m_BaudIndex = 0;
    const auto lock = LockFrames();
    g_RequestFrame.fill(0);
    g_CommandFrame10.fill(0);
    g_SystemParamFrame.fill(0);
    g_BlockRecord.fill(0);
}

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        ui::SetApplicationTitle(g_ProductName);
        // The passes run on this thread; no watch thread may run beside them.
        g_SerialWatchThread.Stop();
        ResetWatchState();
        // As after a connect that was answered, so that the connect probe
        // stays out of the scenarios; the probe tests start from 0.
        g_ReplyCount = 1;
        platform::SetClock(&clock);
        // Opened underneath ComLink, so that nothing resumes a watch thread.
        ASSERT_TRUE(g_SerialPort.Open(fake.SlavePath()));
        ForgetEarlierBytes();
    }
    void TearDown() override {
        g_SerialWatchThread.Stop();
        ForgetEarlierBytes();
        g_SerialPort.Close();
        platform::SetClock(nullptr);
        if (g_TransferFile.is_open()) g_TransferFile.close();
        ResetWatchState();
    }

    // Bytes the line brought for an earlier test are no part of this one.
    static void ForgetEarlierBytes() {
        std::array<uint8_t, ComLink::kMaxRead> sink{};
        while (g_ComLink.ReadPort(sink) > 0) {}
        replies::ForgetCutOffReply();
    }

    void Passes(int n) {
        for (int i = 0; i < n; ++i) SerialWatchPass();
    }
    // One pass whose time-outs see the clock at `tick` (the pass sleeps
    // before it checks).
    void PassAt(uint32_t tick) {
        clock.SetTick(tick - kPass);
        SerialWatchPass();
    }
    // The sleeps of the passes since the last call.
    std::vector<uint32_t> NewSleeps() {
        const auto all = clock.Sleeps();
        std::vector<uint32_t> fresh(all.begin() + static_cast<long>(sleepsSeen), all.end());
        sleepsSeen = all.size();
        return fresh;
    }
    // What the tool has sent since the last call, in order.
    std::vector<Bytes> Sent() {
        EXPECT_EQ(g_ComLink.WritePort(kMarker), static_cast<int>(kMarker.size()));
        EXPECT_TRUE(fake::WaitFor([&] {
            const auto frames = fake.Frames();
            return !frames.empty() && frames.back().bytes == kMarker;
        })) << "the marker never reached the controller";
        std::vector<Bytes> out;
        for (const auto& f : fake.Frames()) out.push_back(f.bytes);
        fake.ClearFrames();
        out.pop_back();
        return out;
    }
    // Runs fn while the main window is open (its controls exist only then).
    // What the window's start-up slept does not count.
    void InMainWindow(const std::function<void()>& fn) {
        driver.OnModal(resources::kMainDialog, [&](ui::Dialog&) {
            NewSleeps();
            fn();
        });
        g_MainDlg.DoModal();
    }

    ui::test::Driver driver;
    fake::FakeController fake;
    platform::VirtualClock clock{kStart};
    size_t sleepsSeen = 0;
};

}  // namespace watch_test

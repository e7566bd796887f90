// The serial watch thread: receives bursts and runs every time-out.
//
// Each pass waits for received characters, takes them into the line's
// framing (link/ReplyFraming.h) as they come until a reply is whole or 20 ms
// passed without a new character, hands what is whole to the reply
// dispatcher, and then runs the time-outs in a fixed order: the load resends and failure, the fixture-
// library resends and failure, the resends and failure of the one-key
// fixture restore, the connect probe at 4800 baud, the backup
// repeat and failure, the quick resend, the request resend, the missing-reply
// check and the delayed page select.
//
// The transfer state its time-outs run on, and their timers, are in
// link/TransferState.h, with the threads that write them; the counts and
// marks of the missing-reply watch in link/ReplyWatch.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "link/ReplyWatch.h"
#include "platform/time/Clock.h"

class MainWindowState;

// --- limits -----------------------------------------------------------------
// The time-outs, retry limits and pauses of the loop. The defaults are the
// system's; tests run them on virtual time.
struct SerialWatchLimits {
    // Real time a pass waits for the first character of a burst. 0 only
    // looks, which is what a pass on virtual time needs; the thread waits,
    // so that an idle port costs no processor time.
    int receiveWaitMs = 0;
    // The same while no time-out can come due and no count of passes is
    // running (no transfer, no resend timer, the probe and the missing-
    // reply watch over): the pass then only waits for the controller.
    int idleWaitMs = 0;
    // Real time a pass waits while no port is open (a running thread is
    // normally paused then; this only keeps it from spinning).
    int noPortWaitMs = 0;
    uint32_t quietMs = 20;  // a burst has ended after this long without a character
    // A fragment of a reply left alone this long is dropped: it joins
    // nothing that comes later.
    uint32_t fragmentMs = 1000;
    // Where the quiet window waits: on the port, in real time (the thread),
    // or through platform::Sleep (passes on virtual time).
    bool quietOnPort = false;
    uint32_t passSleepMs = 5;  // every pass sleeps this long after receiving

    int32_t loadTimeoutMs = 10000;  // a load record unanswered for longer is sent again
    int loadResends = 6;            // ... this often; the next time-out fails the load
    int32_t libraryTimeoutMs = 5000;
    int libraryResends = 4;
    // The one-key restore: an entry whose acknowledgement does not come
    // within restoreTimeoutMs is written again, at most restoreResends
    // times; the next time-out ends the restore.
    int32_t restoreTimeoutMs = 5000;
    int restoreResends = 4;

    int probePass = 20;  // without any reply, this pass probes at 4800 baud

    int32_t backupRepeatMinMs = 51;  // a backup request unanswered this long is repeated
    int32_t backupRepeatMaxMs = 9999;
    int32_t backupFailMs = 10000;  // more than this between two checks fails the backup

    int32_t quickResendMinMs = 301;  // window after a load acknowledgement
    int32_t quickResendMaxMs = 999;
    uint32_t quickResendSleepMs = 200;

    int32_t requestResendMinMs = 301;  // window after an older editor's copy request
    int32_t requestResendMaxMs = 4999;
    uint32_t requestResendSleepMs = 10;

    int missingReplyPasses = 20;  // passes without a reply after a watched request

    uint32_t pageSelectDelayMs = 12;
    uint32_t loadFailureFrameDelayMs = 150;    // before the return-speed frame
    uint32_t loadFailureEnableDelayMs = 1500;  // before "加载效果灯数据" comes back
};

// What the thread itself runs with: it waits on the port between passes.
inline constexpr SerialWatchLimits kSerialWatchThreadLimits{
    .receiveWaitMs = 5, .idleWaitMs = 100, .noPortWaitMs = 100, .quietOnPort = true};

// The limits the thread's passes run with from its next pass on; the
// thread starts with kSerialWatchThreadLimits. End-to-end tests shorten the
// time-outs with it. Safe from any thread.
void SetSerialWatchThreadLimits(const SerialWatchLimits& limits);

// --- the thread -----------------------------------------------------------------
// Creates g_SerialWatchThread suspended, running passes for `window`;
// ComLink::OpenPort resumes it and ComLink::ClosePort pauses it. Does
// nothing when the thread exists already.
void CreateSerialWatchThread(MainWindowState& window);

// One pass of the loop for the main window (app::MainWindow()): receive, then each time-out in order.
// With the default limits it only looks for received characters and sleeps
// through platform::Sleep alone, so passes run deterministically on a
// VirtualClock. A pass with no port open does nothing but wait
// limits.noPortWaitMs; a pause or stop of the thread ends the wait and the
// pass.
void SerialWatchPass();
void SerialWatchPass(MainWindowState& window, const SerialWatchLimits& limits);

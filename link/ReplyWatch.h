// The missing-reply watch: the counts the serial watch thread keeps of its
// passes and of the bursts it handed to the dispatcher since the last
// connect, and the marks a sender sets when it wants the reply to its request
// watched. The watch thread (replies/SerialWatchThread.h) counts and checks;
// a page that sends a watched request marks it through WatchForReply, so the
// pages need nothing of the thread. Every item is atomic: the watch thread
// and the network threads count, the user-interface thread marks, and the
// connect clears the counts.
#pragma once

#include <atomic>

// Passes of the loop and bursts handed to the dispatcher since the last
// connect (the connect clears both).
extern std::atomic<int> g_WatchLoopCount;
extern std::atomic<int> g_ReplyCount;
// The two counters as a sender whose reply is watched last saw them.
extern std::atomic<int> g_ReplyCountMark;
extern std::atomic<int> g_WatchLoopMark;

// The request just sent is watched: when no burst comes within the watch
// thread's missing-reply passes, the thread treats its reply as missing.
void WatchForReply();

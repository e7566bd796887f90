/*
 * Saves both running counters as marks that later counts can be compared with.
 */
#include "link/ReplyWatch.h"

std::atomic<int> g_WatchLoopCount{0};
std::atomic<int> g_ReplyCount{0};
std::atomic<int> g_ReplyCountMark{0};
std::atomic<int> g_WatchLoopMark{0};

void WatchForReply() {
    g_ReplyCountMark = g_ReplyCount.load();
    g_WatchLoopMark = g_WatchLoopCount.load();
}

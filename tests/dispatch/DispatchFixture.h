// The main window with its seven pages, virtual time and a trace of the
// routing table, for the dispatcher's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <vector>

#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"

namespace dispatch_test {

// One row that took a reply, with the reply's place in the burst.
struct Hit {
    int row;
    bool stopped;
    size_t offset;
    size_t length;
    bool operator==(const Hit&) const = default;
};

inline void PrintTo(const Hit& h, std::ostream* os) {
    *os << "{row " << h.row << (h.stopped ? " stopped" : "") << " at " << h.offset << "+" << h.length << "}";
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `work` inside a modal run of the main window, all pages created.
    void WithWindows(const std::function<void()>& work);

    // What the watch thread does with the bytes the port holds: taken into
    // the line's framing as one burst, the line then quiet, and what is
    // whole dispatched.
    static void DispatchArrived();

    // Routes `burst` and returns the rows that took its replies.
    std::vector<Hit> Route(std::span<const uint8_t> burst);
    // Records rows while the test routes by other means (DispatchReplies).
    void StartTrace(const uint8_t* base);
    std::vector<Hit> TakeTrace();

    ui::test::Driver driver;
    platform::VirtualClock clock;

private:
    const uint8_t* base_ = nullptr;
    std::vector<Hit> hits_;
};

}  // namespace dispatch_test

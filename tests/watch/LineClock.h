// Virtual time on which bytes reach the port when their time has come: each
// piece is written by the fake controller at the first look at the clock
// (a tick read or a sleep) at or after its time, and is in the driver when
// that look returns. So bytes arrive between any two steps of a pass that
// read the clock, as a real line delivers them, however busy the machine. A
// sleep ends when the next piece arrives, as a wait on the port does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "link/ComLink.h"
#include "platform/time/Clock.h"
#include "replies/ReplyDispatcher.h"
#include "tests/support/FakeController.h"
#include "tests/support/Wait.h"

namespace watch_test {

struct LinePiece {
    uint32_t at;  // ms after the clock's start
    std::vector<uint8_t> bytes;
};

class LineClock final : public platform::Clock {
public:
    LineClock(fake::FakeController& fake, std::vector<LinePiece> pieces, uint32_t start)
        : fake_(fake), pieces_(std::move(pieces)), start_(start), now_(start) {}

    uint32_t TickCount() override {
        Deliver();
        return now_;
    }
    void Sleep(uint32_t ms) override {
        uint32_t until = Elapsed() + ms;
        {
            std::lock_guard lock(mu_);
            if (next_ < pieces_.size() && pieces_[next_].at < until) until = std::max(pieces_[next_].at, Elapsed());
        }
        now_ = start_ + until;
        Deliver();
    }

    // The pass works for `ms` without looking at the line, as a slow
    // handler does: the bytes due meanwhile wait in the driver.
    void Busy(uint32_t ms) {
        now_ += ms;
        Deliver();
    }

    // Ms since the start.
    uint32_t Elapsed() const { return now_ - start_; }
    bool AllDelivered() const { return next_ == pieces_.size(); }
    // The time of the last piece.
    uint32_t LastAt() const { return pieces_.empty() ? 0 : pieces_.back().at; }

private:
    void Deliver() {
        std::lock_guard lock(mu_);
        if (next_ == pieces_.size() || pieces_[next_].at > Elapsed()) return;
        size_t expected = g_SerialPort.Available();
        for (; next_ < pieces_.size() && pieces_[next_].at <= Elapsed(); ++next_) {
            expected += pieces_[next_].bytes.size();
            fake_.Send(pieces_[next_].bytes);
        }
        EXPECT_TRUE(fake::WaitFor([&] { return g_SerialPort.Available() == expected; }));
    }

    fake::FakeController& fake_;
    std::vector<LinePiece> pieces_;
    uint32_t start_;
    std::atomic<uint32_t> now_;
    std::mutex mu_;
    size_t next_ = 0;
};

// `bytes` a byte every `byteMs` from `at` on.
inline void ByteByByte(std::vector<LinePiece>& pieces, uint32_t at, const std::vector<uint8_t>& bytes,
                       uint32_t byteMs = 1) {
    for (size_t i = 0; i < bytes.size(); ++i) pieces.push_back({at + static_cast<uint32_t>(i) * byteMs, {bytes[i]}});
}

// Each reply the dispatcher routed, with the time it was routed at, once
// (the rows after the first that take a reply see it again).
struct Routed {
    uint32_t at;
    int row;
    std::vector<uint8_t> bytes;
};
class RouteLog {
public:
    // `work` runs as each reply is routed, as its handler would.
    explicit RouteLog(LineClock& clock, std::function<void()> work = {}) : clock_(clock), work_(std::move(work)) {
        replies::SetRouteTrace([this](const replies::RouteEvent& e) {
            const bool again =
                e.row > lastRow_ && e.reply.data() == lastData_ && !routed.empty() &&
                std::equal(e.reply.begin(), e.reply.end(), routed.back().bytes.begin(), routed.back().bytes.end());
            lastRow_ = e.row;
            lastData_ = e.reply.data();
            if (again) return;
            routed.push_back({clock_.Elapsed(), e.row, {e.reply.begin(), e.reply.end()}});
            if (work_) work_();
        });
    }
    ~RouteLog() { replies::SetRouteTrace({}); }
    RouteLog(const RouteLog&) = delete;
    RouteLog& operator=(const RouteLog&) = delete;

    std::vector<Routed> routed;

private:
    LineClock& clock_;
    std::function<void()> work_;
    int lastRow_ = 0;
    const uint8_t* lastData_ = nullptr;
};

}  // namespace watch_test

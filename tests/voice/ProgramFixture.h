// What the tests of the program pages share: replies built byte by byte,
// virtual time that records its pauses, and a fixture with the templates, a
// fake line open as the port, the link's state as at the start, and the
// frames that reached the line.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"

namespace programtest {

using Bytes = std::vector<uint8_t>;
using Set = std::initializer_list<std::pair<size_t, uint8_t>>;

inline constexpr uint8_t kModel = 0xB3;

// The last byte := the 8-bit sum of all before it.
using fake::Sealed;
// FD length cmd model mode step, the bytes given, the sum.
Bytes Fd(size_t length, uint8_t cmd, uint8_t mode, uint8_t step, Set set = {});

// A frame buffer's bytes, read under the frame lock.
template <size_t N>
Bytes Held(const std::array<uint8_t, N>& buffer) {
    const auto lock = LockFrames();
    return Bytes(buffer.begin(), buffer.end());
}

// Virtual time: a sleep moves it on at once and is noted.
class RecordingClock final : public platform::Clock {
public:
    uint32_t TickCount() override { return now_; }
    void Sleep(uint32_t ms) override {
        sleeps.push_back(ms);
        now_ += ms;
    }
    std::vector<uint32_t> sleeps;

private:
    uint32_t now_ = 1;
};

class ProgramFixture : public ::testing::Test {
protected:
    // Model B3, DMX source 1, first LED pages, no full-colour target, the
    // request buffer holding the read of step 1 of mode 1, the command
    // buffers cleared.
    void SetUp() override;
    // Closes the port, puts the system clock back and forgets the program
    // record.
    void TearDown() override;

    // `work` inside a modal run of `dlg`; the run ends after it.
    void Open(ui::Dialog& dlg, const std::function<void(ui::Dialog&)>& work);
    // What reached the line up to a marker frame sent last; the frames are
    // cleared.
    std::vector<Bytes> Sent();
    // The request buffer, in hex.
    static std::string Request();
    // Copies `request` into the request buffer.
    static void SetRequest(const Bytes& request);

    ui::test::Driver driver;
    RecordingClock clock;
    fake::FakeController line;
};

}  // namespace programtest

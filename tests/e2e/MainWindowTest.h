// What the end-to-end tests share: the main window run modally against a
// controller on a pseudo-terminal, the port list showing that line as
// "ttyUSB0", and the link's state as at start before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/Protocol.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"

namespace e2e {

using Bytes = std::vector<uint8_t>;

// A frame buffer's bytes, read under the frame lock.
template <size_t N>
Bytes Held(const std::array<uint8_t, N>& buffer) {
    const auto lock = LockFrames();
    return Bytes(buffer.begin(), buffer.end());
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main window modally with `work` inside the run.
    void RunMain(std::function<void(ui::Dialog&)> work);
    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = fake::kGenerousMs);

    // Every frame the controller has received.
    std::vector<Bytes> SentFrames() const;
    // Whether, and how often, the controller has received `frame`.
    bool Sent(const Bytes& frame) const;
    size_t CountSent(const Bytes& frame) const;
    // Pumps until the controller has received `frame`.
    bool WaitUntilSent(const Bytes& frame);
    bool BoxShown(const std::string& text) const;

    // Chooses the port and presses "连接"; true once the button says "断开"
    // and the connect reply has been handled to its end, the parameter read.
    bool ConnectPort(ui::Dialog& main);
    bool WaitUntilParameterRead();
    // The main window, connected and its fixture library read (the scene
    // buttons enabled), the frames of the connect cleared, with `work` inside
    // its run.
    void RunConnected(const std::function<void(ui::Dialog&)>& work);
    // Two more passes of the watch thread: what arrived has been dispatched.
    void PassesOn();
    // Everything the tool sent up to a marker written now (a central-control
    // test frame, which nobody here answers), the marker left out; the
    // frames are cleared.
    std::vector<Bytes> SentBeforeMarker();
    // The same frames in hex ("FA 0A 22 B3 ...").
    std::vector<std::string> SentTextBeforeMarker();

    fake::FakeController line;
    fake::PortDirectory ports;
    ui::test::Driver driver;
};

}  // namespace e2e

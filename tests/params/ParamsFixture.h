// The dispatcher's fixture with a controller on the far end of the port, the
// parameter and transfer state at rest, and the frames the tool sends.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/dispatch/DispatchFixture.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/FakeController.h"

namespace params_test {

using dispatch_test::Bytes;
using dispatch_test::Set;

// FD 14 D5 model, the bytes given, the sum.
Bytes ParamReply(Set set, uint8_t cmd = 0xD5);
// The same with its sum broken.
Bytes WithBadSum(Bytes reply);
// The 8-bit sum of the bytes before `at`, into `at`.
void Sum(Bytes& frame, size_t at);

class ParamsTest : public dispatch_test::DispatchTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The controller sends `bytes` and, once they have arrived, the main
    // window dispatches them (as the watch thread would).
    void Receive(const Bytes& bytes);
    // Every frame the tool has sent since the last call, in order: a marker
    // frame is written after them and awaited, so nothing still on its way
    // is missed.
    std::vector<Bytes> Sent();
    // g_SystemParamFrame as it is.
    Bytes ParamFrame() const;

    fake::FakeController controller;
};

}  // namespace params_test

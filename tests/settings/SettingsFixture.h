// The main window with its pages against a controller on the far end of the
// port, for what the settings and device information tabs and the device
// tests send and show.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/Dialog.h"
#include "tests/params/ParamsFixture.h"

namespace settings_test {

using dispatch_test::Bytes;
using dispatch_test::kModel;
using dispatch_test::Set;

// FA length, zeros but for the bytes given, the 8-bit sum in the last byte.
Bytes Fa(size_t length, Set set);
// `count` copies of `value`, appended to `bytes`.
void Append(Bytes& bytes, size_t count, uint8_t value);
// The 8-bit sum of all bytes before the last, into the last.
Bytes Summed(Bytes bytes);

class SettingsTest : public params_test::ParamsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `work` with the main window and its pages, `page` shown.
    void WithPage(ui::Dialog& page, const std::function<void()>& work);
};

}  // namespace settings_test

// A fake line for the library frames and replies: the port open on a
// pseudo-terminal, model B3, empty library buffers, and what reached the
// line up to a marker frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "libraries/LibraryFrames.h"
#include "libraries/LibraryState.h"
#include "link/ComLink.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "scenes/SceneFrames.h"
#include "tests/support/FakeController.h"
#include "tests/support/Wait.h"

namespace librarytest {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kModel = 0xB3;

// A step reply: mode, step, page, run 0, 500 ms, channel k = k, channel 2's
// slide flag on, 55 FF and its sum.
inline Bytes StepReply(uint8_t command, uint8_t mode, uint8_t step, uint8_t page) {
    Bytes b(64, 0);
    b[0] = 0xFD;
    b[1] = 0x40;
    b[2] = command;
    b[3] = kModel;
    b[4] = mode;
    b[5] = step;
    b[6] = page;
    b[8] = 0x01;
    b[9] = 0xF4;
    for (size_t k = 1; k <= 20; ++k) b[9 + k] = static_cast<uint8_t>(k);
    b[31] = 0x01;
    b[61] = 0x55;
    b[62] = 0xFF;
    for (size_t i = 0; i < 63; ++i) b[63] = static_cast<uint8_t>(b[63] + b[i]);
    return b;
}

// FD length command model, the bytes from [4] on, and the sum.
inline Bytes Short(uint8_t length, uint8_t command, std::vector<uint8_t> rest) {
    Bytes b{0xFD, length, command, kModel};
    b.insert(b.end(), rest.begin(), rest.end());
    b.resize(length, 0);
    b.back() = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}

inline Bytes Record() {
    const auto lock = LockFrames();
    return Bytes(g_LightStepFrame.begin(), g_LightStepFrame.end());
}

class LibraryLine : public ::testing::Test {
protected:
    void SetUp() override {
        g_DeviceModel = kModel;
        {
            const auto lock = LockFrames();
            g_CommandFrame10.fill(0);
            g_CommandFrame20.fill(0);
            g_RequestFrame.fill(0);
        }
        records::CopyIn(records::Buffer::LightStep, Bytes(64, 0), records::Held::Nothing, 0);
        ASSERT_EQ(g_ComLink.OpenPort(line.SlavePath()), 1);
    }
    void TearDown() override {
        g_ComLink.ClosePort();
        g_DeviceModel = 0;
    }

    // What reached the line, as text, up to a marker frame sent last.
    std::vector<std::string> SentUpToMarker() {
        scenes::SendBrightnessDown();
        std::vector<std::string> sent;
        for (const Bytes& f : fake::FramesBefore(line, {0xFB, 0x19, 0xB0})) sent.push_back(fake::Hex(f));
        return sent;
    }

    // The older editors' copies that do not go out (no step of the mode
    // held yet, or the port closed) leave the requester as the other older
    // editor left it: the end of the copy that editor runs still goes to it.
    // `inEditor` runs its work in the editor (of dialog D); `step` holds a
    // step of the editor's mode.
    using Work = std::function<void(ui::Dialog&)>;
    template <class D>
    void ExpectRefusedCopiesToKeepTheRequester(int otherRequester, const Bytes& step,
                                               const std::function<void(const Work&)>& inEditor) {
        struct Row {
            const char* what;
            bool stepHeld;
            bool portOpen;
            int button;
        };
        const Row rows[] = {
            {"复制到当前 before a step of the mode", false, true, D::kCopyToCurrentButton},
            {"复制到当前 with the port closed", true, false, D::kCopyToCurrentButton},
            {"one step back with the port closed", true, false, D::kEarlierStepButtons[2]},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            inEditor([&](ui::Dialog& lib) {
                if (row.stepHeld) replies::RouteBurst(step);
                SentUpToMarker();
                if (!row.portOpen) g_ComLink.ClosePort();
                g_OldCopyRequester = otherRequester;
                lib.Item(row.button).Enable(true);
                ui::input::Click(lib, row.button);
                EXPECT_EQ(g_OldCopyRequester, otherRequester);
                EXPECT_FALSE(lib.Item(D::kCopyStatus).Visible());
            });
            if (!row.portOpen) {
                ASSERT_EQ(g_ComLink.OpenPort(line.SlavePath()), 1);
            }
        }
    }

    ui::test::Driver driver;
    fake::FakeController line;
};

}  // namespace librarytest

/*
 * Pins down the bytes that leave through SendFrame. A fill callback writes into a shared global
 * buffer, the checksum goes into the last byte unless switched off, and the bytes pass through
 * g_ComLink to a fake controller whose received frames are compared. Since the buffers are global,
 * a byte the callback leaves alone keeps the value of an earlier frame, and several tests rely on
 * that carry-over. Other cases cover length checks, two competing threads, the connection senders
 * and sending with no port open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "link/ComLink.h"
#include "link/ConnectionFrames.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FakeController.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Adds the first n bytes modulo 256; callers pass the frame length less one so that the checksum
// itself stays out. For the connect frame, FA + 08 + C9 + 00 + 20 + 00 + 00 = 1EB, which leaves
// EB.
uint8_t Sum(const Bytes& bytes, size_t n) {
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// Opens the link directly on the fake's own path, so no port directory is needed. Each test gets a
// new fake, so frame indexes start at 0, while the global buffers still hold what earlier tests
// wrote.
class SendPathTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(g_ComLink.OpenPort(fake.SlavePath()), 1); }
    void TearDown() override { g_ComLink.ClosePort(); }

    // The n-th frame the controller received, once it is there.
    Bytes Received(size_t n) {
        // n is an index, so n + 1 frames must have arrived. A time-out is recorded here, and the
        // empty result below then makes the caller's comparison fail instead of reading past the
        // list.
        EXPECT_TRUE(fake.WaitForFrames(n + 1));
        const auto frames = fake.Frames();
        return n < frames.size() ? frames[n].bytes : Bytes{};
    }

    ui::test::Driver driver;
    fake::FakeController fake;
};

}  // namespace

TEST(Protocol, TheConnectFrameCarriesItsOwnChecksum) {
    std::array<uint8_t, 8> frame = kConnectFrame;
    StringControl().AppendChecksum(frame, 7);
    EXPECT_EQ(frame, kConnectFrame);
}

// The 0x11 background makes an untouched byte visible. kHeadAsHeld leaves the length or the model
// as it was, and a model of 0 has to count as a given value, not as absent.
TEST(Protocol, TheHeadWriterWritesOnlyTheHeadBytesItIsGiven) {
    struct Case {
        const char* name;
        std::optional<size_t> length;
        std::optional<uint8_t> model;
        std::array<uint8_t, 6> expected;  // bytes 0 to 5 over a buffer of 0x11
    };
    const Case cases[] = {
        {"whole head", 0x14, 0xB3, {0xFA, 0x14, 0xD0, 0xB3, 0x11, 0x11}},
        {"length as held", kHeadAsHeld, 0xB3, {0xFA, 0x11, 0xD0, 0xB3, 0x11, 0x11}},
        {"model as held", 0x14, kHeadAsHeld, {0xFA, 0x14, 0xD0, 0x11, 0x11, 0x11}},
        {"only FA and the command", kHeadAsHeld, kHeadAsHeld, {0xFA, 0x11, 0xD0, 0x11, 0x11, 0x11}},
        {"a model of 0 is written", 0x08, 0x00, {0xFA, 0x08, 0xD0, 0x00, 0x11, 0x11}},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 6> frame;
        frame.fill(0x11);
        WriteCommandHead(frame, c.length, CMD_SYS_PARAMS_WRITE, c.model);
        EXPECT_EQ(frame, c.expected) << c.name;
    }
}

TEST_F(SendPathTest, TheConnectFrameOnTheWireIsExact) {
    // The checksum step is off, so the final EB comes from kConnectFrame itself.
    SendFrame(g_RequestFrame, 8, SEND_NO_CHECKSUM,
              [](std::span<uint8_t> f) { std::copy(kConnectFrame.begin(), kConnectFrame.end(), f.begin()); });
    const Bytes wire = Received(0);
    EXPECT_EQ(wire, (Bytes{0xFA, 0x08, 0xC9, 0x00, 0x20, 0x00, 0x00, 0xEB})) << fake::Hex(wire);

    // The same bytes through the checksum step give the same frame.
    SendFrame(g_RequestFrame, 8, SEND_DEFAULT, [](std::span<uint8_t> f) { f[7] = 0; });
    EXPECT_EQ(Received(1), wire) << fake::Hex(Received(1));
}

// Three sends share one buffer, and each sets fewer bytes than the one before. The order matters:
// the second takes FA 08 from the disconnect frame, and the third takes FA 08, the model B3 and
// the 01 in byte 6.
TEST_F(SendPathTest, BytesASenderDoesNotWriteCarryThePreviousFrame) {
    const uint8_t model = 0xB3;
    // The disconnect frame sets every byte.
    SendFrame(g_RequestFrame, 8, SEND_NO_CLEAR, [&](std::span<uint8_t> f) {
        f[0] = 0xFA, f[1] = 0x08, f[2] = CMD_DISCONNECT, f[3] = model;
        f[4] = 0xFF, f[5] = 0xFF, f[6] = 0xFF;
    });
    // A request that sets only bytes 2 to 6.
    SendFrame(g_RequestFrame, 8, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        f[2] = CMD_SCENE_READ, f[3] = model, f[4] = 0x05, f[5] = 0x00, f[6] = 0x01;
    });
    // A request that leaves byte 6 alone: it goes out as the last one left it.
    SendFrame(g_RequestFrame, 8, SEND_DEFAULT,
              [&](std::span<uint8_t> f) { f[2] = CMD_PROGRAM_STEP_READ, f[4] = 0x07, f[5] = 0x02; });

    const Bytes disconnect = Received(0);
    const Bytes sceneRead = Received(1);
    const Bytes stepRead = Received(2);
    EXPECT_EQ(disconnect, (Bytes{0xFA, 0x08, 0xC3, 0xB3, 0xFF, 0xFF, 0xFF, Sum(disconnect, 7)}));
    EXPECT_EQ(sceneRead, (Bytes{0xFA, 0x08, 0x31, 0xB3, 0x05, 0x00, 0x01, Sum(sceneRead, 7)})) << fake::Hex(sceneRead);
    // The sum includes the carried bytes: FA + 08 + 35 + B3 + 07 + 02 + 01 = 1F4, so F4.
    EXPECT_EQ(stepRead, (Bytes{0xFA, 0x08, 0x35, 0xB3, 0x07, 0x02, 0x01, 0xF4})) << fake::Hex(stepRead);
    // The checksum is written into the shared buffer too, so afterwards it equals the frame sent.
    EXPECT_EQ(std::vector<uint8_t>(g_RequestFrame.begin(), g_RequestFrame.end()), stepRead);
}

TEST_F(SendPathTest, TheChecksumGoesIntoTheLastByteOfEachFrameSize) {
    struct Case {
        std::span<uint8_t> buffer;
        size_t length;
    } const cases[] = {
        {g_RequestFrame, 8},    {g_CommandFrame10, 10}, {g_CommandFrame20, 20},
        {g_LightStepFrame, 64}, {g_ProgramFrame, 95},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        const size_t len = cases[c].length;
        SendFrame(cases[c].buffer, len, SEND_DEFAULT, [&](std::span<uint8_t> f) {
            f[0] = 0xFA;
            f[1] = static_cast<uint8_t>(len);
            // Stops before the last byte, which SendFrame has to fill. In the longer frames the
            // values wrap past 255, so the sum is tried on a full range of bytes.
            for (size_t i = 2; i + 1 < len; ++i) f[i] = static_cast<uint8_t>(0x30 + i * 5);
        });
        const Bytes wire = Received(c);
        ASSERT_EQ(wire.size(), len) << fake::Hex(wire);
        EXPECT_EQ(wire[len - 1], Sum(wire, len - 1)) << "checksum at [" << len - 1 << "]";
    }
}

// In these short frames the last byte is data. A checksum would overwrite it: FB + 0C = 107 would
// turn the C0 of the first frame into 07.
TEST_F(SendPathTest, FramesWithoutChecksumGoOutAsFilled) {
    SendFrame(g_SceneRecallFrame, 3, SEND_NO_CHECKSUM | SEND_NO_CLEAR,
              [](std::span<uint8_t> f) { f[0] = 0xFB, f[1] = 0x0C, f[2] = 0xC0; });
    SendFrame(g_AirconFrame, 9, SEND_NO_CHECKSUM, [](std::span<uint8_t> f) {
        std::fill(f.begin(), f.end(), 0x00);
        f[0] = 0xCF, f[1] = 0x0A, f[8] = 0xB0;
    });
    std::array<uint8_t, 3> brightness{0xFB, 0x19, 0xB1};  // a local buffer
    SendFrame(brightness, 3, SEND_NO_CHECKSUM | SEND_NO_CLEAR);

    EXPECT_EQ(Received(0), (Bytes{0xFB, 0x0C, 0xC0}));
    EXPECT_EQ(Received(1), (Bytes{0xCF, 0x0A, 0, 0, 0, 0, 0, 0, 0xB0}));
    EXPECT_EQ(Received(2), (Bytes{0xFB, 0x19, 0xB1}));
}

// A length of 0 or one beyond the buffer is refused before the fill runs, so the buffer keeps its
// contents. A shorter length is allowed, and the checksum then goes into the last byte sent, here
// byte 7 and not byte 9.
TEST_F(SendPathTest, ALengthOutsideTheBufferSendsNothing) {
    bool filled = false;
    EXPECT_EQ(SendFrame(g_RequestFrame, 9, SEND_DEFAULT, [&](std::span<uint8_t>) { filled = true; }), 0);
    EXPECT_EQ(SendFrame(g_RequestFrame, 0, SEND_DEFAULT, [&](std::span<uint8_t>) { filled = true; }), 0);
    EXPECT_FALSE(filled);
    // Only what was asked for goes out: 8 bytes of the 10-byte buffer.
    EXPECT_EQ(SendFrame(g_CommandFrame10, 8, SEND_DEFAULT,
                        [](std::span<uint8_t> f) { f[0] = 0xFA, f[1] = 0x08, f[2] = CMD_RESTART; }),
              8);
    const Bytes wire = Received(0);
    EXPECT_EQ(wire.size(), 8u);
    EXPECT_EQ(wire[7], Sum(wire, 7));
    // One frame in total shows that the two refused sends put nothing on the line.
    EXPECT_EQ(fake.FrameCount(), 1u);
}

TEST_F(SendPathTest, SendsFromTwoThreadsNeverInterleave) {
    // Both threads fill the same 95-byte buffer, each frame with its own tag
    // in every parameter byte. A fill, checksum or write of one that crept
    // into another's would show as a mixed or broken frame.
    constexpr int kPerThread = 10;
    ASSERT_EQ(g_ComLink.SetBaudRate(9600), 1);
    auto sender = [](uint8_t thread) {
        for (int i = 0; i < kPerThread; ++i) {
            // Gives thread 1 the tags 40 to 49 and thread 2 the tags 80 to 89 (hex), so a stray
            // byte tells which frame it came from.
            const uint8_t tag = static_cast<uint8_t>(thread * 0x40 + i);
            SendFrame(g_ProgramFrame, 95, SEND_DEFAULT, [&](std::span<uint8_t> f) {
                f[0] = 0xFA, f[1] = 95, f[2] = CMD_SCENE_WRITE, f[3] = thread;
                for (size_t k = 4; k < 94; ++k) {
                    f[k] = tag;
                    std::this_thread::yield();  // give the other thread every chance
                }
            });
        }
    };
    std::thread a(sender, 1), b(sender, 2);
    a.join();
    b.join();

    ASSERT_TRUE(fake.WaitForFrames(2 * kPerThread));
    const auto frames = fake.Frames();
    ASSERT_EQ(frames.size(), 2u * kPerThread);
    // The next frame number expected from each thread, indexed by thread, with slot 0 unused. The
    // two threads may alternate in any order, but the frames of one thread must arrive in the
    // order it sent them.
    int next[3] = {0, 0, 0};
    for (const auto& frame : frames) {
        const Bytes& f = frame.bytes;
        ASSERT_FALSE(frame.raw) << fake::Hex(f);
        ASSERT_EQ(f.size(), 95u) << fake::Hex(f);
        const uint8_t thread = f[3];
        // Must come before the lookup in next, which has room for indexes up to 2 only.
        ASSERT_TRUE(thread == 1 || thread == 2) << fake::Hex(f);
        const uint8_t tag = static_cast<uint8_t>(thread * 0x40 + next[thread]++);
        EXPECT_TRUE(std::all_of(f.begin() + 4, f.begin() + 94, [&](uint8_t v) { return v == tag; })) << fake::Hex(f);
        EXPECT_EQ(f[94], Sum(f, 94)) << fake::Hex(f);
    }
    EXPECT_EQ(next[1], kPerThread);
    EXPECT_EQ(next[2], kPerThread);
}

// The link's own frames, each over buffers that hold bytes of an earlier
// frame: what each sender sets and what it carries.
TEST_F(SendPathTest, TheLinksFramesSetTheirBytesAndCarryTheRest) {
    struct Case {
        const char* name;
        std::function<int()> send;
        std::string expected;
    };
    // Leftovers show up as 2x from the 8-byte buffer and 3x from the 10-byte one. The plain
    // restart carries 24 25 26; the network restart carries 34 35 36 and 38 around its own 82.
    const Case cases[] = {
        {"connect", connection::SendConnect, "FA 08 C9 00 20 00 00 EB"},
        {"connect to a discovered device", connection::SendDeviceConnect, "FA 08 C9 00 20 00 00 EB"},
        {"network probe", connection::SendConnectProbe, "FA 08 C9 00 00 00 00 CB"},
        {"disconnect", connection::SendDisconnect, "FA 08 C3 B3 FF FF FF 75"},
        {"restart", [] { return connection::SendRestart(false); }, "FA 08 D9 B3 24 25 26 FD"},
        {"restart in network mode", [] { return connection::SendRestart(true); }, "FA 0A D9 B3 34 35 36 82 38 E9"},
        {"the chosen device's model, then a request that keeps it",
         [] {
             // Puts the model into byte 3 of the request buffer without sending. The request after
             // it holds both length and model, so B5 reaches the wire in place of the leftover 23.
             connection::KeepDeviceModel(0xB5);
             return SendFrame(g_RequestFrame, 8, SEND_DEFAULT,
                              [](std::span<uint8_t> f) { WriteCommandHead(f, kHeadAsHeld, CMD_RESTART, kHeadAsHeld); });
         },
         "FA 08 D9 B5 24 25 26 FF"},
    };
    g_DeviceModel = 0xB3;
    for (size_t c = 0; c < std::size(cases); ++c) {
        // Refilled before each send, so no case inherits bytes from the case before it.
        g_RequestFrame = {0xFA, 0x08, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27};
        g_CommandFrame10 = {0xFA, 0x0A, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39};
        EXPECT_GT(cases[c].send(), 0) << cases[c].name;
        EXPECT_EQ(fake::Hex(Received(c)), cases[c].expected) << cases[c].name;
    }
    // The model is global too; put back to 0 for the tests that follow.
    g_DeviceModel = 0;
}

// Runs without the fixture, so no port is open. The result is 0 as for a refused length, but here
// the fill has run.
TEST(SendPath, WithNoPortOpenTheFillStillLandsInTheBuffer) {
    // A page may edit and send while disconnected; the buffer keeps the edit.
    EXPECT_EQ(SendFrame(g_SceneEffectFrame, 54, SEND_DEFAULT, [](std::span<uint8_t> f) { f[10] = 0x42; }), 0);
    EXPECT_EQ(g_SceneEffectFrame[10], 0x42);
}

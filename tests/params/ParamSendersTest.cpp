// The parameter writes of the pages and the transfers: each writes its own
// bytes over the controller's last report, and nothing else.
#include <gtest/gtest.h>

#include <functional>

#include "app/CVelmoraDlg.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "replies/SystemParams.h"
#include "settings/CStaticSetDialog.h"
#include "tests/params/ParamsFixture.h"

namespace params_test {
namespace {

using params::ShakeMicHold;

constexpr uint8_t kModel = dispatch_test::kModel;

// What the controller reported last: FD 14 D5 model and bytes 4 to 18 that
// tell each other apart.
Bytes LastReport() {
    Bytes r = ParamReply({});
    // Bytes 4 to 18 become 0x34 to 0x42, each different, so a byte written at the wrong index
    // shows up in a comparison. The sum ParamReply() stored no longer fits and is taken again.
    for (size_t i = 4; i < 19; ++i) r[i] = static_cast<uint8_t>(0x30 + i);
    Sum(r, 19);
    return r;
}

using Writes = std::vector<std::pair<size_t, uint8_t>>;

// `base` as a write: FA, D0, the sender's bytes, the sum.
Bytes AsWrite(Bytes base, const Writes& set) {
    // Bytes 1 and 3 keep what the base has unless the sender lists them, which separates the
    // senders that fill them in from those that rely on the last report. The sum comes last
    // because it covers the replaced bytes.
    base[0] = 0xFA;
    base[2] = 0xD0;
    for (const auto& [index, value] : set) base.at(index) = value;
    Sum(base, 19);
    return base;
}

// Puts a frame straight into the shared buffer, past the reply handler, so the remembered speed of
// the last report does not change with it. That is why a page write over LastReport() is expected
// to replace its 0x35 in byte 5 with 0x96.
void SetParamFrame(const Bytes& bytes) {
    const auto lock = LockFrames();
    std::copy(bytes.begin(), bytes.end(), g_SystemParamFrame.begin());
}

// The page writes also carry in byte 5 the speed the controller last
// reported, before any report the normal speed of the baud row (9600 here).
struct SenderCase {
    const char* name;
    // Deferred so that the test can prepare the frame and the baud row first. Returns the number
    // of bytes written, 20 for a whole frame, or 0 when the value is refused.
    std::function<int()> send;
    Writes writes;  // besides 0, 2 and the sum
    // The row selected before the send; -1 is no selection, for which the return frame carries
    // 0x48.
    int baudRow = CStaticSetDialog::kBaud9600;
};

const std::vector<SenderCase>& SenderCases() {
    // The order matters: the return frames set the remembered speed, so they stand last; ahead of
    // the page writes, the 4800 one would turn their expected 0x96 into 0x48. SendNormalSpeed(0)
    // does not do this, as the DMX case after it still expects 0x96. Protocol row r goes out as r
    // + 1 in byte 7. Of the speed request's flags, the first picks 0xA6 or 0xA5, the second adds
    // byte 1 and the third byte 3.
    static const std::vector<SenderCase> cases = {
        {"仅复位", [] { return params::SendServiceCallMode(0); }, {{5, 0x96}, {6, 0}}},
        {"复位/呼叫", [] { return params::SendServiceCallMode(1); }, {{5, 0x96}, {6, 1}}},
        {"frequency 16", [] { return params::SendIrFrequency(16); }, {{5, 0x96}, {8, 16}}},
        {"frequency 0", [] { return params::SendIrFrequency(0); }, {{5, 0x96}, {8, 0}}},
        {"light up-code 屏蔽", [] { return params::SendLightUpcodeMask(1); }, {{5, 0x96}, {9, 1}}},
        {"light up-code 开启", [] { return params::SendLightUpcodeMask(0); }, {{5, 0x96}, {9, 0}}},
        {"air-conditioner up-code 屏蔽", [] { return params::SendAcUpcodeMask(1); }, {{5, 0x96}, {10, 1}}},
        {"单码", [] { return params::SendIrCodeMode(0); }, {{5, 0x96}, {11, 0}}},
        {"多码", [] { return params::SendIrCodeMode(1); }, {{5, 0x96}, {11, 1}}},
        {"protocol q-51",
         [] { return params::SendProtocolType(2); },
         {{5, 0x96}, {7, 3}, {15, 0xFF}, {16, 0xFF}, {17, 0xFF}}},
        {"protocol Kovra",
         [] { return params::SendProtocolType(0); },
         {{5, 0x96}, {7, 1}, {15, 0xFF}, {16, 0xFF}, {17, 0xFF}}},
        {"baud 9600", [] { return params::SendNormalSpeed(1); }, {{5, 0x96}, {15, 0xFF}, {16, 0xFF}, {17, 0xFF}}},
        {"baud 4800", [] { return params::SendNormalSpeed(0); }, {{5, 0x48}, {15, 0xFF}, {16, 0xFF}, {17, 0xFF}}},
        {"DMX source 内置",
         [] { return params::SendDmxSource(1); },
         {{5, 0x96}, {14, 1}, {15, 0xFF}, {16, 0xFF}, {17, 0xFF}, {18, 0xFF}}},
        {"scene modes and exit time",
         [] { return params::SendShakeSceneModes(1, 0, 1, 60); },
         {{5, 0x96}, {14, 1}, {15, 0}, {16, 1}, {17, 60}, {18, 0xFF}}},
        {"shake interval 30, 开",
         [] { return params::SendShakeMic(30, ShakeMicHold::On); },
         {{1, 0x14},
          {3, kModel},
          {5, 0x96},
          {12, 30},
          {13, 1},
          {14, 0xFF},
          {15, 0xFF},
          {16, 0xFF},
          {17, 0xFF},
          {18, 0xFF}}},
        {"shake 关",
         [] { return params::SendShakeMic(0, ShakeMicHold::Off); },
         {{1, 0x14},
          {3, kModel},
          {5, 0x96},
          {12, 0},
          {13, 0},
          {14, 0xFF},
          {15, 0xFF},
          {16, 0xFF},
          {17, 0xFF},
          {18, 0xFF}}},
        {"shake interval change",
         [] { return params::SendShakeMic(60, ShakeMicHold::Unchanged); },
         {{1, 0x14},
          {3, kModel},
          {5, 0x96},
          {12, 60},
          {13, 0xFF},
          {14, 0xFF},
          {15, 0xFF},
          {16, 0xFF},
          {17, 0xFF},
          {18, 0xFF}}},
        {"high speed request", [] { return params::SendSpeedRequest(true, false, false); }, {{5, 0xA6}}},
        {"low speed request of a backup",
         [] { return params::SendSpeedRequest(false, true, true); },
         {{1, 0x14}, {3, kModel}, {5, 0xA5}}},
        {"speed request of a load",
         [] { return params::SendSpeedRequest(true, false, true); },
         {{3, kModel}, {5, 0xA6}}},
        {"return to 9600", [] { return params::SendReturnSpeed(); }, {{5, 0x96}}},
        {"return to 4800 with length and model",
         [] { return params::SendReturnSpeed({.length = true, .model = true}); },
         {{1, 0x14}, {3, kModel}, {5, 0x48}},
         CStaticSetDialog::kBaud4800},
        {"return with no baud row chosen", [] { return params::SendReturnSpeed({.purge = false}); }, {{5, 0x48}}, -1},
    };
    return cases;
}

using ParamSendersTest = ParamsTest;

TEST_F(ParamSendersTest, EachSenderWritesItsOwnBytesOverTheLastReport) {
    for (const SenderCase& c : SenderCases()) {
        SCOPED_TRACE(c.name);
        SetParamFrame(LastReport());
        g_StaticSetDlg.m_BaudIndex = c.baudRow;
        EXPECT_EQ(c.send(), 20);
        // For "frequency 16" byte 5 goes from 0x35 to 0x96 and byte 8 from 0x38 to 0x10; bytes 4,
        // 6, 7 and 9 to 18 stay as reported.
        const Bytes expected = AsWrite(LastReport(), c.writes);
        EXPECT_EQ(Sent(), std::vector<Bytes>{expected});
        // The buffer keeps what went out: the next sender starts from it.
        EXPECT_EQ(ParamFrame(), expected);
    }
}

TEST_F(ParamSendersTest, BeforeAnyReplyOnlyTheSendersThatWriteThemFillBytesOneAndThree) {
    for (const SenderCase& c : SenderCases()) {
        SCOPED_TRACE(c.name);
        // With zeros in the buffer, a 0x14 in byte 1 or a model in byte 3 can only come from the
        // sender itself.
        SetParamFrame(Bytes(20, 0));
        g_StaticSetDlg.m_BaudIndex = c.baudRow;
        EXPECT_EQ(c.send(), 20);
        const std::vector<Bytes> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], AsWrite(Bytes(20, 0), c.writes));
    }
    // The protocol page's write, for one: FA 00 D0 00 .. 96 .. 02 ... FF FF FF.
    // The return frames above named the normal speed: forgotten, as a
    // disconnect forgets it.
    params::ForgetReportedSpeed();
    SetParamFrame(Bytes(20, 0));
    // No speed is remembered now, so the 9600 row supplies 0x96; the last case's return frame
    // would have left 0x48 here. The sum is 0xFA + 0xD0 + 0x96 + 0x02 + 3 * 0xFF = 0x55F, stored
    // as 0x5F.
    g_StaticSetDlg.m_BaudIndex = CStaticSetDialog::kBaud9600;
    params::SendProtocolType(1);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x00, 0xD0, 0x00, 0, 0x96, 0,    0x02, 0,    0,
                                           0,    0,    0,    0,    0, 0xFF, 0xFF, 0xFF, 0x00, 0x5F}}));
}

// The speed radios of the main window leave a transfer speed in byte 5 for
// the next transfer: a page's write carries the speed of the controller's
// last report instead, or it would move the controller off the port's rate.
TEST_F(ParamSendersTest, PageWritesCarryTheReportedSpeedNotTheTransferSpeed) {
    const std::pair<const char*, std::function<int()>> writes[] = {
        {"air-conditioner up-code", [] { return params::SendAcUpcodeMask(1); }},
        {"service call", [] { return params::SendServiceCallMode(1); }},
        {"protocol type", [] { return params::SendProtocolType(2); }},
        {"DMX source", [] { return params::SendDmxSource(0); }},
        {"scene modes and exit time", [] { return params::SendShakeSceneModes(1, 1, 0, 5); }},
        {"shake interval", [] { return params::SendShakeMic(10, ShakeMicHold::On); }},
    };
    for (const uint8_t reported : {uint8_t{0x96}, uint8_t{0x48}}) {
        Bytes report = LastReport();
        report[5] = reported;
        Sum(report, 19);
        // The report has to come in through the dispatcher, with a right sum, or its speed would
        // not be remembered; SetParamFrame() would not do.
        Receive(report);
        for (const uint8_t radio : {SPEED_CODE_HIGH, SPEED_CODE_LOW}) {
            for (const auto& [name, send] : writes) {
                SCOPED_TRACE(testing::Message() << name << ", reported " << static_cast<int>(reported) << ", radio "
                                                << static_cast<int>(radio));
                {
                    // Only byte 5 is changed, as a speed radio would leave it. The block ends the
                    // lock before the sender runs, which works on the same buffer.
                    const auto lock = LockFrames();
                    g_SystemParamFrame[5] = radio;
                }
                // Empties the record of sent frames, so that the one frame counted below is this
                // sender's and not one sent in answer to the report.
                Sent();
                ASSERT_EQ(send(), 20);
                const std::vector<Bytes> sent = Sent();
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(sent[0][5], reported);
            }
        }
        // A transfer's speed request still carries its own code.
        ASSERT_EQ(params::SendSpeedRequest(true, false, false), 20);
        EXPECT_EQ(Sent().at(0)[5], SPEED_CODE_HIGH);
    }
}

TEST_F(ParamSendersTest, AValueOutsideItsControlSendsNothing) {
    // Values just outside the accepted ranges: 0 to 16 for the frequency, up to 60 for the exit
    // time and the shake interval, rows 0 to 2 for the protocol and 0 to 1 for the baud rate. One
    // wrong argument among several refuses the whole write.
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"service call 2", [] { return params::SendServiceCallMode(2); }},
        {"service call -1", [] { return params::SendServiceCallMode(-1); }},
        {"frequency 17", [] { return params::SendIrFrequency(17); }},
        {"frequency -1", [] { return params::SendIrFrequency(-1); }},
        {"light mask 2", [] { return params::SendLightUpcodeMask(2); }},
        {"air-conditioner mask -1", [] { return params::SendAcUpcodeMask(-1); }},
        {"code mode 2", [] { return params::SendIrCodeMode(2); }},
        {"no protocol row", [] { return params::SendProtocolType(-1); }},
        {"protocol row 3", [] { return params::SendProtocolType(3); }},
        {"no baud row", [] { return params::SendNormalSpeed(-1); }},
        {"baud row 2", [] { return params::SendNormalSpeed(2); }},
        {"DMX source 2", [] { return params::SendDmxSource(2); }},
        {"exit time 61", [] { return params::SendShakeSceneModes(0, 0, 0, 61); }},
        {"scene 1 mode 2", [] { return params::SendShakeSceneModes(0, 2, 0, 0); }},
        {"no DMX source row", [] { return params::SendShakeSceneModes(-1, 0, 0, 0); }},
        {"shake interval 61", [] { return params::SendShakeMic(61, ShakeMicHold::On); }},
        {"shake interval -1", [] { return params::SendShakeMic(-1, ShakeMicHold::Off); }},
        {"shake switch 7", [] { return params::SendShakeMic(10, static_cast<ShakeMicHold>(7)); }},
    };
    // Set once for the whole table, because a refused call must leave the buffer alone; even the
    // FD and D5 of the report stay, so a value has to be checked before any byte is written.
    SetParamFrame(LastReport());
    for (const auto& [name, send] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(send(), 0);
        EXPECT_EQ(ParamFrame(), LastReport());
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ParamSendersTest, TheNormalSpeedOfTheBaudRowIsSetOnThePortAndShown) {
    struct Case {
        int rowBefore;
        unsigned rate;
        int rowAfter;
    };
    const Case cases[] = {{1, 9600, 1}, {0, 4800, 0}, {-1, 4800, 0}};
    WithWindows([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.rowBefore);
            // 115200 is neither of the expected rates, so a call that left the port alone would
            // fail.
            ASSERT_EQ(g_ComLink.SetBaudRate(115200), 1);
            g_StaticSetDlg.m_BaudIndex = c.rowBefore;
            // The list is cleared and the label blanked while the stored model text stays, so both
            // controls show the expected state only if the call refreshes them.
            g_StaticSetDlg.Item(CStaticSetDialog::kBaudRateList).SetCurSel(-1);
            g_MainDlg.SetSerialModelText("HX-920");
            g_MainDlg.Item(CVelmoraDlg::kSerialModelText).SetText("");

            // With no row chosen (-1) the call falls back to 4800 and also selects row 0. It
            // changes the port only: no frame tells the controller.
            EXPECT_EQ(params::SetPortToNormalSpeed(), 1);

            EXPECT_EQ(controller.BaudRate(), c.rate);
            EXPECT_EQ(g_StaticSetDlg.m_BaudIndex.load(), c.rowAfter);
            EXPECT_EQ(g_StaticSetDlg.Item(CStaticSetDialog::kBaudRateList).CurSel(), c.rowAfter);
            EXPECT_EQ(g_MainDlg.Item(CVelmoraDlg::kSerialModelText).Text(), "HX-920");
        }
        EXPECT_TRUE(Sent().empty());
    });
}

}  // namespace
}  // namespace params_test

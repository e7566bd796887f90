// Any bytes at all: valid replies with bytes flipped, cut or extended, and
// random bursts, routed with the windows up. Run under the sanitizer build,
// a read or write outside a burst is a failure; each burst sits in a heap
// block of exactly its size.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/ControllerState.h"
#include "link/ReplyFraming.h"
#include "replies/ReplyDispatcher.h"
#include "settings/Dialog11.h"
#include "tests/dispatch/DispatchFixture.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/ClimateController.h"

namespace dispatch_test {
namespace {

using FuzzTest = DispatchTest;

constexpr int kBursts = 100000;
constexpr uint32_t kSeed = 20240611;
// Deterministic: the raw engine output only, no library distributions.
class Bursts {
public:
    Bursts() {
        for (RowCase& c : OneReplyPerRow(0xB3, 1)) seeds_.push_back(std::move(c.reply));
        seeds_.push_back(DeviceInfo(3, "\xC9\xE8\xB1\xB8", 200));
        seeds_.push_back(fake::BusFormB(0x00));
        seeds_.push_back(fake::BusFormC(0x00));
    }

    Bytes Next() {
        Bytes burst;
        const uint32_t pieces = 1 + Below(4);
        for (uint32_t p = 0; p < pieces && burst.size() < kRxBufferSize; ++p) {
            const Bytes piece = Piece();
            burst.insert(burst.end(), piece.begin(), piece.end());
        }
        if (burst.size() > kRxBufferSize) burst.resize(kRxBufferSize);
        return burst;
    }

private:
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    uint8_t Byte() { return static_cast<uint8_t>(rng_()); }

    Bytes Piece() {
        Bytes b = seeds_[Below(static_cast<uint32_t>(seeds_.size()))];
        switch (Below(6)) {
            case 0:  // whole
                break;
            case 1: {  // bytes flipped, the length byte included
                const uint32_t flips = 1 + Below(4);
                for (uint32_t i = 0; i < flips; ++i) b[Below(static_cast<uint32_t>(b.size()))] = Byte();
                break;
            }
            case 2:  // cut
                b.resize(Below(static_cast<uint32_t>(b.size()) + 1));
                break;
            case 3: {  // extended
                const uint32_t more = 1 + Below(64);
                for (uint32_t i = 0; i < more; ++i) b.push_back(Byte());
                break;
            }
            case 4: {  // a family's head, then noise
                b.assign(1 + Below(600), 0);
                for (uint8_t& x : b) x = Byte();
                b[0] = framing::kFamilyHeads[Below(static_cast<uint32_t>(framing::kFamilyHeads.size()))];
                break;
            }
            default: {  // noise
                b.assign(Below(64), 0);
                for (uint8_t& x : b) x = Byte();
                break;
            }
        }
        return b;
    }

    std::mt19937 rng_{kSeed};
    std::vector<Bytes> seeds_;
};

TEST_F(FuzzTest, AnyBurstStaysInsideItsBytesAndCutsRepliesWhereTheyEnd) {
    WithWindows([&] {
        Bursts bursts;
        for (int i = 0; i < kBursts; ++i) {
            // Now and then a device is chosen, and now and then the link is
            // in network mode, so those branches get the noise too.
            g_NetworkMode = (i % 7 == 0) ? 1 : 0;
            if (i % 1000 == 0) {
                ui::Control devices = g_MainDlg.Item(CVelmoraDlg::kDeviceList);
                devices.ResetContent();
                if (i % 2000 == 0) {
                    devices.AddString("10.0.0.1");
                    devices.SetCurSel(0);
                }
            }

            const Bytes burst = bursts.Next();
            const std::vector<Hit> hits = Route(burst);
            // Replies follow each other without overlapping; several rows may
            // take the same reply.
            const Hit* last = nullptr;
            for (const Hit& h : hits) {
                ASSERT_LE(h.offset + h.length, burst.size()) << "burst " << i;
                if (last != nullptr && h.offset == last->offset) {
                    ASSERT_EQ(h.length, last->length) << "burst " << i;
                } else if (last != nullptr) {
                    ASSERT_GE(h.offset, last->offset + last->length) << "burst " << i;
                }
                if (burst[h.offset] == 0xFD) {
                    ASSERT_EQ(h.length, burst[h.offset + 1]) << "burst " << i;
                }
                last = &h;
            }
            if (i % 256 == 0) driver.Pump();
        }
        driver.Pump();

        // Only the chosen device's record was ever written.
        std::lock_guard lock(g_DeviceRecordsMutex);
        for (size_t r = 1; r < g_DeviceRecords.size(); ++r) ASSERT_EQ(g_DeviceRecords[r], DeviceRecord{}) << r;
    });
}

}  // namespace
}  // namespace dispatch_test

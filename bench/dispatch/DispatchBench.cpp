// Cost of the dispatcher per reply: cutting the burst, the routing table and
// the control writes of the handlers, with the main window and its pages up.
// Pauses cost nothing (virtual time), and no port is open, so the request the
// connect reply sends stops at the link (the send path has its own bench).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "app/CKovra.h"
#include "app/CVelmoraDlg.h"
#include "bench/support/Windows.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "tests/dispatch/Replies.h"
#include "voice/CVoiceProg.h"

namespace {

using dispatch_test::Bytes;

using bench::RouteRepeatedly;

void BM_ConnectReply(benchmark::State& state) { RouteRepeatedly(state, dispatch_test::Fd(0x08, 0xC9, {}, 0xB3), 1); }
BENCHMARK(BM_ConnectReply);

void BM_DeviceInfoReply(benchmark::State& state) {
    RouteRepeatedly(state, dispatch_test::DeviceInfo(3, "V1.30 2024-01-01"), 1);
}
BENCHMARK(BM_DeviceInfoReply);

// The five items as the controller sends them, in one burst.
void BM_DeviceInfoBurst(benchmark::State& state) {
    Bytes burst;
    for (uint8_t item = 1; item <= 5; ++item) {
        const Bytes reply = dispatch_test::DeviceInfo(item, "\xC9\xE8\xB1\xB8\xD0\xCD\xBA\xC5");
        burst.insert(burst.end(), reply.begin(), reply.end());
    }
    RouteRepeatedly(state, burst, 5);
}
BENCHMARK(BM_DeviceInfoBurst);

// A reply no row takes: every row of the table is tested.
void BM_UnknownReply(benchmark::State& state) { RouteRepeatedly(state, dispatch_test::Fd(0x0A, 0xAB), 1); }
BENCHMARK(BM_UnknownReply);

// Ten unknown replies, then noise: the burst is cut and every reply tested.
void BM_UnknownBurst(benchmark::State& state) {
    Bytes burst;
    for (int i = 0; i < 10; ++i) {
        const Bytes reply = dispatch_test::Fd(0x0A, static_cast<uint8_t>(0xA0 + i));
        burst.insert(burst.end(), reply.begin(), reply.end());
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 924; ++i) burst.push_back(static_cast<uint8_t>(0x01 + rng() % 0x20));
    RouteRepeatedly(state, burst, 10);
}
BENCHMARK(BM_UnknownBurst);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunInMainWindow(argc, argv, [](ui::test::Driver& driver) {
        driver.OnModal(102, [](ui::Dialog&) {
            for (ui::Dialog* page :
                 std::initializer_list<ui::Dialog*>{&g_SceneTabDlg, &g_CentralTabDlg, &g_VoiceProgDlg, &g_AirConTabDlg,
                                                    &g_StaticSetDlg, &g_DeviceInfoTabDlg, &g_KovraDlg}) {
                if (!page->HasWindow()) page->CreateChild(g_MainDlg, CVelmoraDlg::kTabControl);
            }
            benchmark::RunSpecifiedBenchmarks();
        });
    });
}

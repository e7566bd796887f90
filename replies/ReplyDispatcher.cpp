#include "replies/ReplyDispatcher.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "app/MainWindowState.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "link/BlockRecord.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "link/TransferState.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "voice/CVoiceProg.h"

std::array<uint8_t, kRxBufferSize> g_RxBuffer{};

namespace {

// The size of the datagram the network receiver left in g_RxBuffer and no
// dispatch has routed yet: only its own bytes are routed, never what an
// earlier, longer one left behind it, and only once. 0 once routed.
std::atomic<size_t> g_DatagramSize{0};

framing::ReplyFramer g_LineFraming;

}  // namespace

void replies::PutDatagram(std::span<const uint8_t> datagram) {
    const size_t size = std::min(datagram.size(), g_RxBuffer.size());
    g_RxBuffer.fill(0);
    std::copy_n(datagram.begin(), size, g_RxBuffer.begin());
    g_DatagramSize = size;
}

framing::ReplyFramer& replies::LineFraming() { return g_LineFraming; }

void replies::ForgetCutOffReply() { g_LineFraming.Clear(); }

namespace replies {

namespace {

// --- the routing table ---------------------------------------------------------

enum class Expect : uint8_t {
    OneOf,                 // one of `values`
    ModelOfLastRequest,    // byte [3] of g_RequestFrame
    TypeOfRecordInFlight,  // byte [8] of g_BlockRecord: the record last sent
};

// One byte of a reply and what it must hold. A default row is an unused slot.
struct ByteTest {
    int index = -1;
    Expect expect = Expect::OneOf;
    std::array<uint8_t, 3> values{};
    int count = 0;
};

constexpr ByteTest Is(int index, uint8_t v) { return {index, Expect::OneOf, {v, 0, 0}, 1}; }
constexpr ByteTest IsOneOf(int index, uint8_t a, uint8_t b) { return {index, Expect::OneOf, {a, b, 0}, 2}; }
constexpr ByteTest IsOneOf(int index, uint8_t a, uint8_t b, uint8_t c) { return {index, Expect::OneOf, {a, b, c}, 3}; }
constexpr ByteTest IsModelOfLastRequest(int index) { return {index, Expect::ModelOfLastRequest, {}, 0}; }
constexpr ByteTest IsTypeOfRecordInFlight(int index) { return {index, Expect::TypeOfRecordInFlight, {}, 0}; }

constexpr ByteTest kFd = Is(0, FRAME_REPLY);
constexpr ByteTest Len(uint8_t v) { return Is(1, v); }
constexpr ByteTest Len(uint8_t a, uint8_t b) { return IsOneOf(1, a, b); }
constexpr ByteTest Cmd(uint8_t v) { return Is(2, v); }
constexpr ByteTest Cmd(uint8_t a, uint8_t b) { return IsOneOf(2, a, b); }

using Tests = std::array<ByteTest, 6>;

struct Route {
    std::string_view family;
    Tests when;    // all hold: the row takes the reply
    Tests orStop;  // the row took it but one of these fails: the reply goes no further
    ReplyHandler handler;
};

using framing::kAirconStatusHead;
using framing::kBaudProbeHead;
using framing::kBusMonitorHead;
using framing::kDeviceReplyMark;
using framing::kRecallMark;
using framing::kSceneEchoHead;
using framing::kSceneStatusHead;
constexpr uint8_t kCopyDone = 0x64;
constexpr uint8_t kOldCopyData = 0x90;  // older copy: a data block
constexpr uint8_t kOldCopyStep = 0x93;  // older voice editor: the step written back

// In the controller's order. The families exclude each other by their first
// bytes, so in practice one handler runs; the rows after it are still tested,
// and some of them end a reply that an earlier row handled. A row that takes
// every FD reply of one length and goes on only for its own commands ends
// every other reply of that length, handled above or not: it says so where it
// stands, and a row for a new reply of that length stands above it
// (RoutingTest's EachRowTakesItsReplyAndRunsItsHandler fails for one below
// it). The DMX timing row does the same for its command, whatever the length.
// clang-format off
constexpr Route kRoutes[] = {
    {"connect reply", {kFd, Cmd(CMD_CONNECT), Len(0x08)}, {}, OnConnectReply},
    {"air-conditioner mode search", {kFd, Len(0x0A), Cmd(CMD_MODE_SEARCH), Is(4, 0x55), Is(5, 0xAA)}, {},
     OnModeSearchReply},
    {"device information", {kFd, Len(0x5A), Cmd(CMD_DEVICE_INFO)}, {}, OnDeviceInfoReply},
    {"network device record", {kFd, Cmd(CMD_CONNECT), Len(0x0A)}, {}, OnNetworkDeviceRecord},
    {"scene library step", {kFd, Len(0x40), Cmd(CMD_SCENE_LIB_STEP)}, {}, OnSceneLibraryStepReply},
    {"scene library selection", {kFd, Len(0x40), Cmd(CMD_SCENE_LIB_SELECT)}, {}, OnSceneLibrarySelectReply},
    {"scene library step count", {kFd, Cmd(CMD_SCENE_LIB_STEPS_READ, CMD_SCENE_LIB_STEPS_WRITE)}, {},
     OnSceneLibraryStepCountReply},
    {"voice library step", {kFd, Len(0x40), Cmd(CMD_VOICE_LIB_STEP)}, {}, OnVoiceLibraryStepReply},
    {"voice library selection", {kFd, Len(0x40), Cmd(CMD_VOICE_LIB_SELECT)}, {}, OnVoiceLibrarySelectReply},
    {"voice library step count", {kFd, Cmd(CMD_VOICE_LIB_STEPS_READ, CMD_VOICE_LIB_STEPS_WRITE)}, {},
     OnVoiceLibraryStepCountReply},
    {"library copy done", {kFd, Len(0x08), Cmd(CMD_LIB_COPY)}, {Is(4, kCopyDone)}, OnLibraryCopyDoneReply},
    {"all steps cleared or filled", {kFd, Len(0x0A), Cmd(CMD_LIB_FILL)}, {}, OnLibraryFillReply},
    {"scene record", {kFd, Len(0x5F), Cmd(CMD_SCENE_READ, CMD_SCENE_WRITE)}, {}, OnSceneRecordReply},
    // ends every FD 36 reply of another command
    {"scene effect record", {kFd, Len(0x36)}, {Cmd(CMD_SCENE_EFFECT_READ, CMD_SCENE_EFFECT_WRITE)},
     OnSceneEffectRecordReply},
    // ends every FD 5F reply of another command
    {"program step record", {kFd, Len(0x5F)}, {Cmd(CMD_PROGRAM_STEP_READ, CMD_PROGRAM_STEP_WRITE)},
     OnProgramStepRecordReply},
    {"fixture library", {kFd, Len(0x40), Cmd(CMD_FIXTURE_RECORD)}, {IsOneOf(4, 0x00, 0x01, 0xFF)},
     OnFixtureLibraryReply},
    // ends every FD 23 reply of another command
    {"channel enables", {kFd, Len(0x23)}, {Cmd(CMD_VOICE_LIB_CHANNELS, CMD_VOICE_LIB_CHANNELS_READ)},
     OnChannelEnableReply},
    {"system parameters and speed switch", {kFd, Len(0x14), Cmd(CMD_SYS_PARAMS_READ, CMD_SYS_PARAMS_WRITE)}, {},
     OnSystemParamsReply},
    {"older scene block", {kFd, Len(0x40), Cmd(CMD_OLD_SCENE_BLOCK_READ, CMD_OLD_SCENE_BLOCK_WRITE)}, {},
     OnOldSceneBlockReply},
    {"scene copy", {kFd, Len(0x40), Cmd(CMD_OLD_SCENE_COPY)}, {}, OnOldSceneCopyReply},
    {"scene switch masks", {kFd, Len(0x14), Cmd(CMD_OLD_SCENE_FOLLOWUP_READ, CMD_SCENE_SWITCHES)}, {},
     OnSceneSwitchMasksReply},
    // ends every FD 30 reply of another command
    {"program step follow-up", {kFd, Len(0x30)}, {Cmd(CMD_PROGRAM_FOLLOWUP_READ)}, OnProgramFollowUpReply},
    {"scene status", {Is(0, kSceneStatusHead)}, {Is(framing::kStatusMarkByte, kDeviceReplyMark)}, OnSceneStatusReply},
    {"scene echo", {Is(0, kSceneEchoHead)},
     {Is(framing::kRecallMarkByte, kRecallMark), Is(framing::kEchoStatusByte, kSceneStatusHead)}, OnSceneEchoReply},
    {"older configuration record count", {kFd, Len(0x0A, 0x08), Cmd(CMD_OLD_BACKUP_COUNT), IsModelOfLastRequest(3)},
     {}, OnOldBackupCountReply},
    // ends every FD 48 reply of another command
    {"older configuration record", {kFd, Len(0x48)}, {Cmd(CMD_OLD_BACKUP_READ)}, OnOldBackupRecordReply},
    {"older configuration restore acknowledgement", {kFd, Len(0x0A, 0x08), Cmd(CMD_OLD_RESTORE_WRITE)}, {},
     OnOldRestoreAckReply},
    {"air-conditioner status", {Is(0, kAirconStatusHead)}, {Is(framing::kAirconMarkByte, kDeviceReplyMark)},
     OnAirconStatusReply},
    {"central-control codes", {kFd, Len(0x40), Cmd(CMD_CENTRAL_GROUP)}, {}, OnCentralCodesReply},
    // ends every FD 14 reply of another command
    {"learned code", {kFd, Len(0x14)}, {Cmd(CMD_CODE_LEARN)}, OnLearnedCodeReply},
    {"infrared multi-code", {kFd, Len(0x40), Cmd(CMD_IR_MULTICODE)}, {}, OnIrMultiCodeReply},
    {"infrared codes", {kFd, Len(0x40), Cmd(CMD_IR_CODE_BLOCK)}, {}, OnIrCodesReply},
    {"older scene library page; DMX test page", {kFd, Len(0x40), Cmd(CMD_OLD_SCENE_LIB_SELECT)}, {},
     OnOldSceneLibraryPageReply},
    {"older scene library step; DMX test", {kFd, Len(0x40), Cmd(CMD_OLD_SCENE_LIB_STEP)}, {},
     OnOldSceneLibraryStepReply},
    {"older scene library step count",
     {kFd, Len(0x08), Cmd(CMD_OLD_SCENE_LIB_FOLLOWUP_READ, CMD_OLD_SCENE_LIB_STEPS_WRITE)}, {},
     OnOldSceneLibraryStepCountReply},
    {"older copy done", {kFd, Len(0x08), Cmd(CMD_OLD_LIB_COPY)}, {Is(4, kCopyDone)}, OnOldCopyDoneReply},
    {"older copy", {kFd, Len(0x0A), Cmd(CMD_OLD_LIB_COPY)}, {}, OnOldCopyReply},
    {"older copy data", {kFd, Len(0x40), Cmd(kOldCopyData, CMD_OLD_LIB_COPY)}, {}, OnOldCopyDataReply},
    {"older voice editor copy", {kFd, Len(0x40), Cmd(CMD_OLD_LIB_STEP_ECHO, kOldCopyStep)}, {}, OnOldCopyStepReply},
    {"older clear or fill", {kFd, Len(0x0A), Cmd(CMD_OLD_LIB_FILL, CMD_LEARN_PROGRESS)}, {}, OnOldFillReply},
    {"learning started", {kFd, Len(0x40), Cmd(CMD_LEARN_START)}, {}, OnLearnStartReply},
    {"learning left", {kFd, Len(0x40), Cmd(CMD_LEARN_EXIT)}, {}, OnLearnExitReply},
    // ends every FD 40 reply of another command
    {"older voice library", {kFd, Len(0x40)}, {Cmd(CMD_OLD_VOICE_LIB_SELECT, CMD_OLD_VOICE_LIB_STEP)},
     OnOldVoiceLibraryReply},
    // ends every FD 08 reply of another command
    {"older voice library step count", {kFd, Len(0x08)},
     {Cmd(CMD_OLD_VOICE_LIB_STEPS_READ, CMD_OLD_VOICE_LIB_STEPS_WRITE)}, OnOldVoiceLibraryStepCountReply},
    // ends every FD FE reply of another length
    {"DMX byte and frame interval", {kFd, Cmd(CMD_DMX_TIMING)}, {Len(0x0A)}, OnDmxTimingReply},
    {"baud-rate probe answer", {Is(0, kBaudProbeHead)}, {Is(framing::kBaudProbeMarkByte, framing::kBaudProbeMark)},
     OnBaudProbeReply},
    {"air-conditioner bus monitor", {Is(0, kBusMonitorHead)}, {}, OnAcBusMonitorFrame},
    {"configuration block count", {kFd, Len(0x0A), Cmd(CMD_CONFIG_BACKUP_START)}, {}, OnConfigBlockCountReply},
    {"library block acknowledgement", {kFd, Len(0x0A), Cmd(CMD_LIB_BLOCK_WRITE)}, {}, OnLibraryBlockAckReply},
    {"block record",
     {Is(0, block::kMarker[0]), Is(1, block::kMarker[1]), Is(2, block::kMarker[2]), Is(3, block::kMarker[3]),
      Is(4, block::kMarker[4]), Is(5, block::kMarker[5])},
     {IsOneOf(6, CMD_LIB_BLOCK_READ, CMD_CONFIG_BLOCK_READ)}, OnBlockRecord},
    {"configuration record acknowledgement", {kFd, Len(0x0A), Cmd(CMD_CONFIG_BLOCK_WRITE)},
     {IsTypeOfRecordInFlight(4)}, OnConfigRecordAckReply},
};
// clang-format on

bool Holds(const ByteTest& test, std::span<const uint8_t> reply) {
    if (test.index < 0) return true;
    if (static_cast<size_t>(test.index) >= reply.size()) return false;
    const uint8_t b = reply[static_cast<size_t>(test.index)];
    switch (test.expect) {
        case Expect::OneOf:
            return std::find(test.values.begin(), test.values.begin() + test.count, b) !=
                   test.values.begin() + test.count;
        case Expect::ModelOfLastRequest: {
            const auto lock = LockFrames();
            return b == g_RequestFrame[block::kRequestModel];
        }
        case Expect::TypeOfRecordInFlight: {
            const auto lock = LockFrames();
            return b == g_BlockRecord[block::kTypeByte];
        }
    }
    return false;
}

bool AllHold(const Tests& tests, std::span<const uint8_t> reply) {
    return std::all_of(tests.begin(), tests.end(), [reply](const ByteTest& t) { return Holds(t, reply); });
}

RouteTrace g_RouteTrace;

void RouteReply(std::span<const uint8_t> reply) {
    for (size_t i = 0; i < std::size(kRoutes); ++i) {
        const Route& route = kRoutes[i];
        if (!AllHold(route.when, reply)) continue;
        const bool stopped = !AllHold(route.orStop, reply);
        if (g_RouteTrace) g_RouteTrace(RouteEvent{static_cast<int>(i) + 1, stopped, reply});
        if (stopped || route.handler(reply) == Next::Stop) return;
    }
}

}  // namespace

std::span<const uint8_t> RouteBurst(std::span<const uint8_t> burst) {
    size_t offset = 0;
    while (offset < burst.size()) {
        const std::span<const uint8_t> rest = burst.subspan(offset);
        const framing::Frame frame = framing::FrameAt(rest, true);
        if (frame.framed == framing::Framed::Whole) {
            RouteReply(rest.first(frame.length));
            offset += frame.length;
            continue;
        }
        // Bus traffic of no form: nothing tells where it ends.
        if (rest[0] == kBusMonitorHead) {
            RouteReply(rest);
            return {};
        }
        return frame.framed == framing::Framed::Coming ? rest : std::span<const uint8_t>{};
    }
    return {};
}

void Dispatch() {
    // In network mode the receiver has already put the datagram into the
    // buffer (PutDatagram). A datagram is routed by the first dispatch after
    // it came: the serial watch thread, woken by a byte on the port that
    // network mode leaves unread, finds it routed already.
    if (g_NetworkMode != 0) {
        RouteBurst(std::span<const uint8_t>(g_RxBuffer).first(g_DatagramSize.exchange(0)));
        return;
    }
    g_RxBuffer.fill(0);
    size_t shown = 0;  // bytes of the last reply in the buffer
    framing::ReplyFramer::Reply reply;
    while (g_LineFraming.TakeReply(reply)) {
        const size_t size = std::min(reply.bytes.size(), g_RxBuffer.size());
        std::copy_n(reply.bytes.begin(), size, g_RxBuffer.begin());
        if (shown > size)
            std::fill(g_RxBuffer.begin() + static_cast<std::ptrdiff_t>(size),
                      g_RxBuffer.begin() + static_cast<std::ptrdiff_t>(shown), uint8_t{0});
        shown = size;
        RouteReply(std::span<const uint8_t>(g_RxBuffer).first(size));
    }
}

void SetRouteTrace(RouteTrace trace) { g_RouteTrace = std::move(trace); }

int RouteCount() { return static_cast<int>(std::size(kRoutes)); }

std::string_view RouteFamily(int row) {
    if (row < 1 || row > RouteCount()) return {};
    return kRoutes[row - 1].family;
}

// --- connect reply, device information, network device record --------------------

namespace {

// Bytes 1 to 9 of a device record hold the name and its terminating zero,
// so at most eight name bytes.
constexpr size_t kDeviceNameBytes = kDeviceRecordSize - 2;

}  // namespace

bool SumHoldsOrTell(std::span<const uint8_t> reply, size_t sumByte) {
    if (sumByte < reply.size() && StringControl().ChecksumHolds(reply, sumByte)) return true;
    ui::MessageBox("数据未接收完全，请重新发送！");
    return false;
}

namespace {

// Asks for the system parameters: FA 08 D5 model, bytes 4 to 6 as the last
// request left them.
void RequestSystemParams(uint8_t model, unsigned flags) {
    SendFrame(g_RequestFrame, g_RequestFrame.size(), flags, [model](std::span<uint8_t> frame) {
        WriteCommandHead(frame, g_RequestFrame.size(), CMD_SYS_PARAMS_READ, model);
    });
}

}  // namespace

Next OnConnectReply(std::span<const uint8_t> reply) {
    if (reply.size() < 4) return Next::Continue;
    const uint8_t model = reply[3];

    app::ShowScenePage();
    for (int id : {MainWindowState::kPortList, MainWindowState::kDeviceList, MainWindowState::kNetworkConnectButton})
        app::MainWindow().Item(id).Enable(false);
    g_Connected = 1;
    app::MainWindow().Item(MainWindowState::kSerialConnectButton).SetText("断开");
    // The texts reach their statics when the system-parameter reply moves
    // the members into the controls.
    if (g_NetworkMode == 0) {
        std::string text = app::MainWindow().SerialModelText();
        models::SerialNameInto(model, text);
        app::MainWindow().SetSerialModelText(std::move(text));
    } else {
        std::string text = app::MainWindow().NetworkModelText();
        g_LightFunction.ApplyNetworkModel(model, text);
        app::MainWindow().SetNetworkModelText(std::move(text));
    }
    g_DeviceModel = model;
    g_HasEffectLights = models::HasEffectLights(model) ? 1 : 0;
    g_ReadLibraryOnConnect = 1;
    for (int id :
         {MainWindowState::kLoadLightsRadio, MainWindowState::kLoadAirconRadio, MainWindowState::kLoadAllRadio})
        app::MainWindow().Item(id).Enable(true);
    app::MainWindow().Item(MainWindowState::kNetworkConnectButton).Enable(false);
    app::MainWindow().Item(MainWindowState::kDeviceList).Enable(false);
    app::MainWindow().Item(MainWindowState::kLoadEffectLightsButton).Show(true);
    app::MainWindow().Item(MainWindowState::kBackupEffectLightsButton).Show(true);
    for (int id : {Dialog4::kCheerLabel, Dialog4::kBooLabel, Dialog4::kCheerList, Dialog4::kBooList})
        g_CentralTabDlg.Item(id).Show(true);
    g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enable(true);
    RequestSystemParams(model, SEND_DEFAULT);
    return Next::Continue;
}

Next OnDeviceInfoReply(std::span<const uint8_t> reply) {
    g_DeviceInfoTabDlg.Item(Dialog11::kAllOnTestButton).Enable(true);
    g_DeviceInfoTabDlg.Item(Dialog11::kAllOffTestButton).Enable(true);
    constexpr size_t kText = 6;
    if (reply.size() < kText) return Next::Continue;
    const uint8_t item = reply[4];
    if (item < 1 || item > Dialog11::kInfoLines.size()) return Next::Continue;
    // A length that runs past the reply ends the text at the reply's end; a
    // zero byte ends it earlier, as the controller terminates its texts.
    const auto begin = reinterpret_cast<const char*>(reply.data()) + kText;
    std::string_view text(begin, std::min<size_t>(reply[5], reply.size() - kText));
    text = text.substr(0, text.find('\0'));
    g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[item - 1]).SetText(platform::GbkToUtf8Lossy(text));
    return Next::Continue;
}

Next OnNetworkDeviceRecord(std::span<const uint8_t> reply) {
    if (reply.size() < 4) return Next::Continue;
    // The record belongs to the device chosen in the combo; with none chosen
    // (the combo is empty in serial operation) there is nowhere to keep it.
    const int selection = app::MainWindow().Item(MainWindowState::kDeviceList).CurSel();
    if (selection < 0 || static_cast<size_t>(selection) >= g_DeviceRecords.size()) return Next::Continue;
    const uint8_t model = reply[3];

    std::string text = app::MainWindow().NetworkModelText();
    models::SerialNameInto(model, text);
    app::MainWindow().SetNetworkModelText(text);
    const std::string name = platform::Utf8ToGbk(platform::FitGbk(text, kDeviceNameBytes)).value_or("");
    {
        std::lock_guard lock(g_DeviceRecordsMutex);
        DeviceRecord& record = g_DeviceRecords[static_cast<size_t>(selection)];
        record.fill(0);
        record[0] = model;
        std::copy_n(name.begin(), std::min(name.size(), kDeviceNameBytes), record.begin() + 1);
    }
    app::MainWindow().UpdateData(false);
    RequestSystemParams(model, SEND_NO_CLEAR);
    return Next::Continue;
}

}  // namespace replies

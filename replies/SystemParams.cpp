#include "replies/SystemParams.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "app/MainWindowState.h"
#include "climate/Dialog4.h"
#include "link/BlockRecord.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/BlockTransfer.h"
#include "replies/FixtureLibrary.h"
#include "replies/LegacyTransfer.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "scenes/CSceneProg.h"
#include "settings/CStaticSetDialog.h"

namespace {

// --- the parameter frame ---------------------------------------------------------
constexpr size_t kParamFrameLength = 20;
constexpr size_t kParamSumByte = kParamFrameLength - 1;
constexpr uint8_t kParamFrameLengthByte = 0x14;
constexpr uint8_t kUnchanged = 0xFF;  // the controller keeps a byte that carries it

enum ParamByte : size_t {
    kLengthByte = 1,
    kModelByte = 3,
    kCentralGroupByte = 4,
    kSpeedByte = 5,
    kServiceCallByte = 6,
    kProtocolTypeByte = 7,
    kIrFrequencyByte = 8,
    kLightUpcodeByte = 9,
    kAcUpcodeByte = 10,
    kIrCodeModeByte = 11,
    kShakeIntervalByte = 12,
    kShakeHoldByte = 13,
    kDmxSourceByte = 14,
    kShakeScene1Byte = 15,
    kShakeScene2Byte = 16,
    kExitTimeByte = 17,
    kSpareByte = 18,
};

struct SpeedRate {
    uint8_t code;
    unsigned rate;
};
constexpr SpeedRate kSpeedRates[] = {
    {SPEED_CODE_4800, 4800},   {SPEED_CODE_9600, 9600},   {SPEED_CODE_14400, 14400}, {SPEED_CODE_19200, 19200},
    {SPEED_CODE_38400, 38400}, {SPEED_CODE_56000, 56000}, {SPEED_CODE_LOW, 38400},   {SPEED_CODE_HIGH, 115200},
};

// Rows of the baud-rate list of the settings page.
constexpr int kBaudRow4800 = CStaticSetDialog::kBaud4800;
constexpr int kBaudRow9600 = CStaticSetDialog::kBaud9600;

// --- controls the reply writes ---------------------------------------------------
// Scene programming dialog: "摇麦触发间隔(秒)".
constexpr int kShakeIntervalList = CSceneProg::kShakeIntervalCombo;

constexpr uint32_t kAfter4800SwitchMs = 100;
constexpr uint32_t kBeforeOldPageSelectMs = 100;

// The port would not take the rate the controller has just moved to: the
// two no longer hear each other, so nothing more is sent at the old rate.
constexpr std::string_view kRateRefusedText = "串口波特率设置失败！";

// Byte 6 of the older library editors' page select.
constexpr uint8_t kOldPageSelectByte6 = 0x01;

// One byte a sender writes: its index and value.
using ParamSet = std::pair<size_t, uint8_t>;

bool InRange(int value, int lo, int hi) { return value >= lo && value <= hi; }

uint8_t NormalSpeedCode(int baudRow) { return baudRow == kBaudRow9600 ? SPEED_CODE_9600 : SPEED_CODE_4800; }

// The speed the controller runs at as far as the tool knows: the code of its
// last good parameter reply, or the normal speed once the tool sent the
// return to it or set the port to it (the controller's answer to the return
// may never arrive, and the port no longer hears the transfer speed); 0
// before any. Read and written under the frame lock. Byte 5 of the buffer
// cannot tell it: the speed radios of the main window leave the transfer
// speed for the next transfer there.
uint8_t lastReportedSpeed = 0;

// A parameter write: FA, D0, the sender's own bytes, the sum; 20 bytes and
// the transmit clear. Every byte not named goes out as last reported, byte 5
// too: it carries lastReportedSpeed (before any, the normal speed the port
// was opened at), never the transfer speed the speed radios left in the
// buffer, so that a page's write does not move the controller off the port's
// rate. The speed frames name byte 5 themselves.
int SendParams(std::span<const ParamSet> bytes) {
    const uint8_t normal = NormalSpeedCode(g_StaticSetDlg.m_BaudIndex);
    return SendFrame(g_SystemParamFrame, kParamFrameLength, SEND_DEFAULT, [bytes, normal](std::span<uint8_t> f) {
        WriteCommandHead(f, kHeadAsHeld, CMD_SYS_PARAMS_WRITE, kHeadAsHeld);
        f[kSpeedByte] = lastReportedSpeed != 0 ? lastReportedSpeed : normal;
        for (const auto& [index, value] : bytes) f[index] = value;
    });
}
int SendParams(std::initializer_list<ParamSet> bytes) { return SendParams(std::span(bytes.begin(), bytes.size())); }

// The settings page's baud choice, in its member and in its list.
void ShowBaudRow(int row) {
    g_StaticSetDlg.m_BaudIndex = row;
    g_StaticSetDlg.Item(CStaticSetDialog::kBaudRateList).SetCurSel(row);
}

// False, with the user told, when the port refused the rate.
bool SetPortRate(unsigned rate) {
    if (g_ComLink.SetBaudRate(rate) == 1) return true;
    ui::MessageBox(kRateRefusedText);
    return false;
}

// --- the frames a speed reply sends next --------------------------------------------

// The request a configuration backup prepared (its first count request),
// with a new sum.
void SendPreparedRequest() { SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_DEFAULT); }

// The record the transfer prepared, with the model and a new sum.
void SendPreparedRecord() {
    const uint8_t model = g_DeviceModel;
    SendFrame(g_BlockRecord, BLOCK_RECORD_SIZE, SEND_NO_CHECKSUM, [model](std::span<uint8_t> f) {
        f[block::kModelByte] = model;
        StringControl().AppendChecksum(f, static_cast<int>(block::kSumByte));
    });
}

// The first record of a configuration load: from now on the watch thread
// resends it until the controller acknowledges. A file of the older 72-byte
// records has none to send at a block-transfer speed.
void SendFirstLoadRecord() {
    if (legacy::LooksLikeOlderBackup(g_TransferFile)) {
        legacy::RefuseBlockTransferSpeed();
        return;
    }
    g_LoadRecordTick = platform::TickStamp::At(platform::TickCount());
    g_LoadActive = 1;
    SendPreparedRecord();
}

// A configuration backup's first request is repeated like every later one
// when the controller's answer is lost. The library editors' backups send
// the request they keep (transfer::SendLibraryRequest) and repeat none.
void SendFirstBackupRequest() {
    SendPreparedRequest();
    g_BackupRequestTick = platform::TickStamp::At(platform::TickCount());
}

void StartOlderLoad() { legacy::StartLoad(); }

bool BackupWaits() { return g_PendingRequest == PENDING_BACKUP; }
bool LoadWaits() { return g_PendingRequest == PENDING_LOAD; }
bool OldEditorBackupWaits() { return g_OldSceneBackupActive == 1 || g_OldVoiceBackupActive == 1; }
bool OldEditorLoadWaits() { return g_OldSceneLoadActive == 1 || g_OldVoiceLoadActive == 1; }
bool IsLibrarySource(int source) { return source == 1 || source == 2; }
bool LibraryBackupWaits() { return IsLibrarySource(g_LibraryBackupSource); }
bool LibraryLoadWaits() { return IsLibrarySource(g_LibraryLoadSource); }

struct Continuation {
    bool (*waits)();
    void (*send)();
};

// The older transfer speeds carry on a configuration backup or load in the
// older 72-byte form; the load's records come from the file itself.
constexpr Continuation kOlderTransferContinuations[] = {
    {BackupWaits, SendFirstBackupRequest},
    {LoadWaits, StartOlderLoad},
};

// The transfer speeds: each line is tested on its own, in this order.
constexpr Continuation kBlockTransferContinuations[] = {
    {BackupWaits, SendFirstBackupRequest},
    {LoadWaits, SendFirstLoadRecord},
    {OldEditorBackupWaits, transfer::SendLibraryRequest},
    {OldEditorLoadWaits, SendPreparedRecord},
    {LibraryBackupWaits, transfer::SendLibraryRequest},
    {LibraryLoadWaits, SendPreparedRecord},
};

void Continue(std::span<const Continuation> lines) {
    for (const Continuation& line : lines) {
        if (line.waits()) line.send();
    }
}

// The port did not follow the controller: a transfer waiting for this
// speed can never run, so it ends here instead of holding its file open.
void AbandonWaitingTransfer(std::span<const Continuation> lines) {
    if (std::any_of(lines.begin(), lines.end(), [](const Continuation& line) { return line.waits(); }))
        transfer::Abandon();
}

// --- the connect follow-up ---------------------------------------------------------

// An older library editor's load ended with the return to the normal speed:
// the editor's page is selected again.
void SelectOldEditorPage() {
    const bool sceneEditor = g_OldSceneLoadActive == 1;
    for (std::atomic<int>* flag :
         {&g_OldSceneBackupActive, &g_OldSceneLoadActive, &g_OldVoiceBackupActive, &g_OldVoiceLoadActive})
        *flag = 0;
    platform::Sleep(kBeforeOldPageSelectMs);
    const uint8_t model = g_DeviceModel;
    const uint8_t command = sceneEditor ? CMD_OLD_SCENE_LIB_SELECT : CMD_OLD_VOICE_LIB_SELECT;
    SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, g_RequestFrame.size(), command, model);
        f[4] = g_LightStepFrame[4];
        f[5] = g_LightStepFrame[5];
        f[6] = kOldPageSelectByte6;
    });
}

void ConnectFollowUp() {
    if (OldEditorLoadWaits()) SelectOldEditorPage();
    if (g_ReadLibraryOnConnect == 1) fixtures::StartLibraryRead();
}

// --- the parts of the reply --------------------------------------------------------

void ShowCentralControl(std::span<const uint8_t> reply) {
    g_CentralTabDlg.Item(Dialog4::kCommandList).SetCurSel(reply[kCentralGroupByte]);
    g_LightFunction.ShowServiceCallMode(reply[kServiceCallByte]);
    g_LightFunction.ShowIrFrequency(reply[kIrFrequencyByte]);
    g_LightFunction.ShowLightUpcodeMask(reply[kLightUpcodeByte]);
    g_LightFunction.ShowAcUpcodeMask(reply[kAcUpcodeByte]);
    const bool multiCode = reply[kIrCodeModeByte] != 0;
    g_CentralTabDlg.Item(Dialog4::kSingleCodeRadio).SetCheck(multiCode ? 0 : 1);
    g_CentralTabDlg.Item(Dialog4::kMultiCodeRadio).SetCheck(multiCode ? 1 : 0);
}

void ShowShakeMicAndDmxSource(std::span<const uint8_t> reply) {
    g_ShakeMicInterval = reply[kShakeIntervalByte];
    g_SceneProgDlg.Item(kShakeIntervalList).SetCurSel(reply[kShakeIntervalByte]);
    g_ShakeMicHold = reply[kShakeHoldByte];
    g_DmxSource = reply[kDmxSourceByte];
}

// The controller has moved to its normal speed (after a connect, the
// settings page's choice, or the end of a transfer).
void SwitchToNormalSpeed(uint8_t code) {
    const int row = code == SPEED_CODE_9600 ? kBaudRow9600 : kBaudRow4800;
    ShowBaudRow(row);
    const bool taken = SetPortRate(params::BaudRateOfSpeedCode(code));
    app::MainWindow().UpdateData(false);
    if (!taken) return;
    // A controller that has just dropped to 4800 baud needs a moment
    // before it listens again.
    if (code == SPEED_CODE_4800) platform::Sleep(kAfter4800SwitchMs);
    ConnectFollowUp();
}

void SwitchToTransferSpeed(uint8_t code, std::span<const Continuation> lines) {
    transfer::StampControllerHeard();
    if (!SetPortRate(params::BaudRateOfSpeedCode(code))) {
        AbandonWaitingTransfer(lines);
        return;
    }
    Continue(lines);
}

void SwitchSpeed(uint8_t code) {
    switch (code) {
        case SPEED_CODE_4800:
        case SPEED_CODE_9600:
            SwitchToNormalSpeed(code);
            break;
        case SPEED_CODE_14400:
        case SPEED_CODE_19200:
        case SPEED_CODE_38400:
        case SPEED_CODE_56000:
            SwitchToTransferSpeed(code, kOlderTransferContinuations);
            break;
        case SPEED_CODE_LOW:
        case SPEED_CODE_HIGH:
            SwitchToTransferSpeed(code, kBlockTransferContinuations);
            break;
        default:
            break;
    }
}

// Types 1 to 3 are rows 0 to 2 of the protocol list; any other byte names
// no type and leaves the list as it is.
void ShowProtocolType(uint8_t type) {
    constexpr int kTypes = 3;
    if (!InRange(type, 1, kTypes)) return;
    const int row = type - 1;
    g_StaticSetDlg.m_ProtocolIndex = row;
    g_StaticSetDlg.Item(CStaticSetDialog::kProtocolTypeList).SetCurSel(row);
}

}  // namespace

namespace params {

void ContinueAtBlockTransferSpeed() { Continue(kBlockTransferContinuations); }
void ContinueAtOlderTransferSpeed() { Continue(kOlderTransferContinuations); }

unsigned BaudRateOfSpeedCode(uint8_t code) {
    for (const SpeedRate& s : kSpeedRates) {
        if (s.code == code) return s.rate;
    }
    return 0;
}

int SendReturnSpeed(ReturnSpeedFrame how) {
    const uint8_t model = g_DeviceModel;
    const uint8_t code = NormalSpeedCode(g_StaticSetDlg.m_BaudIndex);
    return SendFrame(
        g_SystemParamFrame, kParamFrameLength, how.purge ? SEND_DEFAULT : SEND_NO_CLEAR, [&](std::span<uint8_t> f) {
            WriteCommandHead(f, how.length ? std::optional<size_t>(kParamFrameLengthByte) : kHeadAsHeld,
                             CMD_SYS_PARAMS_WRITE, how.model ? std::optional<uint8_t>(model) : kHeadAsHeld);
            f[kSpeedByte] = code;
            lastReportedSpeed = code;
        });
}

int SetPortToNormalSpeed() {
    const int row = g_StaticSetDlg.m_BaudIndex == kBaudRow9600 ? kBaudRow9600 : kBaudRow4800;
    const uint8_t code = NormalSpeedCode(row);
    {
        const auto lock = LockFrames();
        lastReportedSpeed = code;
    }
    const int taken = g_ComLink.SetBaudRate(BaudRateOfSpeedCode(code));
    ShowBaudRow(row);
    app::MainWindow().UpdateData(false);
    return taken;
}

int SendSpeedRequest(bool high, bool length, bool model) {
    std::array<ParamSet, 3> bytes{};
    size_t count = 0;
    bytes[count++] = {kSpeedByte, high ? SPEED_CODE_HIGH : SPEED_CODE_LOW};
    if (length) bytes[count++] = {kLengthByte, kParamFrameLengthByte};
    if (model) bytes[count++] = {kModelByte, g_DeviceModel.load()};
    transfer::StampControllerHeard();
    return SendParams(std::span<const ParamSet>(bytes).first(count));
}

void KeepTransferSpeedCode(uint8_t code) {
    const auto lock = LockFrames();
    g_SystemParamFrame[kSpeedByte] = code;
}

int SendParamsRead() {
    // The command byte alone: FA, the length and the model stay as the last request left them.
    return SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_NO_CLEAR,
                     [](std::span<uint8_t> f) { f[2] = CMD_SYS_PARAMS_READ; });
}

int SendServiceCallMode(int mode) {
    if (!InRange(mode, 0, 1)) return 0;
    return SendParams({{kServiceCallByte, static_cast<uint8_t>(mode)}});
}

int SendIrFrequency(int frequency) {
    constexpr int kHighestFrequency = 16;
    if (!InRange(frequency, 0, kHighestFrequency)) return 0;
    return SendParams({{kIrFrequencyByte, static_cast<uint8_t>(frequency)}});
}

int SendLightUpcodeMask(int mask) {
    if (!InRange(mask, 0, 1)) return 0;
    return SendParams({{kLightUpcodeByte, static_cast<uint8_t>(mask)}});
}

int SendAcUpcodeMask(int mask) {
    if (!InRange(mask, 0, 1)) return 0;
    return SendParams({{kAcUpcodeByte, static_cast<uint8_t>(mask)}});
}

int SendIrCodeMode(int multiCode) {
    if (!InRange(multiCode, 0, 1)) return 0;
    return SendParams({{kIrCodeModeByte, static_cast<uint8_t>(multiCode)}});
}

void ForgetReportedSpeed() {
    const auto lock = LockFrames();
    lastReportedSpeed = 0;
}

int SendProtocolType(int row) {
    constexpr int kLastRow = 2;
    if (!InRange(row, 0, kLastRow)) return 0;
    return SendParams({{kProtocolTypeByte, static_cast<uint8_t>(row + 1)},
                       {kShakeScene1Byte, kUnchanged},
                       {kShakeScene2Byte, kUnchanged},
                       {kExitTimeByte, kUnchanged}});
}

int SendNormalSpeed(int baudRow) {
    if (!InRange(baudRow, kBaudRow4800, kBaudRow9600)) return 0;
    return SendParams({{kSpeedByte, NormalSpeedCode(baudRow)},
                       {kShakeScene1Byte, kUnchanged},
                       {kShakeScene2Byte, kUnchanged},
                       {kExitTimeByte, kUnchanged}});
}

int SendDmxSource(int row) {
    if (!InRange(row, 0, 1)) return 0;
    return SendParams({{kDmxSourceByte, static_cast<uint8_t>(row)},
                       {kShakeScene1Byte, kUnchanged},
                       {kShakeScene2Byte, kUnchanged},
                       {kExitTimeByte, kUnchanged},
                       {kSpareByte, kUnchanged}});
}

int SendShakeSceneModes(int dmxSourceRow, int scene1ModeRow, int scene2ModeRow, int exitTimeRow) {
    constexpr int kLongestExitTime = 60;
    if (!InRange(dmxSourceRow, 0, 1) || !InRange(scene1ModeRow, 0, 1) || !InRange(scene2ModeRow, 0, 1) ||
        !InRange(exitTimeRow, 0, kLongestExitTime))
        return 0;
    return SendParams({{kDmxSourceByte, static_cast<uint8_t>(dmxSourceRow)},
                       {kShakeScene1Byte, static_cast<uint8_t>(scene1ModeRow)},
                       {kShakeScene2Byte, static_cast<uint8_t>(scene2ModeRow)},
                       {kExitTimeByte, static_cast<uint8_t>(exitTimeRow)},
                       {kSpareByte, kUnchanged}});
}

int SendShakeMic(int interval, ShakeMicHold hold) {
    constexpr int kLongestInterval = 60;
    if (!InRange(interval, 0, kLongestInterval)) return 0;
    if (hold != ShakeMicHold::Off && hold != ShakeMicHold::On && hold != ShakeMicHold::Unchanged) return 0;
    return SendParams({{kLengthByte, kParamFrameLengthByte},
                       {kModelByte, g_DeviceModel.load()},
                       {kShakeIntervalByte, static_cast<uint8_t>(interval)},
                       {kShakeHoldByte, static_cast<uint8_t>(hold)},
                       {kDmxSourceByte, kUnchanged},
                       {kShakeScene1Byte, kUnchanged},
                       {kShakeScene2Byte, kUnchanged},
                       {kExitTimeByte, kUnchanged},
                       {kSpareByte, kUnchanged}});
}

}  // namespace params

namespace replies {

Next OnSystemParamsReply(std::span<const uint8_t> reply) {
    if (reply.size() < kParamFrameLength) return Next::Continue;
    reply = reply.first(kParamFrameLength);
    if (!SumHoldsOrTell(reply, kParamSumByte)) return Next::Continue;
    ShowCentralControl(reply);
    ShowShakeMicAndDmxSource(reply);
    SwitchSpeed(reply[kSpeedByte]);
    ShowProtocolType(reply[kProtocolTypeByte]);
    // The senders write only their own bytes over the controller's last
    // report, so the whole reply is kept, its head and command included.
    const auto lock = LockFrames();
    std::copy(reply.begin(), reply.end(), g_SystemParamFrame.begin());
    lastReportedSpeed = reply[kSpeedByte];
    return Next::Continue;
}

Next OnDmxTimingReply(std::span<const uint8_t> reply) {
    constexpr size_t kTimingReplyLength = 10;
    constexpr size_t kByteIntervalByte = 4;
    constexpr size_t kFrameIntervalByte = 6;
    if (reply.size() < kTimingReplyLength) return Next::Continue;
    g_StaticSetDlg.Item(CStaticSetDialog::kByteIntervalList).SetCurSel(reply[kByteIntervalByte]);
    g_StaticSetDlg.Item(CStaticSetDialog::kFrameIntervalList).SetCurSel(reply[kFrameIntervalByte]);
    const uint8_t model = g_DeviceModel;
    SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_NO_CLEAR, [model](std::span<uint8_t> f) {
        WriteCommandHead(f, g_RequestFrame.size(), CMD_SYS_PARAMS_READ, model);
    });
    return Next::Continue;
}

}  // namespace replies

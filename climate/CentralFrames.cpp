/*
 * Builds the central-control frames in shared buffers and sends them. Each sender with a command,
 * key, row or switch argument checks it first and returns 0 without touching a buffer if it is
 * refused; then it passes SendFrame a fill that writes the bytes under the frame lock. The buffers
 * keep their content between sends, so bytes a fill leaves alone go out as they were. The key
 * senders depend on this too: they take the model byte from the last request in g_RequestFrame,
 * while the command senders use g_DeviceModel.
 */
#include "climate/CentralFrames.h"

#include <algorithm>
#include <optional>

#include "link/Protocol.h"
#include "link/StringControl.h"

namespace central {
namespace {

constexpr size_t kCountByte = 6;  // write: the count; erase: the tag
constexpr size_t kCodesByte = 7;
constexpr size_t kTableRowBytes = 12;  // bytes 7 to 18 of a code-table frame

constexpr uint8_t kTestCommand = 0xE1;
constexpr uint8_t kTestEnd = 0xFF;

// Byte 6 of the switch frame: its two switches.
constexpr uint8_t kSwitchCount = 2;

// A switch byte: 0 off, 1 on, or whatever else the controller reported.
bool IsSwitch(int value) { return value >= 0 && value <= 0xFF; }

// The rows a page writes and erases: wall panels 2 to 4 are shown only.
bool IsEditedRow(uint8_t row) {
    return row == CODE_ROW_IR || row == CODE_ROW_WALL_PANEL_1 || row == CODE_ROW_SERIAL_UPLINK ||
           row == CODE_ROW_SERIAL_DOWNLINK;
}

// An 8-byte request: the head with `model`, target and row; byte 6 as the
// last request left it.
int SendRequest(uint8_t command, uint8_t model, uint8_t target, std::optional<uint8_t> row) {
    return SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_DEFAULT, [=](std::span<uint8_t> f) {
        WriteCommandHead(f, g_RequestFrame.size(), command, model);
        f[kTargetByte] = target;
        // Without a row, as in RequestCodes, byte 5 keeps the value of the previous request.
        if (row) f[kRowByte] = *row;
    });
}

// A code-table frame: head, target, row and what `fill` writes from byte 6.
// `model` gives the model byte under the frame lock.
int SendTable(uint8_t (*model)(), uint8_t target, uint8_t row, const FrameFill& fill) {
    // The fill refers to this call's arguments instead of copying them, so it must have run by the
    // time SendFrame returns.
    return SendFrame(g_CodeTableFrame, g_CodeTableFrame.size(), SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, g_CodeTableFrame.size(), CMD_CODE_TABLE, model());
        f[kTargetByte] = target;
        f[kRowByte] = row;
        fill(f);
    });
}

void WriteCodes(std::span<uint8_t> f, std::span<const uint8_t> codes) {
    // The count is the number of codes given, not what the row can hold. Three codes make byte 6
    // equal to 3 and fill bytes 7 to 9, while bytes 10 to 18 keep their old content. No codes at
    // all still make a frame, with count 0.
    f[kCountByte] = static_cast<uint8_t>(codes.size());
    std::copy(codes.begin(), codes.end(), f.begin() + kCodesByte);
}

void WriteErase(std::span<uint8_t> f, uint8_t row) {
    // The infrared row 5 gives 0xC0 + 5 = 0xC5.
    f[kCountByte] = static_cast<uint8_t>(CODE_ERASE_TAG + row);
    // Clears the full twelve bytes whatever the row holds, so no code of an earlier write travels
    // with an erase.
    std::fill_n(f.begin() + kCodesByte, kTableRowBytes, uint8_t{0});
}

uint8_t ConnectedModel() { return g_DeviceModel; }
// Called under the frame lock, inside a fill.
uint8_t ModelOfLastRequest() { return g_RequestFrame[3]; }

}  // namespace

// SendCodeWrite uses this as the upper limit for the number of codes it accepts.
size_t CodesOfRow(uint8_t row) {
    switch (row) {
        case CODE_ROW_WALL_PANEL_1:
        case CODE_ROW_WALL_PANEL_2:
        case CODE_ROW_WALL_PANEL_3:
        case CODE_ROW_WALL_PANEL_4:
            return 5;
        case CODE_ROW_IR:
            return kIrCodeBytes;
        case CODE_ROW_SERIAL_UPLINK:
        case CODE_ROW_SERIAL_DOWNLINK:
            return 12;
        default:
            return 0;
    }
}

uint8_t CodeByteOfBox(std::string_view text) {
    // Starting from 0 gives the byte a defined value even if the parser writes nothing.
    uint8_t byte = 0;
    g_StringControl.ParseHexBytes(std::span<uint8_t>(&byte, 1), text);
    return byte;
}

std::vector<uint8_t> CodesOfBoxes(std::span<const std::string> texts) {
    std::vector<uint8_t> codes;
    for (const std::string& text : texts) {
        // A gap ends the code, because the frame has only a count and no positions: boxes "A1",
        // "", "C3" give the single byte A1.
        if (text.empty()) break;
        codes.push_back(CodeByteOfBox(text));
    }
    return codes;
}

int RequestCodes(int command) {
    if (!IsCommand(command)) return 0;
    return SendRequest(CMD_CENTRAL_GROUP, g_DeviceModel, static_cast<uint8_t>(command), std::nullopt);
}

int SendLearn(int command, uint8_t row) {
    if (!IsCommand(command)) return 0;
    // The serial rows can be written and erased but not learned, so they are refused here.
    if (row != CODE_ROW_IR && row != CODE_ROW_WALL_PANEL_1 && row != CODE_ROW_LEAVE_LEARNING) return 0;
    return SendRequest(CMD_CODE_LEARN, g_DeviceModel, static_cast<uint8_t>(command), row);
}

int SendCodeWrite(int command, uint8_t row, std::span<const uint8_t> codes) {
    // Five codes for the infrared row are refused, as it holds four; five for wall panel 1 pass.
    if (!IsCommand(command) || !IsEditedRow(row) || codes.size() > CodesOfRow(row)) return 0;
    // The fill copies the span, not the bytes, so the caller's codes must stay alive until the
    // frame is written.
    return SendTable(ConnectedModel, static_cast<uint8_t>(command), row,
                     [codes](std::span<uint8_t> f) { WriteCodes(f, codes); });
}

int SendCodeErase(int command, uint8_t row) {
    if (!IsCommand(command) || !IsEditedRow(row)) return 0;
    return SendTable(ConnectedModel, static_cast<uint8_t>(command), row,
                     [row](std::span<uint8_t> f) { WriteErase(f, row); });
}

int SendCheerBoo(int command, int cheer, int boo) {
    // A reported byte such as 7 passes and goes out unchanged. -1 and 256 are refused, since the
    // cast to a byte would turn them into 255 and 0.
    if (!IsCommand(command) || !IsSwitch(cheer) || !IsSwitch(boo)) return 0;
    return SendTable(ConnectedModel, static_cast<uint8_t>(command), CODE_ROW_CHEER_BOO, [=](std::span<uint8_t> f) {
        f[kCountByte] = kSwitchCount;
        f[kCodesByte] = static_cast<uint8_t>(cheer);
        f[kCodesByte + 1] = static_cast<uint8_t>(boo);
    });
}

int SendCommandTest(int command) {
    if (!IsCommand(command)) return 0;
    return SendFrame(g_CentralTestFrame, g_CentralTestFrame.size(), SEND_NO_CHECKSUM | SEND_NO_CLEAR,
                     [command](std::span<uint8_t> f) {
                         f[0] = FRAME_CENTRAL_TEST;
                         f[1] = static_cast<uint8_t>(g_CentralTestFrame.size());
                         f[2] = kTestCommand;
                         f[3] = static_cast<uint8_t>(command);
                         f[4] = kTestEnd;
                     });
}

int SendKeyLearn(int key) {
    if (!IsKey(key)) return 0;
    return SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_DEFAULT, [key](std::span<uint8_t> f) {
        // The model is read from byte 3 before WriteCommandHead rewrites the same buffer, so a
        // learn request passes on the model it found.
        WriteCommandHead(f, g_RequestFrame.size(), CMD_CODE_LEARN, ModelOfLastRequest());
        f[kTargetByte] = static_cast<uint8_t>(key);
        f[kRowByte] = CODE_ROW_IR;
    });
}

int SendKeyWrite(int key, std::span<const uint8_t> codes) {
    if (!IsKey(key) || codes.size() > kIrCodeBytes) return 0;
    return SendTable(ModelOfLastRequest, static_cast<uint8_t>(key), CODE_ROW_IR,
                     [codes](std::span<uint8_t> f) { WriteCodes(f, codes); });
}

int SendKeyErase(int key) {
    if (!IsKey(key)) return 0;
    return SendTable(ModelOfLastRequest, static_cast<uint8_t>(key), CODE_ROW_IR,
                     [](std::span<uint8_t> f) { WriteErase(f, CODE_ROW_IR); });
}

int SendKeyTable(const KeyTable& codes) {
    return SendFrame(g_IrCodeBlockFrame, g_IrCodeBlockFrame.size(), SEND_DEFAULT, [&codes](std::span<uint8_t> f) {
        const uint8_t model = ModelOfLastRequest();
        // Must come before the head and the codes, which it would otherwise wipe. It leaves zeros
        // in byte 4 and, as the codes end at 6 + 44 = 50, in bytes 50 to 62 before the sum.
        std::fill(f.begin(), f.end(), uint8_t{0});
        WriteCommandHead(f, g_IrCodeBlockFrame.size(), CMD_IR_CODE_BLOCK, model);
        f[kRowByte] = CODE_ROW_IR;
        // Key 0xF3 is k = 2, so its four codes start at byte 6 + 8 = 14.
        std::copy(codes.begin(), codes.end(), f.begin() + kKeyTableByte);
    });
}

}  // namespace central

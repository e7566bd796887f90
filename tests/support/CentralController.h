// The central-control box of a controller on a fake line: the code table of
// the 202 commands and the 11 amplifier keys. It answers a command read with
// FD 40 D3 (corrupted, or not at all, for a command the test names), keeps
// the code-table writes, erases and switches without answering, answers a
// key-table write with FD 40 D7, and records the command tests (EA 05 E1).
// A learn request is kept until the test presses the remote control, which
// sends the learned code as FD 14 D4; the test can also send a key's
// FD 40 D3 and the key table's FD 40 D6 unasked.
//
// It adds its own rules to the line, beside those of fake::Controller.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/FakeController.h"

namespace fake {

inline constexpr int kCentralCommands = 202;
inline constexpr int kAmplifierKeys = 11;
inline constexpr uint8_t kFirstAmplifierKey = 0xF1;

// A row of a count and codes, as the controller keeps and reports it; a
// count outside 1 to N reports an empty row.
template <size_t N>
struct CountedCodes {
    uint8_t count = 0;
    std::array<uint8_t, N> codes{};
    bool operator==(const CountedCodes&) const = default;
};

struct CentralEntry {
    std::array<uint8_t, 4> ir{0xFF, 0xFF, 0xFF, 0xFF};
    std::array<CountedCodes<5>, 4> wallPanels{};
    CountedCodes<12> uplink{};
    CountedCodes<12> downlink{};
    uint8_t cheer = 0;
    uint8_t boo = 0;
    bool operator==(const CentralEntry&) const = default;
};

using KeyCode = std::array<uint8_t, 4>;

class CentralController {
public:
    struct Setup {
        uint8_t model = 0xB3;
        // Commands whose entry is not empty.
        std::map<int, CentralEntry> entries{};
        // Key k is 0xF1 + k; all empty (FF FF FF FF) unless set.
        std::array<KeyCode, kAmplifierKeys> keys = EmptyKeys();
        // What the remote control gives when the test presses it: an
        // infrared (or key) code, and a wall-panel code of `count` bytes.
        KeyCode learnedIr{0xA1, 0xB2, 0xC3, 0xD4};
        CountedCodes<5> learnedPanel{3, {0x11, 0x22, 0x33, 0x44, 0x55}};
    };
    static std::array<KeyCode, kAmplifierKeys> EmptyKeys();

    CentralController(FakeController& line, Setup setup);
    CentralController(const CentralController&) = delete;
    CentralController& operator=(const CentralController&) = delete;

    // FD 40 D3 of a command or a key, with a good sum.
    std::vector<uint8_t> CodesReply(int target) const;
    CentralEntry Entry(int command) const;
    KeyCode Key(int key) const;

    // The next `times` reads of `command` get their reply with a bad sum,
    // or no reply at all.
    void CorruptRead(int command, int times = 1);
    void DropRead(int command, int times = 1);
    int ReadsOf(int command) const;

    // The learn request last heard (target, row), until the remote is pressed.
    std::optional<std::pair<int, int>> Learning() const;
    // Sends FD 14 D4 of the code the remote gives for the learn under way;
    // false when none is.
    bool PressRemote();
    int LeaveLearningRequests() const;

    // Commands tested by EA 05 E1, in order.
    std::vector<int> Tests() const;

    // Unasked: a key's FD 40 D3, the key table's FD 40 D6.
    void SendKeyCodes(int key);
    void SendKeyTable();

    struct State;

private:
    FakeController& line_;
    std::shared_ptr<State> state_;
};

}  // namespace fake

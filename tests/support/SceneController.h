// The scene side of a controller on a fake line: scenes 0 to 36, each kept
// as its scene record and its scene effect record, read (0x31, 0x33) and
// written (0x32, 0x34, echoed when asked), and a room whose scene and level
// the recall and brightness frames of test mode change, reported with the
// scene status (FC code 00 00 B9 level) or the recall's 33-byte echo.
// The copy FA 14 C0 writes the source's two records over the target's
// (source [4], target [9]), unanswered; the library selections 0x22, the
// gradient tests 0xED and the restarts 0xD9 are counted, unanswered.
// Each scene also keeps the older editor's block (64 bytes: read 0xC1,
// written 0xC2 and echoed) and switch masks (20 bytes: read 0xCA, written
// 0xC8 and echoed); the older copy FA 08 C4 is answered with the source's
// block as FD 40 C4.
// Attaches its rules to a line beside the Controller of the same model.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/FakeController.h"

namespace fake {

inline constexpr size_t kSceneRecordSize = 95;
inline constexpr size_t kEffectRecordSize = 54;
inline constexpr int kScenes = 37;
inline constexpr size_t kOldBlockSize = 64;
inline constexpr size_t kSwitchesSize = 20;

using SceneRecordBytes = std::array<uint8_t, kSceneRecordSize>;
using EffectRecordBytes = std::array<uint8_t, kEffectRecordSize>;
using OldBlockBytes = std::array<uint8_t, kOldBlockSize>;
using SwitchesBytes = std::array<uint8_t, kSwitchesSize>;

// FD 5F cmd model scene ... sum, from a record's data bytes [5..93].
std::vector<uint8_t> SceneRecordReply(uint8_t cmd, uint8_t model, const SceneRecordBytes& record);
std::vector<uint8_t> EffectRecordReply(uint8_t cmd, uint8_t model, const EffectRecordBytes& record);

class SceneController {
public:
    struct Setup {
        uint8_t model = 0xB3;
        int roomLevel = 50;  // 0 to 100
        int levelStep = 10;  // one brightness frame
        bool echoWrites = true;
        bool echoRecalls = false;  // the 33-byte echo instead of the status
    };
    SceneController(FakeController& line, Setup setup);
    ~SceneController();
    SceneController(const SceneController&) = delete;
    SceneController& operator=(const SceneController&) = delete;

    // Scene n's records as it keeps them (bytes [0..3] and the sum as it
    // would send them). Scenes 25 and 26 hold the dimming flags (10, 11,
    // 10, 11) and the lower and upper limits (10, 20, 30, 40 and 90, 80,
    // 70, 60) of lamp slots 1 to 4; every scene's bytes differ from every
    // other's.
    SceneRecordBytes Record(int scene) const;
    EffectRecordBytes Effect(int scene) const;
    // Scene n's older block and switch masks, as it would send them with
    // `cmd` (FD, length, cmd, model, n, the data, the sum). Every block starts
    // with all lamps and channels "关" at level 0, both modes "固定" and the
    // global brightness at 100; the masks differ from scene to scene.
    std::vector<uint8_t> OldBlockReply(uint8_t cmd, int scene) const;
    std::vector<uint8_t> SwitchesReply(uint8_t cmd, int scene) const;
    // Replaces the data bytes [5..62] of scene n's older block.
    void SetOldBlock(int scene, const OldBlockBytes& block);
    int RoomLevel() const;
    int RoomScene() const;
    // Writes it heard with a good sum, per scene.
    int SceneWritesOf(int scene) const;
    int EffectWritesOf(int scene) const;
    // Frames FA .. cmd heard with a good sum: 0xC0 copies (not the 3-byte
    // recalls), 0x22, 0xED, 0xD9.
    int FramesOf(uint8_t cmd) const;

    // The next `times` requests of command `cmd` (0x31, 0x33, 0x32, 0x34,
    // or 0xC0 the recalls, 0xB1 / 0xB0 the brightness frames) for `scene`
    // (any scene: -1) are heard and not answered.
    void Drop(uint8_t cmd, int scene, int times = 1);
    // false: nothing of the scene side is answered (writes are still kept).
    void Answer(bool on);
    // Recalls answered with the 33-byte echo (true) or the 6-byte status.
    void EchoRecalls(bool on);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace fake

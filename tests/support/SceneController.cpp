/*
 * Plays the scene half of a controller on a FakeController line. The constructor seeds one State
 * and attaches five rules to the line; the first lambda of each picks frames by head byte, size
 * and command, the second checks the frame, works on the State under its mutex and returns the
 * replies, an empty list meaning silence. The public methods lock the same mutex, so a test can
 * read or change the State between frames. Replies built from stored records get a fresh header
 * and sum, so stored bytes may keep a request's header.
 */
#include "tests/support/SceneController.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace fake {

namespace {

constexpr uint8_t kFa = 0xFA;
constexpr uint8_t kFd = 0xFD;
constexpr uint8_t kRecallHead = 0xFB;
constexpr uint8_t kRecall = 0xC0;
constexpr uint8_t kUp = 0xB1;
constexpr uint8_t kDown = 0xB0;
constexpr uint8_t kBrightnessScene = 0x19;
constexpr uint8_t kStatusHead = 0xFC;
constexpr uint8_t kStatusMark = 0xB9;
constexpr uint8_t kSceneCodeBase = 0xA0;
constexpr size_t kCopySize = 20;
constexpr size_t kCopySource = 4;
constexpr size_t kCopyTarget = 9;
constexpr uint8_t kCountedCommands[] = {0x22, 0xED, 0xD9};
constexpr uint8_t kOldBlockRead = 0xC1;
constexpr uint8_t kOldBlockWrite = 0xC2;
constexpr uint8_t kOldCopy = 0xC4;
constexpr uint8_t kSwitchesWrite = 0xC8;
constexpr uint8_t kSwitchesRead = 0xCA;
constexpr uint8_t kModeOff = 11;  // "关"

// Adds modulo 256. For FA 08 D9 B3 1A 00 00 the total is 680, so the sum byte is 680 - 512 = 168,
// A8.
uint8_t Sum(const uint8_t* bytes, size_t n) {
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// Keeps the record from byte 4 on, the scene number and the data, and replaces bytes 0 to 3 and
// the last one. A stored FA write can therefore still go out as a valid FD reply.
template <size_t N>
std::vector<uint8_t> RecordReply(uint8_t cmd, uint8_t model, const std::array<uint8_t, N>& record) {
    std::vector<uint8_t> b(record.begin(), record.end());
    b[0] = kFd;
    b[1] = static_cast<uint8_t>(N);
    b[2] = cmd;
    b[3] = model;
    // Must come last, since the sum covers the four header bytes just written.
    b[N - 1] = Sum(b.data(), N - 1);
    return b;
}

}  // namespace

std::vector<uint8_t> SceneRecordReply(uint8_t cmd, uint8_t model, const SceneRecordBytes& record) {
    return RecordReply(cmd, model, record);
}
std::vector<uint8_t> EffectRecordReply(uint8_t cmd, uint8_t model, const EffectRecordBytes& record) {
    return RecordReply(cmd, model, record);
}

// Owned jointly by the SceneController and the line's handlers. Every access after construction
// holds mu, reads of setup included, because echoRecalls can change while frames arrive.
struct SceneController::State {
    mutable std::mutex mu;
    Setup setup;
    std::array<SceneRecordBytes, kScenes> records{};
    std::array<EffectRecordBytes, kScenes> effects{};
    std::array<OldBlockBytes, kScenes> oldBlocks{};
    std::array<SwitchesBytes, kScenes> switches{};
    std::array<int, kScenes> sceneWrites{};
    std::array<int, kScenes> effectWrites{};
    std::map<uint8_t, int> heard;
    int level = 0;
    int scene = 0;
    bool answer = true;
    struct DropRule {
        uint8_t cmd;
        int scene;
        int times;
    };
    std::vector<DropRule> drops;

    // Under mu: whether this request is one to drop (and counts it).
    bool Dropped(uint8_t cmd, int n) {
        if (!answer) return true;
        for (DropRule& d : drops) {
            // The first matching rule with times left pays for the request, so overlapping rules
            // are used up one after the other in the order they were added. A spent rule stays in
            // the list but no longer matches.
            if (d.cmd == cmd && (d.scene < 0 || d.scene == n) && d.times > 0) {
                --d.times;
                return true;
            }
        }
        return false;
    }

    std::vector<uint8_t> Status(uint8_t code) const {
        // The mark B9 passed as code means a brightness report, which keeps the short form. No
        // recall can produce it: A0 + n is B9 only for n = 25, and the recall branch refuses that
        // number.
        if (setup.echoRecalls && code != kStatusMark) {
            std::vector<uint8_t> echo(33, 0);
            echo[0] = kRecallHead;
            echo[1] = static_cast<uint8_t>(scene);
            echo[2] = kRecall;
            // From here the echo carries the same six bytes as the short status: 27 + 6 = 33.
            echo[27] = kStatusHead;
            echo[28] = code;
            echo[31] = kStatusMark;
            echo[32] = static_cast<uint8_t>(level);
            return echo;
        }
        return {kStatusHead, code, 0x00, 0x00, kStatusMark, static_cast<uint8_t>(level)};
    }
};

SceneController::SceneController(FakeController& line, Setup setup) : state_(std::make_shared<State>()) {
    state_->setup = setup;
    state_->level = setup.roomLevel;
    for (int n = 0; n < kScenes; ++n) {
        SceneRecordBytes& r = state_->records[static_cast<size_t>(n)];
        // Byte 94 is left for the sum. As 101 is prime, the step of 7 gives all 37 scenes
        // different values at the same index: byte 5 is 5 in scene 0, 12 in scene 1 and 103 % 101
        // = 2 in scene 14.
        for (size_t i = 5; i + 1 < kSceneRecordSize; ++i) r[i] = static_cast<uint8_t>((n * 7 + i) % 101);
        r[4] = static_cast<uint8_t>(n);
        EffectRecordBytes& e = state_->effects[static_cast<size_t>(n)];
        for (size_t i = 5; i + 1 < kEffectRecordSize; ++i) e[i] = static_cast<uint8_t>((n * 5 + i) % 17);
        e[4] = static_cast<uint8_t>(n);
    }
    for (int n = 0; n < kScenes; ++n) {
        OldBlockBytes& b = state_->oldBlocks[static_cast<size_t>(n)];
        b[4] = static_cast<uint8_t>(n);
        std::fill(b.begin() + 5, b.begin() + 32, kModeOff);
        b[59] = b[60] = 1;
        b[61] = 100;
        SwitchesBytes& m = state_->switches[static_cast<size_t>(n)];
        for (size_t i = 5; i + 1 < kSwitchesSize; ++i) m[i] = static_cast<uint8_t>((n * 3 + i) % 11);
        m[4] = static_cast<uint8_t>(n);
    }
    // Runs after the seeding loop, which would otherwise overwrite these bytes. The limits at 20
    // to 23 close in from 10 and 90 to 40 and 60.
    SceneRecordBytes& lower = state_->records[0x19];
    SceneRecordBytes& upper = state_->records[0x1A];
    for (size_t k = 0; k < 4; ++k) {
        lower[8 + k] = upper[8 + k] = k % 2 == 0 ? 10 : 11;
        lower[20 + k] = static_cast<uint8_t>(10 * (k + 1));
        upper[20 + k] = static_cast<uint8_t>(90 - 10 * k);
    }
    // The handlers capture this copy instead of `this`, so the State lives as long as any handler
    // does, even once the SceneController is gone.
    const std::shared_ptr<State> state = state_;
    const uint8_t model = setup.model;

    // Record reads and writes.
    line.Expect([](const Frame& f) {
            return f.bytes.size() >= 8 && f.bytes[0] == kFa && f.bytes[2] >= 0x31 && f.bytes[2] <= 0x34;
        })
        .Respond([state, model](const Frame& f) -> std::vector<std::vector<uint8_t>> {
            const std::vector<uint8_t>& b = f.bytes;
            std::lock_guard lock(state->mu);
            const uint8_t cmd = b[2];
            const int n = b[4];
            // A damaged frame leaves no trace: nothing stored, no write counted, no drop rule used
            // up.
            if (n >= kScenes || b.back() != Sum(b.data(), b.size() - 1)) return {};
            const size_t index = static_cast<size_t>(n);
            // Storing comes before the drop check, so a dropped write still changes the record and
            // its count; only the reply is lost.
            if (cmd == 0x32 && b.size() == kSceneRecordSize) {
                std::copy(b.begin(), b.end(), state->records[index].begin());
                ++state->sceneWrites[index];
            }
            if (cmd == 0x34 && b.size() == kEffectRecordSize) {
                std::copy(b.begin(), b.end(), state->effects[index].begin());
                ++state->effectWrites[index];
            }
            if (state->Dropped(cmd, n)) return {};
            switch (cmd) {
                case 0x31:
                    return {RecordReply(0x31, model, state->records[index])};
                case 0x33:
                    return {RecordReply(0x33, model, state->effects[index])};
                case 0x32:
                    if (state->setup.echoWrites) return {RecordReply(0x32, model, state->records[index])};
                    return {};
                case 0x34:
                    if (state->setup.echoWrites) return {RecordReply(0x34, model, state->effects[index])};
                    return {};
            }
            return {};
        });

    // The older editor's blocks and switch masks, and the older copy.
    line.Expect([](const Frame& f) {
            if (f.bytes.size() < 8 || f.bytes[0] != kFa) return false;
            const uint8_t cmd = f.bytes[2];
            return cmd == kOldBlockRead || cmd == kOldBlockWrite || cmd == kOldCopy || cmd == kSwitchesWrite ||
                   cmd == kSwitchesRead;
        })
        .Respond([state, model](const Frame& f) -> std::vector<std::vector<uint8_t>> {
            const std::vector<uint8_t>& b = f.bytes;
            std::lock_guard lock(state->mu);
            const uint8_t cmd = b[2];
            const int n = b[4];
            if (n >= kScenes || b.size() != b[1] || b.back() != Sum(b.data(), b.size() - 1)) return {};
            const size_t index = static_cast<size_t>(n);
            if (cmd == kOldBlockWrite && b.size() == kOldBlockSize)
                std::copy(b.begin(), b.end(), state->oldBlocks[index].begin());
            if (cmd == kSwitchesWrite && b.size() == kSwitchesSize)
                std::copy(b.begin(), b.end(), state->switches[index].begin());
            // Only the general switch silences these commands; drop rules are not consulted.
            // Writes were already kept above.
            if (!state->answer) return {};
            switch (cmd) {
                case kOldBlockRead:
                case kOldCopy:
                    // The older copy changes nothing here: it is answered like a read, with its
                    // own command in byte 2.
                    return {RecordReply(cmd, model, state->oldBlocks[index])};
                case kSwitchesRead:
                    return {RecordReply(cmd, model, state->switches[index])};
                case kOldBlockWrite:
                    if (state->setup.echoWrites) return {RecordReply(cmd, model, state->oldBlocks[index])};
                    return {};
                case kSwitchesWrite:
                    if (state->setup.echoWrites) return {RecordReply(cmd, model, state->switches[index])};
                    return {};
            }
            return {};
        });

    // The copy of one scene's records over another's.
    line.Expect(
            [](const Frame& f) { return f.bytes.size() == kCopySize && f.bytes[0] == kFa && f.bytes[2] == kRecall; })
        .Respond([state](const Frame& f) -> std::vector<std::vector<uint8_t>> {
            const std::vector<uint8_t>& b = f.bytes;
            if (b.back() != Sum(b.data(), b.size() - 1)) return {};
            std::lock_guard lock(state->mu);
            // Counted before the scene numbers are checked, so a copy from scene 40 is heard and
            // then ignored.
            ++state->heard[kRecall];
            const size_t source = b[kCopySource];
            const size_t target = b[kCopyTarget];
            if (source >= kScenes || target >= kScenes) return {};
            state->records[target] = state->records[source];
            state->effects[target] = state->effects[source];
            // The whole arrays were copied, number included; without this a copy of 25 over 5
            // would leave scene 5 reporting itself as 25.
            state->records[target][4] = state->effects[target][4] = static_cast<uint8_t>(target);
            return {};
        });

    // Frames only counted.
    line.Expect([](const Frame& f) {
            return f.bytes.size() >= 8 && f.bytes[0] == kFa &&
                   std::find(std::begin(kCountedCommands), std::end(kCountedCommands), f.bytes[2]) !=
                       std::end(kCountedCommands);
        })
        .Respond([state](const Frame& f) -> std::vector<std::vector<uint8_t>> {
            const std::vector<uint8_t>& b = f.bytes;
            if (b.size() != b[1] || b.back() != Sum(b.data(), b.size() - 1)) return {};
            std::lock_guard lock(state->mu);
            ++state->heard[b[2]];
            return {};
        });

    // Test mode: recalls and brightness steps.
    line.Expect([](const Frame& f) { return f.bytes.size() == 3 && f.bytes[0] == kRecallHead; })
        .Respond([state](const Frame& f) -> std::vector<std::vector<uint8_t>> {
            std::lock_guard lock(state->mu);
            const uint8_t n = f.bytes[1];
            const uint8_t tail = f.bytes[2];
            // 25 in byte 1 marks brightness frames, so it is no scene to recall; such a frame
            // falls through unanswered.
            if (tail == kRecall && n < kScenes && n != kBrightnessScene) {
                if (state->Dropped(kRecall, n)) return {};
                state->scene = n;
                return {state->Status(static_cast<uint8_t>(kSceneCodeBase + n))};
            }
            if (n == kBrightnessScene && (tail == kUp || tail == kDown)) {
                const int step = tail == kUp ? state->setup.levelStep : -state->setup.levelStep;
                // Unlike a recall, which a drop leaves without effect, the step counts even when
                // its answer is dropped. At 95 a step up of 10 stops at 100.
                state->level = std::clamp(state->level + step, 0, 100);
                // -1 equals no scene number, so only rules for any scene drop a brightness answer.
                if (state->Dropped(tail, -1)) return {};
                return {state->Status(kStatusMark)};
            }
            return {};
        });
}

SceneController::~SceneController() = default;

// Goes through the reply builder, so a test sees the bytes of a 0x31 answer even when the stored
// record came from a write. A scene outside 0 to 36 throws std::out_of_range.
SceneRecordBytes SceneController::Record(int scene) const {
    std::lock_guard lock(state_->mu);
    SceneRecordBytes r{};
    const auto b = RecordReply(0x31, state_->setup.model, state_->records.at(static_cast<size_t>(scene)));
    std::copy(b.begin(), b.end(), r.begin());
    return r;
}

EffectRecordBytes SceneController::Effect(int scene) const {
    std::lock_guard lock(state_->mu);
    EffectRecordBytes r{};
    const auto b = RecordReply(0x33, state_->setup.model, state_->effects.at(static_cast<size_t>(scene)));
    std::copy(b.begin(), b.end(), r.begin());
    return r;
}

std::vector<uint8_t> SceneController::OldBlockReply(uint8_t cmd, int scene) const {
    std::lock_guard lock(state_->mu);
    return RecordReply(cmd, state_->setup.model, state_->oldBlocks.at(static_cast<size_t>(scene)));
}

std::vector<uint8_t> SceneController::SwitchesReply(uint8_t cmd, int scene) const {
    std::lock_guard lock(state_->mu);
    return RecordReply(cmd, state_->setup.model, state_->switches.at(static_cast<size_t>(scene)));
}

void SceneController::SetOldBlock(int scene, const OldBlockBytes& block) {
    std::lock_guard lock(state_->mu);
    OldBlockBytes& b = state_->oldBlocks.at(static_cast<size_t>(scene));
    // Takes 58 bytes, 5 to 62; the given block's scene number is ignored, so byte 4 still names
    // this scene.
    std::copy(block.begin() + 5, block.end() - 1, b.begin() + 5);
}

int SceneController::RoomLevel() const {
    std::lock_guard lock(state_->mu);
    return state_->level;
}

int SceneController::RoomScene() const {
    std::lock_guard lock(state_->mu);
    return state_->scene;
}

int SceneController::SceneWritesOf(int scene) const {
    std::lock_guard lock(state_->mu);
    return state_->sceneWrites.at(static_cast<size_t>(scene));
}

int SceneController::EffectWritesOf(int scene) const {
    std::lock_guard lock(state_->mu);
    return state_->effectWrites.at(static_cast<size_t>(scene));
}

int SceneController::FramesOf(uint8_t cmd) const {
    std::lock_guard lock(state_->mu);
    const auto it = state_->heard.find(cmd);
    // find keeps the lookup from adding an entry; a command that is not counted, such as 0x31,
    // gives 0.
    return it == state_->heard.end() ? 0 : it->second;
}

void SceneController::Drop(uint8_t cmd, int scene, int times) {
    std::lock_guard lock(state_->mu);
    state_->drops.push_back({cmd, scene, times});
}

void SceneController::Answer(bool on) {
    std::lock_guard lock(state_->mu);
    // While off, a recall does not change the scene, because its drop check comes first, but
    // brightness steps and copies still take effect.
    state_->answer = on;
}

void SceneController::EchoRecalls(bool on) {
    std::lock_guard lock(state_->mu);
    state_->setup.echoRecalls = on;
}

}  // namespace fake

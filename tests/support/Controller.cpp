/*
 * Plays the controller on a fake serial line, answering connect, device-info, parameter and
 * fixture-library frames. The constructor makes one State from the setup, then registers rules on
 * the line that share it. A rule first asks the state whether the tool's rate is heard; where the
 * answer depends on earlier frames, a State method then updates the state and returns the reply
 * bytes. A parameter write can change the rate and so decides which later frames are heard. The
 * switches and counters for the tests use the same state under the same lock.
 */
#include "tests/support/Controller.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <numeric>

#include "platform/text/Gbk.h"

namespace fake {

namespace {

using Pieces = std::vector<std::vector<uint8_t>>;

constexpr uint8_t kSpeedCode4800 = 0x48;
constexpr uint8_t kSpeedCode9600 = 0x96;
constexpr size_t kParameterFrameSize = 20;
constexpr size_t kRequestSize = 8;
constexpr size_t kFixtureReadSize = 10;

struct SpeedCode {
    uint8_t code;
    unsigned baud;
};
constexpr SpeedCode kSpeedCodes[] = {
    {0x48, 4800},  {0x96, 9600},  {0xA1, 14400}, {0xA2, 19200},
    {0xA3, 38400}, {0xA4, 56000}, {0xA5, 38400}, {0xA6, 115200},
};

// Leaves out the last byte, so one function serves both to fill the sum in and to check it. The
// vector must not be empty. The connect reply of model B3 adds up to 673, so its last byte is A1.
uint8_t SumOf(const std::vector<uint8_t>& bytes) {
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end() - 1, 0u));
}

// The 8-bit sum of all bytes but the last, into the last.
void Seal(std::vector<uint8_t>& reply) { reply.back() = SumOf(reply); }

bool SumHolds(const std::vector<uint8_t>& bytes) { return bytes.size() >= 2 && SumOf(bytes) == bytes.back(); }

// An FA frame of command `cmd`, `size` bytes long, whose sum holds: what the
// controller takes in. A frame with a wrong sum it ignores.
std::function<bool(const Frame&)> GoodFrame(uint8_t cmd, size_t size) {
    return [cmd, size](const Frame& f) { return Command(cmd)(f) && f.bytes.size() == size && SumHolds(f.bytes); };
}

bool IsNormalRate(unsigned rate) { return rate == 4800 || rate == 9600; }

// Uses up one pending drop of the page: with two pending, two calls return true and the third
// false. Looking up with find adds no entry for a page that has none. The caller holds the state's
// lock.
bool TakeOne(std::map<int, int>& drops, int page) {
    auto it = drops.find(page);
    if (it == drops.end() || it->second <= 0) return false;
    --it->second;
    return true;
}

}  // namespace

// --- replies --------------------------------------------------------------------

std::vector<uint8_t> ConnectReply(uint8_t model) {
    std::vector<uint8_t> reply{0xFD, 0x08, 0xC9, model, 0x20, 0x00, 0x00, 0x00};
    Seal(reply);
    return reply;
}

// Byte 5 counts GBK bytes, not characters, and the text is fitted to kDeviceInfoTextMax before it
// is copied. Text that cannot be converted gives length 0. Bytes the text does not fill stay zero.
std::vector<uint8_t> DeviceInfoReply(uint8_t model, int item, std::string_view utf8Text) {
    std::vector<uint8_t> reply(kDeviceInfoReplySize, 0);
    reply[0] = 0xFD;
    reply[1] = static_cast<uint8_t>(kDeviceInfoReplySize);
    reply[2] = 0xDB;
    reply[3] = model;
    reply[4] = static_cast<uint8_t>(item);
    const std::string gbk = platform::Utf8ToGbk(platform::FitGbk(utf8Text, kDeviceInfoTextMax)).value_or("");
    reply[5] = static_cast<uint8_t>(gbk.size());
    std::copy(gbk.begin(), gbk.end(), reply.begin() + 6);
    Seal(reply);
    return reply;
}

// The order of the fields is their place in the frame, bytes 4 to 18, and OnParameterWrite takes
// them from the same places. Moving a field here means moving it there too, or a read no longer
// returns what was written.
std::vector<uint8_t> SystemParamReply(uint8_t model, const SystemParams& p) {
    std::vector<uint8_t> reply{0xFD,
                               0x14,
                               0xD5,
                               model,
                               p.group,
                               p.speedCode,
                               p.serviceCall,
                               p.protocolType,
                               p.irFrequency,
                               p.lightUpcodeMask,
                               p.acUpcodeMask,
                               p.multiCode,
                               p.shakeInterval,
                               p.shakeHold,
                               p.dmxSource,
                               p.scene1Mode,
                               p.scene2Mode,
                               p.exitTime,
                               p.spare,
                               0x00};
    Seal(reply);
    return reply;
}

std::optional<unsigned> BaudOfSpeedCode(uint8_t code) {
    for (const SpeedCode& s : kSpeedCodes) {
        if (s.code == code) return s.baud;
    }
    return std::nullopt;
}

// --- the fixture library ------------------------------------------------------------

std::string FixturePage::NameText() const {
    // A name that fills the whole array has no zero, and then the end of the array ends it.
    // nameLength is not consulted.
    const auto end = std::find(name.begin(), name.end(), uint8_t{0});
    return platform::GbkToUtf8Lossy(std::string(name.begin(), end));
}

FixturePage UsedPage(uint8_t start, uint8_t count, std::string_view utf8Name) {
    FixturePage page{.flag = 0x01, .start = start, .count = count};
    const std::string gbk = platform::Utf8ToGbk(platform::FitGbk(utf8Name, kFixtureNameBytes)).value_or("");
    page.nameLength = static_cast<uint8_t>(gbk.size());
    std::copy(gbk.begin(), gbk.end(), page.name.begin());
    return page;
}

FixturePage ErasedPage() {
    FixturePage page{.flag = 0xFF, .start = 0xFF, .count = 0xFF, .nameLength = 0xFF};
    page.name.fill(0xFF);
    return page;
}

// Pages count from 1 and the array from 0, so library[11] is page 12. The used ranges join without
// gap or overlap: 1 + 16 = 17, 17 + 12 = 29, and so on to 57 + 4 = 61, where page 12 starts. Pages
// 6 to 11 and 13 to 20 keep the default FixturePage, which gives readers a third sort of page
// beside used and erased ones.
FixtureLibrary DefaultFixtureLibrary() {
    FixtureLibrary library{};
    library[0] = UsedPage(1, 16, "摇头灯");
    library[1] = UsedPage(17, 12, "光束灯A");
    library[2] = UsedPage(29, 8, "激光灯");
    library[3] = UsedPage(37, 20, "七彩摇头电脑光束");  // 16 bytes, no zero after it
    library[4] = UsedPage(57, 4, "烟机");
    library[11] = UsedPage(61, 2, "频闪灯");
    for (int page = 21; page <= kFixturePages; ++page) library[static_cast<size_t>(page - 1)] = ErasedPage();
    return library;
}

std::vector<uint8_t> FixtureReply(uint8_t model, uint8_t kind, int page, const FixturePage& entry) {
    std::vector<uint8_t> reply(kFixtureFrameSize, 0);
    reply[0] = 0xFD;
    reply[1] = static_cast<uint8_t>(kFixtureFrameSize);
    reply[2] = 0x2F;
    reply[3] = model;
    reply[4] = kind;
    reply[5] = static_cast<uint8_t>(page);
    reply[6] = entry.flag;
    reply[7] = entry.start;
    reply[8] = entry.count;
    reply[9] = entry.nameLength;
    std::copy(entry.name.begin(), entry.name.end(), reply.begin() + 10);
    Seal(reply);
    return reply;
}

// --- the controller's state -------------------------------------------------------------

// Everything the rules read and change; its own lock, never held while the
// line is called, so the rules may take it under the line's lock.
struct Controller::State {
    mutable std::mutex mu;
    uint8_t model = 0;
    // Empty means that any tool rate is heard, until a write with a known speed code sets a rate.
    std::optional<unsigned> rate;
    SystemParams params;
    int writesAnswered = 0;
    FixtureLibrary library{};
    std::map<int, int> readDrops;
    std::map<int, int> ackDrops;
    bool answersReads = true;
    bool acknowledges = true;
    bool answersReturnAtTransferRate = false;
    std::array<int, kFixturePages> reads{};
    std::array<int, kFixturePages> sets{};
    std::array<int, kFixturePages> deletes{};

    bool Hears(std::optional<unsigned> toolRate) const {
        std::lock_guard lock(mu);
        // With a rate set, an empty tool rate compares unequal and is not heard.
        return !rate || toolRate == rate;
    }

    // The tool sends the return-speed frame at the transfer rate and may set
    // its own port to the normal rate at once: the line is sampled when the
    // frame has been read, possibly after that. At a transfer rate the
    // controller therefore takes a write of a normal speed at any rate.
    bool HearsReturnSpeed(std::optional<unsigned> toolRate) const {
        std::lock_guard lock(mu);
        // At 115200, a tool that has already gone to 9600 is still heard; at 9600, a tool at
        // 115200 is not.
        return !rate || toolRate == rate || !IsNormalRate(*rate);
    }

    Pieces OnParameterRead(const Frame&) {
        std::lock_guard lock(mu);
        return {SystemParamReply(model, params)};
    }

    // Answered at the rate it is at, with the write's own bytes; then it
    // keeps what was written and moves to the rate of the speed code. A code
    // it does not know leaves its speed (and the code it reports) as it was.
    Pieces OnParameterWrite(const Frame& write) {
        // The rules pass on only 20-byte frames whose sum holds, so the fixed offsets up to 18 are
        // within the frame.
        const std::vector<uint8_t>& b = write.bytes;
        std::vector<uint8_t> reply = b;
        reply[0] = 0xFD;
        Seal(reply);
        std::lock_guard lock(mu);
        const std::optional<unsigned> to = BaudOfSpeedCode(b[5]);
        // Must be worked out before the rate is overwritten below. Going from 115200 to 9600 gives
        // true; going from 9600 to 4800, or having no rate set, gives false.
        const bool returns = rate && !IsNormalRate(*rate) && to && IsNormalRate(*to);
        SystemParams& p = params;
        p.group = b[4];
        p.serviceCall = b[6];
        p.protocolType = b[7];
        p.irFrequency = b[8];
        p.lightUpcodeMask = b[9];
        p.acUpcodeMask = b[10];
        p.multiCode = b[11];
        p.shakeInterval = b[12];
        p.shakeHold = b[13];
        p.dmxSource = b[14];
        p.scene1Mode = b[15];
        p.scene2Mode = b[16];
        p.exitTime = b[17];
        p.spare = b[18];
        if (to) {
            p.speedCode = b[5];
            rate = *to;
        }
        // The write has taken effect by now; only the reply and its count are left out.
        if (returns && answersReturnAtTransferRate) return {};
        ++writesAnswered;
        return {std::move(reply)};
    }

    Pieces OnFixtureFrame(const Frame& frame) {
        const std::vector<uint8_t>& b = frame.bytes;
        if (!SumHolds(b) || b.size() < kFixtureReadSize) return {};
        const int page = b[5];
        if (page < 1 || page > kFixturePages) return {};
        const size_t i = static_cast<size_t>(page - 1);
        std::lock_guard lock(mu);
        if (b.size() == kFixtureReadSize && b[4] == kFixtureRead) {
            ++reads[i];
            // The read has been counted already. While reads are switched off, the short circuit
            // leaves pending drops unspent, so they still apply once reads are answered again.
            if (!answersReads || TakeOne(readDrops, page)) return {};
            return {FixtureReply(model, kFixtureRead, page, library[i])};
        }
        if (b.size() != kFixtureFrameSize || (b[4] != kFixtureSet && b[4] != kFixtureDelete)) return {};
        const bool set = b[4] == kFixtureSet;
        ++(set ? sets : deletes)[i];
        // Counted, but neither stored nor answered. A dropped acknowledgement further down is
        // different: there the library has changed and only the reply is missing, as if it had
        // been lost on the way.
        if (!acknowledges) return {};
        if (set) {
            FixturePage& entry = library[i];
            entry.flag = b[6];
            entry.start = b[7];
            entry.count = b[8];
            entry.nameLength = b[9];
            std::copy(b.begin() + 10, b.begin() + 10 + static_cast<long>(kFixtureNameBytes), entry.name.begin());
        } else {
            library[i] = FixturePage{};
        }
        if (TakeOne(ackDrops, page)) return {};
        return {FixtureReply(model, b[4], page, library[i])};
    }
};

// --- the controller ---------------------------------------------------------------------

namespace {

using StatePtr = std::shared_ptr<Controller::State>;

// The rate is asked for when the line checks the rule, not when the rule is made, so a change of
// speed reaches rules registered long before. The lambda holds its own copy of the shared pointer,
// which keeps the state alive if the rule runs after the Controller is gone.
FakeController::Rule& Heard(FakeController::Rule& rule, const StatePtr& state) {
    return rule.OnlyWhile([state](std::optional<unsigned> rate) { return state->Hears(rate); });
}

FakeController::Rule& AnswerConnect(FakeController& line, const Controller::Setup& s, const StatePtr& state) {
    return Heard(line.Expect([](const Frame& f) { return f.bytes == kConnectRequest; }), state)
        .Reply(ConnectReply(s.model));
}

FakeController::Rule& AnswerDeviceInfo(FakeController& line, const Controller::Setup& s, const StatePtr& state) {
    FakeController::Rule& rule = Heard(line.Expect(Command(0xDB)), state);
    for (int item = 1; item <= 5; ++item) {
        auto reply = DeviceInfoReply(s.model, item, s.deviceInfo[static_cast<size_t>(item - 1)]);
        // The gap lies between replies, so item 1 goes without one whatever the setup says.
        if (item == 1 || s.deviceInfoGapMs == 0)
            rule.Reply(std::move(reply));
        else
            rule.ReplyAfter(s.deviceInfoGapMs, std::move(reply));
    }
    return rule;
}

FakeController::Rule& AnswerParameterRead(FakeController& line, const StatePtr& state) {
    return Heard(line.Expect(GoodFrame(0xD5, kRequestSize)), state).Respond([state](const Frame& f) {
        return state->OnParameterRead(f);
    });
}

void AnswerParameterWrites(FakeController& line, const StatePtr& state) {
    const auto write = GoodFrame(0xD0, kParameterFrameSize);
    const auto respond = [state](const Frame& f) { return state->OnParameterWrite(f); };
    // Two rules serve one command because a write of a normal speed gets the wider rate check.
    // Such a write matches the second rule as well, but a rate that HearsReturnSpeed refuses is
    // refused by Hears too, so that rule cannot let it in.
    line.Expect([write](const Frame& f) {
            return write(f) && (f.bytes[5] == kSpeedCode4800 || f.bytes[5] == kSpeedCode9600);
        })
        .OnlyWhile([state](std::optional<unsigned> rate) { return state->HearsReturnSpeed(rate); })
        .Respond(respond);
    Heard(line.Expect(write), state).Respond(respond);
}

void AnswerFixtureFrames(FakeController& line, const StatePtr& state) {
    // Reads are shorter than sets and deletes, so no single size fits here; OnFixtureFrame checks
    // the size and the sum itself.
    Heard(line.Expect(Command(0x2F)), state).Respond([state](const Frame& f) { return state->OnFixtureFrame(f); });
}

StatePtr MakeState(const Controller::Setup& s) {
    auto state = std::make_shared<Controller::State>();
    state->model = s.model;
    state->rate = s.baud;
    state->params = s.params;
    state->library = s.library;
    return state;
}

bool IsPage(int page) { return page >= 1 && page <= kFixturePages; }

// Only for a page that IsPage accepts: page 0 would wrap round to a huge index.
size_t IndexOf(int page) { return static_cast<size_t>(page - 1); }

}  // namespace

// The rules capture the state, so state_ must be initialised before them, and setup_ before
// state_. Members are initialised in the order the class declares them, not in the order of this
// list, so the declarations have to keep that order. Only setup_ is read here, as the parameter
// has been moved from.
Controller::Controller(FakeController& line, Setup setup)
    : line_(line),
      setup_(std::move(setup)),
      state_(MakeState(setup_)),
      connect_(AnswerConnect(line_, setup_, state_)),
      deviceInfo_(AnswerDeviceInfo(line_, setup_, state_)),
      params_(AnswerParameterRead(line_, state_)) {
    AnswerParameterWrites(line_, state_);
    AnswerFixtureFrames(line_, state_);
}

Controller::~Controller() = default;

std::optional<unsigned> Controller::CurrentBaud() const {
    std::lock_guard lock(state_->mu);
    return state_->rate;
}

bool Controller::Hears(std::optional<unsigned> toolRate) const { return state_->Hears(toolRate); }

SystemParams Controller::Parameters() const {
    std::lock_guard lock(state_->mu);
    return state_->params;
}

int Controller::ParameterWritesAnswered() const {
    std::lock_guard lock(state_->mu);
    return state_->writesAnswered;
}

FixtureLibrary Controller::Library() const {
    std::lock_guard lock(state_->mu);
    return state_->library;
}

FixturePage Controller::Page(int page) const {
    // A page out of range gives a default page, the same value that a delete leaves behind.
    if (!IsPage(page)) return {};
    std::lock_guard lock(state_->mu);
    return state_->library[IndexOf(page)];
}

void Controller::AnswerReturnAtTransferRate(bool on) {
    std::lock_guard lock(state_->mu);
    state_->answersReturnAtTransferRate = on;
}

void Controller::DropLibraryRead(int page, int times) {
    std::lock_guard lock(state_->mu);
    // Calls add up: 1 and then 2 leave three reads of the page unanswered.
    state_->readDrops[page] += times;
}

void Controller::AnswerLibraryReads(bool on) {
    std::lock_guard lock(state_->mu);
    state_->answersReads = on;
}

void Controller::DropAcknowledgement(int page, int times) {
    std::lock_guard lock(state_->mu);
    // The set or delete is still carried out, so a tool that repeats it writes the same page
    // again.
    state_->ackDrops[page] += times;
}

void Controller::Acknowledge(bool on) {
    std::lock_guard lock(state_->mu);
    state_->acknowledges = on;
}

int Controller::LibraryReadsOf(int page) const {
    if (!IsPage(page)) return 0;
    std::lock_guard lock(state_->mu);
    // Includes reads that were left unanswered.
    return state_->reads[IndexOf(page)];
}

int Controller::LibrarySetsOf(int page) const {
    if (!IsPage(page)) return 0;
    std::lock_guard lock(state_->mu);
    // Includes sets that were not stored because acknowledging was switched off.
    return state_->sets[IndexOf(page)];
}

int Controller::LibraryDeletesOf(int page) const {
    if (!IsPage(page)) return 0;
    std::lock_guard lock(state_->mu);
    return state_->deletes[IndexOf(page)];
}

}  // namespace fake

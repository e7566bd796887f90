/*
 * Plays a serial controller on a pseudo-terminal with two threads. The reader splits incoming
 * bytes into frames, records them and runs them through the rules, which put timed replies into a
 * queue; the writer takes the earliest due reply and writes it to the master. One mutex guards
 * frames, rules and queue, and one condition variable announces changes to both the writer and
 * waiting tests. An eventfd interrupts the polls, so both threads can be joined before the
 * descriptors are closed.
 */
#include "tests/support/FakeController.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "platform/serial/SerialPort.h"

namespace fake {

namespace {

constexpr size_t kBlockRecordSize = 527;

// 8 data bits, a start and a stop bit.
std::chrono::nanoseconds WireTime(size_t bytes, unsigned rate) {
    // Multiplying first keeps the fraction: 8 bytes at 9600 baud give 8,333,333 ns. The rate must
    // not be 0.
    return std::chrono::nanoseconds(static_cast<int64_t>(bytes) * 10 * 1'000'000'000LL / rate);
}

// NeedMore keeps the bytes for the next read, while NotAFrame gives up just the first byte and
// lets the scan resume at the next.
enum class Scan { Complete, NeedMore, NotAFrame };

struct ScanResult {
    Scan scan;
    size_t length = 0;
};

// Decides whether the bytes at the front start a frame the tool sends.
ScanResult ScanFrame(const std::vector<uint8_t>& b) {
    auto need = [&](size_t n) { return b.size() < n; };
    // The caller must pass at least one byte.
    switch (b[0]) {
        case 0xFA: {
            if (need(2)) return {Scan::NeedMore};
            const size_t len = b[1];
            // The length counts the whole frame, header included. Refusing short values also
            // ensures progress, since a complete frame of length 0 would never move the splitter
            // on.
            if (len < 4) return {Scan::NotAFrame};
            return need(len) ? ScanResult{Scan::NeedMore} : ScanResult{Scan::Complete, len};
        }
        case 0xFB:
            if (need(3)) return {Scan::NeedMore};
            if (b[2] == 0xC0 || (b[1] == 0x19 && (b[2] == 0xB0 || b[2] == 0xB1))) return {Scan::Complete, 3};
            return {Scan::NotAFrame};
        case 0xCF:
            if (need(9)) return {Scan::NeedMore};
            return b[8] == 0xB0 ? ScanResult{Scan::Complete, 9} : ScanResult{Scan::NotAFrame};
        case 0xEA:
            if (need(2)) return {Scan::NeedMore};
            if (b[1] != 0x05) return {Scan::NotAFrame};
            return need(5) ? ScanResult{Scan::NeedMore} : ScanResult{Scan::Complete, 5};
        case 0xAA: {
            // Byte 2 is 0x55 as the controller sends a record, 0xFF as the tool
            // stores and sends it.
            static constexpr uint8_t kMarker[] = {0xAA, 0xFF, 0x55, 0xAA};
            // Checked byte by byte so that a stray AA is rejected at the first wrong byte instead
            // of holding the stream until 527 bytes have come in.
            for (size_t i = 1; i < 4; ++i) {
                if (need(i + 1)) return {Scan::NeedMore};
                if (b[i] != kMarker[i] && !(i == 2 && b[i] == 0xFF)) return {Scan::NotAFrame};
            }
            return need(kBlockRecordSize) ? ScanResult{Scan::NeedMore} : ScanResult{Scan::Complete, kBlockRecordSize};
        }
        default:
            return {Scan::NotAFrame};
    }
}

}  // namespace

std::string Hex(std::span<const uint8_t> bytes) {
    std::string text;
    // Room for a space, two digits and the terminating zero.
    char pair[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(pair, sizeof pair, i ? " %02X" : "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

// Joins new bytes to the unfinished tail of the last call. For 00 01 FA 04 it returns one raw
// frame 00 01 and keeps FA 04 until two more bytes arrive. Raw bytes are never held back, so junk
// spread over two calls gives two raw frames.
std::vector<Frame> FrameSplitter::Push(std::span<const uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    std::vector<Frame> frames;
    Frame raw{{}, true};
    auto flushRaw = [&] {
        if (!raw.bytes.empty()) frames.push_back(std::exchange(raw, Frame{{}, true}));
    };
    size_t pos = 0;
    while (pos < buffer_.size()) {
        const std::vector<uint8_t> rest(buffer_.begin() + static_cast<long>(pos), buffer_.end());
        const ScanResult r = ScanFrame(rest);
        if (r.scan == Scan::NotAFrame) {
            raw.bytes.push_back(buffer_[pos++]);
            continue;
        }
        // Junk collected so far came before this frame, so it has to be emitted first to keep the
        // stream order.
        flushRaw();
        if (r.scan == Scan::NeedMore) break;
        frames.push_back(Frame{std::vector<uint8_t>(rest.begin(), rest.begin() + static_cast<long>(r.length)), false});
        pos += r.length;
    }
    flushRaw();
    // Here pos is either the start of the incomplete frame or the end of the buffer.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(pos));
    return frames;
}

std::function<bool(const Frame&)> Command(uint8_t cmd) {
    // The raw flag matters because junk can look alike: FA 02 C9 00 is refused for its length and
    // comes out as a raw frame with C9 in byte 2.
    return [cmd](const Frame& f) { return !f.raw && f.bytes.size() >= 4 && f.bytes[0] == 0xFA && f.bytes[2] == cmd; };
}

// --- rules ---------------------------------------------------------------------

FakeController::Rule& FakeController::Rule::Reply(std::vector<uint8_t> bytes) {
    // Takes no lock itself, because ReplyAfter locks the same non-recursive mutex.
    return ReplyAfter(0, std::move(bytes));
}

FakeController::Rule& FakeController::Rule::ReplyAfter(int delayMs, std::vector<uint8_t> bytes) {
    // The reader thread may be running this rule already, so the builder methods change it only
    // under the owner's lock.
    std::lock_guard lock(owner_.mu_);
    pieces_.push_back({delayMs, std::move(bytes)});
    return *this;
}

FakeController::Rule& FakeController::Rule::ReplyInParts(std::vector<std::vector<uint8_t>> parts, int gapMs) {
    std::lock_guard lock(owner_.mu_);
    // Delays count from the piece before: three parts with a gap of 50 leave at 0, 50 and 100 ms.
    for (size_t i = 0; i < parts.size(); ++i) pieces_.push_back({i == 0 ? 0 : gapMs, std::move(parts[i])});
    return *this;
}

FakeController::Rule& FakeController::Rule::ReplyCorrupted(std::vector<uint8_t> bytes, size_t index) {
    // Clamping turns the default index into the last byte. The empty check protects size() - 1
    // from wrapping around.
    if (!bytes.empty()) bytes[std::min(index, bytes.size() - 1)] ^= 0xFF;
    return Reply(std::move(bytes));
}

FakeController::Rule& FakeController::Rule::NoReply() {
    std::lock_guard lock(owner_.mu_);
    // Removes fixed pieces only; a responder stays set. The rule goes on matching and so keeps the
    // frame from later rules.
    pieces_.clear();
    return *this;
}

FakeController::Rule& FakeController::Rule::Times(int n) {
    std::lock_guard lock(owner_.mu_);
    // Compared with the matches counted since the rule was made. A negative value means no limit,
    // and 0 turns the rule off.
    times_ = n;
    return *this;
}

FakeController::Rule& FakeController::Rule::OnlyAtBaud(unsigned rate) {
    std::lock_guard lock(owner_.mu_);
    baud_ = rate;
    return *this;
}

FakeController::Rule& FakeController::Rule::OnlyWhile(std::function<bool(std::optional<unsigned>)> hears) {
    std::lock_guard lock(owner_.mu_);
    hears_ = std::move(hears);
    return *this;
}

FakeController::Rule& FakeController::Rule::Respond(Responder respond) {
    std::lock_guard lock(owner_.mu_);
    respond_ = std::move(respond);
    return *this;
}

FakeController::Rule& FakeController::Rule::Alongside() {
    std::lock_guard lock(owner_.mu_);
    alongside_ = true;
    return *this;
}

int FakeController::Rule::Matched() const {
    // Counts the frames that passed all of the rule's conditions, whether or not anything was sent
    // back.
    std::lock_guard lock(owner_.mu_);
    return matched_;
}

// --- the controller ---------------------------------------------------------------

FakeController::FakeController() {
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) < 0) throw std::runtime_error("openpty failed");
    slavePath_ = name;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Raw from the start: a cooked slave would echo the fake's own replies
    // back to it before the tool has set the line up.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    // Both threads use this descriptor, so it must exist before they start.
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    reader_ = std::thread([this] { ReadLoop(); });
    writer_ = std::thread([this] { WriteLoop(); });
}

FakeController::~FakeController() {
    // The threads must have ended first, or they would still be using descriptors that are being
    // closed.
    StopThreads();
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
    ::close(stopFd_);
}

// May run twice, once from HangUp and again from the destructor; the joinable checks make the
// second call harmless.
void FakeController::StopThreads() {
    {
        std::lock_guard lock(mu_);
        // Set under the mutex so that the writer cannot miss the wake-up between testing the flag
        // and starting to wait.
        stop_ = true;
    }
    cv_.notify_all();
    const uint64_t one = 1;
    // Nothing reads the eventfd back, so it stays readable and ends every later poll in either
    // thread.
    [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
    if (reader_.joinable()) reader_.join();
    if (writer_.joinable()) writer_.join();
}

void FakeController::HangUp() {
    StopThreads();
    if (master_ >= 0) {
        ::close(master_);
        // From here on BaudRate reports nothing and LineRate falls back to 9600. Recorded frames
        // stay readable, but replies queued now are no longer written.
        master_ = -1;
    }
}

FakeController::Rule& FakeController::Expect(std::vector<uint8_t> request) {
    // Compares bytes alone, so a request given this way can match a raw frame too.
    return Expect([request = std::move(request)](const Frame& f) { return f.bytes == request; });
}

FakeController::Rule& FakeController::Expect(std::function<bool(const Frame&)> match) {
    std::lock_guard lock(mu_);
    // Held by pointer so that the returned reference survives growth of the vector. The rule is
    // live as soon as the lock is released: a frame arriving before a reply is chained on is
    // matched and gets none.
    rules_.push_back(std::unique_ptr<Rule>(new Rule(*this)));
    rules_.back()->match_ = std::move(match);
    return *rules_.back();
}

void FakeController::Send(std::vector<uint8_t> bytes, int delayMs) {
    std::lock_guard lock(mu_);
    Schedule({{delayMs, std::move(bytes)}});
}

void FakeController::SendPausedAt(std::vector<uint8_t> bytes, size_t at, int pauseMs) {
    std::lock_guard lock(mu_);
    // Queued directly because a rule's piece has no place for a pause.
    outgoing_.push_back({std::chrono::steady_clock::now(), nextSeq_++, std::move(bytes), at, pauseMs});
    cv_.notify_all();
}

std::vector<Frame> FakeController::Frames() const {
    std::lock_guard lock(mu_);
    return frames_;
}

size_t FakeController::FrameCount() const {
    std::lock_guard lock(mu_);
    return frames_.size();
}

void FakeController::ClearFrames() {
    std::lock_guard lock(mu_);
    frames_.clear();
}

bool FakeController::WaitForFrames(size_t n, int timeoutMs) const {
    std::unique_lock lock(mu_);
    // Counts what is recorded since the last ClearFrames, and returns false on timeout.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frames_.size() >= n; });
}

bool FakeController::WaitForRepliesSent(int timeoutMs) const {
    std::unique_lock lock(mu_);
    // The writer takes an entry off the queue before writing it, so an empty queue alone would
    // report too early. Replies with a delay count as queued, and their delay uses up the timeout.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return outgoing_.empty() && !writing_; });
}

void FakeController::PaceAtLineRate(bool on, int pieceMs) {
    std::lock_guard lock(mu_);
    paced_ = on;
    // The writer copies these settings as it starts each reply, so a change leaves the one in
    // progress as it was.
    pieceMs_ = std::max(1, pieceMs);
}

std::chrono::milliseconds FakeController::TakeLongestGap() {
    // Reading and resetting in one step loses no gap the writer records meanwhile. The result is
    // cut to whole milliseconds, so 1.9 ms gives 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(longestGapNs_.exchange(0)));
}

uint64_t FakeController::BytesSent() const {
    std::lock_guard lock(mu_);
    return bytesSent_;
}

uint64_t FakeController::BytesReceived() const {
    std::lock_guard lock(mu_);
    return bytesReceived_;
}

// The rate pacing uses: the tool's, or 9600 while the line reports none.
unsigned FakeController::LineRate() const {
    const std::optional<unsigned> rate = master_ >= 0 ? platform::ReadBaudRate(master_) : std::nullopt;
    // Never 0, because WireTime divides by it.
    return rate && *rate > 0 ? *rate : 9600;
}

std::optional<unsigned> FakeController::BaudRate() const {
    // The master's settings are the slave's: this is what the tool set.
    if (master_ < 0) return std::nullopt;
    return platform::ReadBaudRate(master_);
}

// Called with mu_ held.
void FakeController::Schedule(const std::vector<Rule::Piece>& pieces, std::chrono::steady_clock::time_point from) {
    auto due = from;
    for (const auto& piece : pieces) {
        due += std::chrono::milliseconds(piece.delayMs);
        // The bytes are copied, since the rule may answer again. The sequence number keeps pieces
        // with the same due time in order.
        outgoing_.push_back({due, nextSeq_++, piece.bytes});
    }
    // The new entry may be due before the one the writer is waiting for.
    cv_.notify_all();
}

// Called with mu_ held.
void FakeController::Answer(const Frame& frame) {
    // On a paced line the frame is complete only when its last byte is in.
    auto heard = std::chrono::steady_clock::now();
    if (paced_) {
        // Frames queue up on the wire: two 8-byte frames read together at 9600 baud are heard
        // after about 8.3 and 16.7 ms. The max starts afresh from now when the line has been idle.
        heardUntil_ = std::max(heard, heardUntil_) + WireTime(frame.bytes.size(), LineRate());
        heard = heardUntil_;
    }
    std::optional<unsigned> rate;
    bool answered = false;
    for (auto& rule : rules_) {
        // Once a rule has answered, the rest of the loop serves only the rules set alongside.
        if (answered && !rule->alongside_) continue;
        if (rule->times_ >= 0 && rule->matched_ >= rule->times_) continue;
        if (!rule->match_(frame)) continue;
        if (rule->baud_ || rule->hears_) {
            // Read when a rule first needs it and then reused for the others. While no rate can be
            // read, a rule bound to a baud rate does not match.
            if (!rate) rate = platform::ReadBaudRate(master_);
            if (rule->baud_ && rate != rule->baud_) continue;
            if (rule->hears_ && !rule->hears_(rate)) continue;
        }
        ++rule->matched_;
        // Fixed pieces and responder pieces both start from the moment the frame was heard, not
        // one after the other.
        Schedule(rule->pieces_, heard);
        if (rule->respond_) {
            std::vector<Rule::Piece> made;
            for (auto& bytes : rule->respond_(frame)) made.push_back({0, std::move(bytes)});
            Schedule(made, heard);
        }
        if (!rule->alongside_) answered = true;
    }
}

void FakeController::ReadLoop() {
    std::vector<uint8_t> chunk(4096);
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // An interrupted poll leaves revents at 0 and simply goes round again.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        // Data is tested before the hang-up flags, so bytes still waiting are read before the
        // thread ends.
        if (!(fds[0].revents & POLLIN)) {
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return;
            continue;
        }
        const ssize_t n = ::read(master_, chunk.data(), chunk.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return;
        // Held across recording and answering, so a test that sees a frame through WaitForFrames
        // finds its replies already queued.
        std::lock_guard lock(mu_);
        bytesReceived_ += static_cast<uint64_t>(n);
        for (const Frame& frame : splitter_.Push(std::span(chunk.data(), static_cast<size_t>(n)))) {
            frames_.push_back(frame);
            Answer(frame);
        }
        cv_.notify_all();
    }
}

void FakeController::WriteLoop() {
    std::unique_lock lock(mu_);
    for (;;) {
        if (stop_) return;
        if (outgoing_.empty()) {
            cv_.wait(lock);
            continue;
        }
        // The queue is not sorted; the earliest due entry goes first, and ties go by sequence
        // number.
        const auto next = std::min_element(
            outgoing_.begin(), outgoing_.end(),
            [](const Outgoing& a, const Outgoing& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
        // A copy: while this waits, Schedule may move the queue's elements.
        const auto due = next->due;
        if (due > std::chrono::steady_clock::now()) {
            cv_.wait_until(lock, due);
            // Chooses anew after every wake-up, as an earlier reply may have been queued or a stop
            // requested.
            continue;
        }
        const std::vector<uint8_t> bytes = std::move(next->bytes);
        // The default pause position is clamped to the size, which means no pause.
        const size_t pauseAt = std::min(next->pauseAt, bytes.size());
        const int pauseMs = next->pauseMs;
        outgoing_.erase(next);
        // Set before the lock is released, so that WaitForRepliesSent never sees an empty queue
        // while bytes are still going out.
        writing_ = true;
        const bool paced = paced_;
        const unsigned rate = paced ? LineRate() : 0;
        const int pieceMs = pieceMs_;
        // Writing can block or be paced, and the reader must be able to receive and schedule in
        // the meantime.
        lock.unlock();
        const std::span<const uint8_t> all(bytes);
        bool written = WriteAll(all.first(pauseAt), paced, rate, pieceMs);
        if (written && pauseAt < bytes.size())
            written = Pause(pauseMs) && WriteAll(all.subspan(pauseAt), paced, rate, pieceMs);
        lock.lock();
        // Counts whole replies only; one cut short by a stop or an error adds nothing.
        if (written) bytesSent_ += bytes.size();
        writing_ = false;
        cv_.notify_all();
    }
}

// Waits `ms` on the line; false when the fake stops first.
bool FakeController::Pause(int ms) {
    const timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
    pollfd stop{stopFd_, POLLIN, 0};
    // The poll serves as a sleep that a stop can end: only a full timeout returns 0. For 1500 ms
    // the timespec is 1 s and 500,000,000 ns.
    return ::ppoll(&stop, 1, &ts, nullptr) == 0;
}

// Writes the bytes to the tool; paced, a little at a time, each piece when
// the line would have carried it. False when the fake stops first.
bool FakeController::WriteAll(std::span<const uint8_t> bytes, bool paced, unsigned rate, int pieceMs) {
    const auto start = std::chrono::steady_clock::now();
    // A byte costs 10 bit times.
    const size_t piece = paced ? std::max<size_t>(1, size_t{rate} * pieceMs / 10'000) : bytes.size();
    size_t done = 0;
    std::optional<std::chrono::steady_clock::time_point> lastPiece;
    while (done < bytes.size()) {
        if (paced) {
            // Measured from the start rather than from the last piece, so one late write does not
            // delay all the following ones. The piece is due when its last byte would have been
            // carried.
            const auto due = start + WireTime(done + std::min(piece, bytes.size() - done), rate);
            const auto wait =
                std::chrono::duration_cast<std::chrono::nanoseconds>(due - std::chrono::steady_clock::now());
            if (wait.count() > 0) {
                const timespec ts{static_cast<time_t>(wait.count() / 1'000'000'000),
                                  static_cast<long>(wait.count() % 1'000'000'000)};
                pollfd stop{stopFd_, POLLIN, 0};
                if (::ppoll(&stop, 1, &ts, nullptr) > 0) return false;
            }
        }
        const size_t want = std::min(piece, bytes.size() - done);
        const ssize_t n = ::write(master_, bytes.data() + done, want);
        if (n > 0) {
            const auto now = std::chrono::steady_clock::now();
            // The first piece has no predecessor, and as lastPiece is local, a pause between two
            // calls is not counted as a gap.
            if (lastPiece) {
                const int64_t gap = std::chrono::duration_cast<std::chrono::nanoseconds>(now - *lastPiece).count();
                int64_t longest = longestGapNs_.load();
                // A failed exchange reloads longest, so the loop stops as soon as a larger gap is
                // stored and also copes with a reset by TakeLongestGap.
                while (gap > longest && !longestGapNs_.compare_exchange_weak(longest, gap)) {}
            }
            lastPiece = now;
            // A write may take fewer bytes than asked; the loop goes on from there.
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        // The tool is not reading and the line is full: wait for room.
        pollfd fds[2] = {{master_, POLLOUT, 0}, {stopFd_, POLLIN, 0}};
        ::poll(fds, 2, 100);
        // A stop ends the wait even when the tool never reads again; otherwise the write is tried
        // once more.
        if (fds[1].revents) return false;
    }
    return true;
}

}  // namespace fake

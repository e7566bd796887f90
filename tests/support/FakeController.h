// A controller on the master side of a pseudo-terminal: the link opens the
// slave side, through the same termios code as a real port.
//
// A reader thread splits what arrives into the frames the tool sends and
// records every one; rules the test gives answer them (Expect(...).Reply(...)).
// The fake keeps its own slave descriptor open for its whole life, or reads
// of the master would fail with EIO whenever the tool has the port closed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Wait.h"

namespace fake {

struct Frame {
    std::vector<uint8_t> bytes;
    bool raw = false;  // bytes that start no known frame
    bool operator==(const Frame&) const = default;
};

// "FA 08 C9 00 ..." for failure messages.
std::string Hex(std::span<const uint8_t> bytes);

// Splits the byte stream the tool sends into frames: FA frames by their
// length byte, FB nn C0 and FB 19 B0/B1 (3 bytes), CF .. B0 (9), EA 05 (5),
// block records (527) with the marker AA FF 55 AA or, as the tool sends them,
// AA FF FF AA. Bytes that start none of these are kept together as one raw
// frame.
class FrameSplitter {
public:
    std::vector<Frame> Push(std::span<const uint8_t> bytes);
    // Bytes of a frame not yet complete.
    const std::vector<uint8_t>& Pending() const { return buffer_; }

private:
    std::vector<uint8_t> buffer_;
};

// Matches FA frames carrying command `cmd` in byte [2].
std::function<bool(const Frame&)> Command(uint8_t cmd);

class FakeController {
public:
    class Rule {
    public:
        // Sent at once, in one write.
        Rule& Reply(std::vector<uint8_t> bytes);
        // Sent delayMs after the previous piece of this reply (or the request).
        Rule& ReplyAfter(int delayMs, std::vector<uint8_t> bytes);
        // Sent as the given parts, gapMs apart.
        Rule& ReplyInParts(std::vector<std::vector<uint8_t>> parts, int gapMs);
        // Sent with the byte at `index` inverted (the last byte when index is
        // past the end: the checksum).
        Rule& ReplyCorrupted(std::vector<uint8_t> bytes, size_t index = SIZE_MAX);
        // The request is taken and recorded, and nothing comes back.
        Rule& NoReply();
        // Answers at most n requests; later ones fall to the next rule.
        Rule& Times(int n);
        // Answers only while the tool's port is at this rate.
        Rule& OnlyAtBaud(unsigned rate);
        // Answers only while `hears` says so, given the rate the tool's port
        // is at: a controller whose own speed changes. Runs with the line's
        // lock held, so it must not call the FakeController.
        Rule& OnlyWhile(std::function<bool(std::optional<unsigned> toolRate)> hears);
        // The reply is made from the request: the pieces `respond` returns
        // are sent at once, in order (a rule answers either this way or with
        // fixed pieces). An empty list sends nothing. Runs with the line's lock held, so
        // it must not call the FakeController.
        using Responder = std::function<std::vector<std::vector<uint8_t>>(const Frame& request)>;
        Rule& Respond(Responder respond);
        // Hears every frame it matches, whatever rule answers it, and
        // answers beside it: a part of the controller whose frames other
        // fakes on the line count or record.
        Rule& Alongside();
        int Matched() const;

    private:
        friend class FakeController;
        struct Piece {
            int delayMs;
            std::vector<uint8_t> bytes;
        };
        explicit Rule(FakeController& owner) : owner_(owner) {}
        FakeController& owner_;
        std::function<bool(const Frame&)> match_;
        std::vector<Piece> pieces_;
        int times_ = -1;
        int matched_ = 0;
        bool alongside_ = false;
        std::optional<unsigned> baud_;
        std::function<bool(std::optional<unsigned>)> hears_;
        Responder respond_;
    };

    FakeController();
    ~FakeController();
    FakeController(const FakeController&) = delete;
    FakeController& operator=(const FakeController&) = delete;

    // The slave device (/dev/pts/N) the tool opens.
    const std::string& SlavePath() const { return slavePath_; }

    // Rules are tried in the order given; the first that matches answers.
    Rule& Expect(std::vector<uint8_t> request);
    Rule& Expect(std::function<bool(const Frame&)> match);

    // Bytes sent unasked, delayMs from now.
    void Send(std::vector<uint8_t> bytes, int delayMs = 0);
    // Likewise, but the line pauses pauseMs before byte `at`, counted from
    // the byte before it on the line (a busy controller that stops inside a
    // reply). The pause is no gap for TakeLongestGap.
    void SendPausedAt(std::vector<uint8_t> bytes, size_t at, int pauseMs);

    std::vector<Frame> Frames() const;
    size_t FrameCount() const;
    void ClearFrames();
    // Waits until at least n frames were received.
    bool WaitForFrames(size_t n, int timeoutMs = kGenerousMs) const;
    // Waits until everything queued so far has been written to the tool.
    bool WaitForRepliesSent(int timeoutMs = kGenerousMs) const;

    // The rate the tool set on its side of the line.
    std::optional<unsigned> BaudRate() const;

    // A line that takes its time: each byte costs 10 bit times at the rate
    // the tool's port is at. Replies then reach the tool at that pace, in
    // pieces of what the line carried in `pieceMs` (about a byte at a time at
    // 9600 baud by default; a USB adapter hands the host what came every
    // 16 ms), and a frame from the tool is heard (and answered) only once its
    // last byte would have arrived. Off by default: replies go out at once.
    void PaceAtLineRate(bool on, int pieceMs = 2);
    // Paced: the longest time between two pieces of one reply reaching the
    // tool since the last call. A busy machine can hold the fake's writer
    // up, and the line then falls quiet where the controller would not.
    std::chrono::milliseconds TakeLongestGap();
    // Bytes written to the tool and read from it so far.
    uint64_t BytesSent() const;
    uint64_t BytesReceived() const;

    // The adapter is pulled: the master closes and the tool's side hangs up.
    void HangUp();

private:
    struct Outgoing {
        std::chrono::steady_clock::time_point due;
        uint64_t seq;
        std::vector<uint8_t> bytes;
        size_t pauseAt = SIZE_MAX;
        int pauseMs = 0;
    };
    void ReadLoop();
    void WriteLoop();
    void Schedule(const std::vector<Rule::Piece>& pieces,
                  std::chrono::steady_clock::time_point from = std::chrono::steady_clock::now());
    void Answer(const Frame& frame);
    unsigned LineRate() const;
    bool WriteAll(std::span<const uint8_t> bytes, bool paced, unsigned rate, int pieceMs);
    bool Pause(int ms);
    void StopThreads();

    int master_ = -1;
    int slave_ = -1;
    int stopFd_ = -1;
    std::string slavePath_;

    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    std::vector<Frame> frames_;
    std::vector<std::unique_ptr<Rule>> rules_;
    std::vector<Outgoing> outgoing_;
    uint64_t nextSeq_ = 0;
    bool writing_ = false;
    bool stop_ = false;
    bool paced_ = false;
    int pieceMs_ = 2;
    // Paced: when the last byte the tool sent so far reaches the controller.
    std::chrono::steady_clock::time_point heardUntil_{};
    uint64_t bytesSent_ = 0;
    std::atomic<int64_t> longestGapNs_{0};
    uint64_t bytesReceived_ = 0;
    FrameSplitter splitter_;
    std::thread reader_;
    std::thread writer_;
};

}  // namespace fake

/*
 * Plays the library side of a controller on a fake serial line: it keeps scene and voice steps in
 * memory and answers the frames that read or change them. One rule on the line checks a frame,
 * records it and passes it to Answer, which returns the immediate replies and leaves the older
 * command set to AnswerOld. Later replies go into a queue that a pacing thread sends after their
 * gaps. The rule, the thread and the test's own calls share one State under its mutex. The thread
 * releases that mutex before it sends, and the line must outlive this object.
 */
#include "tests/support/LibraryController.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace fake {

namespace {

constexpr uint8_t kFa = 0xFA;
constexpr uint8_t kFd = 0xFD;
constexpr uint8_t kStepLength = 0x40;
constexpr uint8_t kControlLength = 0x0A;
constexpr uint8_t kReadLength = 0x08;
constexpr size_t kControlSize = 10;
constexpr size_t kReadSize = 8;
constexpr size_t kCopySize = 20;

constexpr uint8_t kSceneWrite = 0x21;
constexpr uint8_t kSceneSelect = 0x22;
constexpr uint8_t kSceneStepsRead = 0x23;
constexpr uint8_t kSceneStepsWrite = 0x24;
constexpr uint8_t kVoiceSelect = 0x25;
constexpr uint8_t kVoiceWrite = 0x27;
constexpr uint8_t kVoiceStepsRead = 0x28;
constexpr uint8_t kVoiceStepsWrite = 0x29;
constexpr uint8_t kCopy = 0x2B;
constexpr uint8_t kFill = 0x2C;
constexpr uint8_t kEnables = 0x70;
constexpr uint8_t kEnablesRead = 0x71;
constexpr uint8_t kLearnProgress = 0x9D;
constexpr uint8_t kLearn = 0x9E;
constexpr uint8_t kLearnExit = 0x9F;
constexpr uint8_t kSceneTest = 0xF0;
constexpr uint8_t kVoiceTest = 0xF6;
constexpr uint8_t kOldSceneWrite = 0xF1;
constexpr uint8_t kOldSceneSelect = 0xF2;
constexpr uint8_t kOldSceneStepsRead = 0xF3;
constexpr uint8_t kOldSceneStepsWrite = 0xF4;
constexpr uint8_t kOldVoiceSelect = 0xF5;
constexpr uint8_t kOldVoiceWrite = 0xF7;
constexpr uint8_t kOldVoiceStepsRead = 0xF8;
constexpr uint8_t kOldVoiceStepsWrite = 0xF9;
constexpr uint8_t kOldStepEcho = 0x92;
constexpr uint8_t kOldCopyStep = 0x93;
constexpr uint8_t kOldCopy = 0x9B;
constexpr uint8_t kOldFill = 0x9C;
// The commands the rule on the line accepts. 0x9D and 0x93 are left out because this controller
// only sends them. A command added to Answer or AnswerOld must be listed here too, or its frames
// never get there.
constexpr uint8_t kHeardCommands[] = {kSceneWrite,
                                      kSceneSelect,
                                      kSceneStepsRead,
                                      kSceneStepsWrite,
                                      kVoiceSelect,
                                      kVoiceWrite,
                                      kVoiceStepsRead,
                                      kVoiceStepsWrite,
                                      kCopy,
                                      kFill,
                                      kEnables,
                                      kEnablesRead,
                                      kLearn,
                                      kLearnExit,
                                      kSceneTest,
                                      kVoiceTest,
                                      kOldSceneWrite,
                                      kOldSceneSelect,
                                      kOldSceneStepsRead,
                                      kOldSceneStepsWrite,
                                      kOldVoiceSelect,
                                      kOldVoiceWrite,
                                      kOldVoiceStepsRead,
                                      kOldVoiceStepsWrite,
                                      kOldStepEcho,
                                      kOldCopy,
                                      kOldFill};
// The libraries lie in one row: scenes, voices, older scenes, older voices. The older set has its
// own places, so a write through 0xF1 leaves what 0x22 reads unchanged.
constexpr int kPlaces = 2 * (kSceneLibraries + kVoiceLibraries);
constexpr int kOldScenePlace = kSceneLibraries + kVoiceLibraries;
constexpr int kOldVoicePlace = kOldScenePlace + kSceneLibraries;

// [7] of 0x2C and 0x2B.
constexpr uint8_t kSceneLibraryByte = 0x02;
constexpr uint8_t kVoiceLibraryByte = 0x01;
// [7] of 0x9E.
constexpr uint8_t kLearnOneStep = 0x02;
constexpr uint8_t kLearnBatch = 0x04;
constexpr uint8_t kCopyRunning = 0x63;
constexpr uint8_t kCopyDone = 0x64;
constexpr uint8_t kAll = 0xFF;
constexpr uint8_t kConsole192 = 0xC0;
constexpr uint8_t kConsoleAbove200 = 0xC8;
constexpr int kDefaultSteps = 16;

// Offsets into a step frame. Bytes 7 to 29 are treated alike on both sides, 30 to 49 hold the
// slide flags of a scene, and 50 to 60 end the part that is stored from a write. kFlags is the
// offset of the first flag in an enables frame, not in a step.
constexpr size_t kRun = 7;
constexpr size_t kChannels = 10;
constexpr size_t kSlides = 30;
constexpr size_t kReserved = 50;
constexpr size_t kVoiceEnd = 61;
constexpr size_t kFlags = 9;

// The sum wraps at 256: FA 08 C9 00 20 00 00 adds up to 0x1EB, which gives EB.
uint8_t Sum(const uint8_t* bytes, size_t n) {
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

bool SumHolds(const std::vector<uint8_t>& b) { return b.size() >= 2 && b.back() == Sum(b.data(), b.size() - 1); }

// Must be the last change to a frame, since any byte written afterwards breaks the sum. The frame
// must not be empty.
void Seal(std::vector<uint8_t>& b) { b.back() = Sum(b.data(), b.size() - 1); }

// Tells a console mode from a page number where both share byte 6 of a steps write: 0xC0 and 0xC8
// to 0xFF are modes, while 0x02 or 0xC1 is not.
bool IsConsoleMode(uint8_t b) { return b == kConsole192 || b >= kConsoleAbove200; }

}  // namespace

// Makes a frame from a stored step. The header, the two closing marks and the sum are written
// here, so a stored step need not hold valid values in those bytes. The mode, step and page in
// bytes 4 to 6 come from the step itself.
std::vector<uint8_t> LightStepReply(uint8_t cmd, uint8_t model, const LightStepBytes& step) {
    std::vector<uint8_t> b(step.begin(), step.end());
    b[0] = kFd;
    b[1] = kStepLength;
    b[2] = cmd;
    b[3] = model;
    b[61] = 0x55;
    b[62] = 0xFF;
    Seal(b);
    return b;
}

std::vector<uint8_t> CopyReport(uint8_t model, bool done, uint8_t command) {
    std::vector<uint8_t> report{kFd, kReadLength, command, model, done ? kCopyDone : kCopyRunning, 0, 0, 0};
    Seal(report);
    return report;
}

// Everything the line's rule, the pacing thread and the test share. The rule holds it through a
// shared pointer, so it lives on for as long as the rule does, even after the controller object is
// gone.
struct LibraryController::State {
    // The step total and the console mode belong to a page, not to a whole library.
    struct Page {
        std::array<LightStepBytes, kLibrarySteps> steps{};
        int total = kDefaultSteps;
        uint8_t console = kConsole192;
        ChannelFlags enables{};
    };
    using Pages = std::array<Page, kLibraryPages>;
    // A reply that waits for its turn. The gap counts from when the pacing thread reaches it, not
    // from when it was queued, so replies in a row are spaced out.
    struct Paced {
        int gapMs;
        std::vector<uint8_t> bytes;
        bool learning;
    };

    mutable std::mutex mu;
    std::condition_variable cv;
    Setup setup;
    std::vector<Pages> libraries = std::vector<Pages>(kPlaces);
    // Starts at 0, which is no page number: PageOf would index before the first page. The
    // constructor runs Fill on every place, which sets 1, before any frame can arrive.
    std::array<int, kPlaces> currentPage{};
    // The older voice copy's target, while its step written back is awaited.
    bool oldVoiceCopyRuns = false;
    // Replies to hold back. Requests that match still change the stored data and still count as
    // heard.
    std::vector<Ask> withheld;
    std::map<uint8_t, std::vector<std::vector<uint8_t>>> heard;
    std::deque<Paced> paced;
    // A learning reply taken from the queue and not yet on the line.
    bool learningInFlight = false;
    bool ending = false;

    // The library's place 0 to 23 for a mode byte as its frames carry it;
    // -1 for a byte that names no mode of that side.
    static int Place(Library library, int mode) {
        switch (library) {
            case Library::Scene:
                return mode >= 0 && mode < kSceneLibraries ? mode : -1;
            case Library::Voice:
                return mode >= 1 && mode <= kVoiceLibraries ? kSceneLibraries + mode - 1 : -1;
            case Library::OldScene:
                return mode >= 0 && mode < kSceneLibraries ? kOldScenePlace + mode : -1;
            case Library::OldVoice:
                return mode >= 1 && mode <= kVoiceLibraries ? kOldVoicePlace + mode - 1 : -1;
        }
        return -1;
    }
    static bool IsOld(Library library) { return library == Library::OldScene || library == Library::OldVoice; }
    static bool IsScene(Library library) { return library == Library::Scene || library == Library::OldScene; }
    // Steps and pages count from 1, as the frames carry them.
    static bool ValidStep(int step) { return step >= 1 && step <= kLibrarySteps; }
    static bool ValidPage(int page) { return page >= 1 && page <= kLibraryPages; }
    // The older command set may have a different number of pages, so its frames are checked
    // against their own limit.
    static bool ValidPageOf(Library library, int page) {
        return page >= 1 && page <= (IsOld(library) ? kOldLibraryPages : kLibraryPages);
    }

    // Neither PageOf nor StepOf checks its arguments. Callers must first have refused a place of
    // -1 and any step or page out of range.
    Page& PageOf(int place, int page) { return libraries[static_cast<size_t>(place)][static_cast<size_t>(page - 1)]; }
    LightStepBytes& StepOf(int place, int step, int page) {
        return PageOf(place, page).steps[static_cast<size_t>(step - 1)];
    }
    int& Current(int place) { return currentPage[static_cast<size_t>(place)]; }

    // A negative mode or page in an ask matches any value. A caller that passes -1 as the page is
    // matched only by asks that leave the page open.
    bool Withheld(uint8_t cmd, int mode, int page) const {
        return std::any_of(withheld.begin(), withheld.end(), [&](const Ask& a) {
            return a.cmd == cmd && (a.mode < 0 || a.mode == mode) && (a.page < 0 || a.page == page);
        });
    }

    // Gives every step of a library contents that can be told apart in a test, and makes page 1
    // current. The mode is the byte as frames carry it, which for a voice library differs from its
    // place.
    void Fill(int place, int mode, bool isScene) {
        for (int p = 1; p <= kLibraryPages; ++p) {
            Page& pg = PageOf(place, p);
            pg.enables.fill(1);
            for (int s = 1; s <= kLibrarySteps; ++s) {
                LightStepBytes& r = pg.steps[static_cast<size_t>(s - 1)];
                r[4] = static_cast<uint8_t>(mode);
                r[5] = static_cast<uint8_t>(s);
                r[6] = static_cast<uint8_t>(p);
                r[kRun] = isScene ? 0 : 1;
                r[8] = 0x01;
                r[9] = 0xF4;
                // All terms vanish for step 1 of page 1, so that step holds 1, 2, 3 and so on in
                // every library. Step 2 of page 1 gets a shift of 3 at place 0, starting at 4, and
                // 3 + 11 = 14 at place 1, starting at 15. The cast below wraps values above 255.
                const int shift = (s == 1 && p == 1) ? 0 : 3 * (s - 1) + 7 * (p - 1) + 11 * place * (s + p - 2);
                for (size_t k = 0; k < kLibraryChannels; ++k)
                    r[kChannels + k] = static_cast<uint8_t>(static_cast<int>(k) + 1 + shift);
                if (isScene) {
                    r[kSlides + 1] = 1;
                } else {
                    r[59] = 2;
                    r[60] = 1;
                }
                r[61] = 0x55;
                r[62] = 0xFF;
            }
        }
        Current(place) = 1;
    }

    // Under mu: a 10- or 8-byte reply made from the request's bytes.
    std::vector<uint8_t> Echo(const std::vector<uint8_t>& request) const {
        std::vector<uint8_t> b = request;
        b[0] = kFd;
        b[3] = setup.model;
        Seal(b);
        return b;
    }
    // The request names no page, so the answer speaks for the library's current page, which the
    // last select or write has set.
    std::vector<uint8_t> StepsReply(uint8_t cmd, int place, uint8_t modeByte) {
        const Page& pg = PageOf(place, Current(place));
        std::vector<uint8_t> b{kFd, kReadLength, cmd, setup.model, modeByte, static_cast<uint8_t>(pg.total), pg.console,
                               0};
        Seal(b);
        return b;
    }
    // The flags come from the stored page, so the answer to a write shows what was kept. The
    // caller has checked the request's size and its page in byte 5.
    std::vector<uint8_t> EnablesReply(uint8_t cmd, int place, const std::vector<uint8_t>& request) {
        std::vector<uint8_t> b(kChannelEnableSize, 0);
        b[0] = kFd;
        b[1] = static_cast<uint8_t>(kChannelEnableSize);
        b[2] = cmd;
        b[3] = setup.model;
        b[4] = request[4];
        b[5] = request[5];
        b[6] = kAll;
        b[7] = request[7];
        b[8] = request[8];
        const ChannelFlags& f = PageOf(place, request[5]).enables;
        std::copy(f.begin(), f.end(), b.begin() + kFlags);
        Seal(b);
        return b;
    }

    // Under mu: a step write's bytes into the step it names.
    void Store(int place, bool isScene, const std::vector<uint8_t>& w) {
        LightStepBytes& r = StepOf(place, w[5], w[6]);
        std::copy(w.begin() + kRun, w.begin() + kSlides, r.begin() + kRun);
        if (isScene) {
            // [30..31] name one slide flag to change; [32..49] only carry
            // back what the controller sent.
            const uint8_t channel = w[kSlides];
            // With 3 and 1 in bytes 30 and 31, byte 32 of the stored step becomes 1 and the other
            // slide flags keep their values. A channel of 0 or out of range, or a value above 1,
            // changes no flag, but the rest of the write still counts.
            if (channel >= 1 && channel <= kLibraryChannels && w[kSlides + 1] <= 1)
                r[kSlides + channel - 1] = w[kSlides + 1];
            std::copy(w.begin() + kReserved, w.begin() + kVoiceEnd, r.begin() + kReserved);
        } else {
            std::copy(w.begin() + kSlides, w.begin() + kVoiceEnd, r.begin() + kSlides);
        }
        // A write also turns the library to the page it names, which later steps reads and console
        // mode writes then use.
        Current(place) = w[6];
    }

    // Under mu: copies steps of one library; false when the frame names
    // no step.
    bool Copy(Library library, const std::vector<uint8_t>& c) {
        const int from = Place(library, c[4]);
        const int to = Place(library, c[9]);
        if (from < 0 || to < 0 || !ValidStep(c[10]) || !ValidPageOf(library, c[11])) return false;
        if (c[5] != kAll && !ValidStep(c[5])) return false;
        if (c[6] != kAll && !ValidPageOf(library, c[6])) return false;
        // Copied through a snapshot, so that a source overlapping its
        // target reads what it held before.
        const Pages source = libraries[static_cast<size_t>(from)];
        for (int p = 1; p <= kLibraryPages; ++p) {
            if (c[6] != kAll && p != c[6]) continue;
            const int targetPage = c[6] == kAll ? p : c[11];
            for (int s = 1; s <= kLibrarySteps; ++s) {
                if (c[5] != kAll && s != c[5]) continue;
                const int targetStep = c[5] == kAll ? s : c[10];
                LightStepBytes& t = StepOf(to, targetStep, targetPage);
                const LightStepBytes& f = source[static_cast<size_t>(p - 1)].steps[static_cast<size_t>(s - 1)];
                // Bytes 7 to 60 only: the target keeps the mode, step and page that name it.
                // Totals, console modes, enables and the current page are not copied.
                std::copy(f.begin() + kRun, f.begin() + kVoiceEnd, t.begin() + kRun);
            }
        }
        return true;
    }

    // Called under mu. The learning mark lets a learning exit or a new batch remove these replies
    // and leave copy reports in the queue.
    void Queue(int gapMs, std::vector<uint8_t> bytes, bool learning) {
        paced.push_back({gapMs, std::move(bytes), learning});
        cv.notify_all();
    }

    // Under mu: the older command set's answers.
    std::vector<std::vector<uint8_t>> AnswerOld(const std::vector<uint8_t>& b) {
        const uint8_t cmd = b[2];
        const bool voice = cmd == kOldVoiceSelect || cmd == kOldVoiceWrite || cmd == kOldVoiceStepsRead ||
                           cmd == kOldVoiceStepsWrite || cmd == kOldStepEcho;
        Library library = voice ? Library::OldVoice : Library::OldScene;
        // Fill and copy share one command for both sides, so byte 7 and not the command picks the
        // library.
        if (cmd == kOldFill || cmd == kOldCopy) {
            if (b.size() <= kRun || (b[kRun] != kSceneLibraryByte && b[kRun] != kVoiceLibraryByte)) return {};
            library = b[kRun] == kVoiceLibraryByte ? Library::OldVoice : Library::OldScene;
        }
        const int place = Place(library, b[4]);
        switch (cmd) {
            case kOldSceneSelect:
            case kOldVoiceSelect: {
                if (b.size() != kReadSize || place < 0 || !ValidStep(b[5]) || !ValidPageOf(library, b[6])) return {};
                // The page is turned before the withheld check, so a select that gets no answer
                // still takes effect. The other commands follow the same order: change first, then
                // decide on the reply.
                Current(place) = b[6];
                if (Withheld(cmd, b[4], b[6])) return {};
                return {LightStepReply(cmd, setup.model, StepOf(place, b[5], b[6]))};
            }
            case kOldSceneWrite:
            case kOldVoiceWrite:
            case kOldStepEcho: {
                if (b.size() != kLightStepSize || place < 0 || !ValidStep(b[5]) || !ValidPageOf(library, b[6]))
                    return {};
                Store(place, IsScene(library), b);
                if (Withheld(cmd, b[4], b[6])) return {};
                std::vector<std::vector<uint8_t>> out{LightStepReply(cmd, setup.model, StepOf(place, b[5], b[6]))};
                // The first 0x92 after a voice copy ends it: its echo is followed by a done
                // report, and the mark is cleared so that later ones bring the echo alone. If the
                // echo is withheld, the method has already returned and the copy stays open.
                if (cmd == kOldStepEcho && oldVoiceCopyRuns) {
                    oldVoiceCopyRuns = false;
                    out.push_back(CopyReport(setup.model, true, kOldCopy));
                }
                return out;
            }
            case kOldSceneStepsRead:
            case kOldVoiceStepsRead:
                if (b.size() != kReadSize || place < 0 || Withheld(cmd, b[4], Current(place))) return {};
                return {StepsReply(cmd, place, b[4])};
            case kOldSceneStepsWrite:
            case kOldVoiceStepsWrite: {
                if (b.size() != kReadSize || place < 0 || !ValidStep(b[5])) return {};
                int page = b[6];
                // Byte 6 is either a console mode, which is stored for the current page, or a page
                // number. With 0xC0 the total goes to the current page, with 2 to page 2.
                if (IsConsoleMode(b[6])) {
                    page = Current(place);
                    PageOf(place, page).console = b[6];
                } else if (!ValidPageOf(library, page)) {
                    return {};
                }
                PageOf(place, page).total = b[5];
                if (Withheld(cmd, b[4], page)) return {};
                return {Echo(b)};
            }
            case kOldFill: {
                if (b.size() != kControlSize || (b[8] != 0x00 && b[8] != kAll)) return {};
                if (place < 0 || !ValidStep(b[5]) || !ValidPageOf(library, b[6])) return {};
                // Sets the channels of every step on one page; the steps' other bytes stay.
                for (LightStepBytes& r : PageOf(place, b[6]).steps)
                    std::fill(r.begin() + kChannels, r.begin() + kChannels + kLibraryChannels, b[8]);
                if (Withheld(cmd, b[4], b[6])) return {};
                return {Echo(b)};
            }
            case kOldCopy: {
                // The order matters: Copy does the work, and only then can the answer be withheld.
                // An ask is matched against the target's mode and page, not the source's.
                if (b.size() != kCopySize || !Copy(library, b) || Withheld(cmd, b[9], b[11])) return {};
                if (library == Library::OldScene) return {CopyReport(setup.model, true, kOldCopy)};
                // The voice side hands the copied step over to be written
                // back: the target's step as it now holds it.
                oldVoiceCopyRuns = true;
                const LightStepBytes& copied = StepOf(Place(library, b[9]), b[10], b[11]);
                return {LightStepReply(kOldCopyStep, setup.model, copied)};
            }
            default:
                return {};
        }
    }

    // Under mu: what the request brings back at once; paced replies queued.
    std::vector<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& b) {
        const uint8_t cmd = b[2];
        // 0xF6 lies inside the range of older commands but is a test command of this set, so it is
        // taken out.
        if ((cmd >= kOldSceneWrite && cmd <= kOldVoiceStepsWrite && cmd != kVoiceTest) || cmd == kOldStepEcho ||
            cmd == kOldCopy || cmd == kOldFill)
            return AnswerOld(b);
        const bool voice = cmd == kVoiceSelect || cmd == kVoiceWrite || cmd == kVoiceStepsRead ||
                           cmd == kVoiceStepsWrite || cmd == kEnables || cmd == kEnablesRead || cmd == kVoiceTest;
        Library library = voice ? Library::Voice : Library::Scene;
        if ((cmd == kFill || cmd == kCopy) && b.size() > kRun) {
            if (b[kRun] == kVoiceLibraryByte) {
                library = Library::Voice;
            } else if (b[kRun] != kSceneLibraryByte) {
                return {};
            }
        }
        // Test frames are recorded before they get here, so Heard shows them although they have no
        // answer.
        if (cmd == kSceneTest || cmd == kVoiceTest) return {};

        switch (cmd) {
            case kSceneSelect:
            case kVoiceSelect:
            case kLearnExit: {
                if (b.size() != kControlSize) return {};
                const int place = Place(library, b[4]);
                if (place < 0 || !ValidStep(b[5]) || !ValidPage(b[6])) return {};
                // A learning exit drops the rest of a batch and leaves the current page as it is.
                // The checks above come first, so an exit with a bad mode, step or page stops
                // nothing.
                if (cmd == kLearnExit) {
                    std::erase_if(paced, [](const Paced& p) { return p.learning; });
                } else {
                    Current(place) = b[6];
                }
                if (Withheld(cmd, b[4], b[6])) return {};
                return {LightStepReply(cmd, setup.model, StepOf(place, b[5], b[6]))};
            }
            case kSceneWrite:
            case kVoiceWrite: {
                if (b.size() != kLightStepSize || b[1] != kStepLength) return {};
                const int place = Place(library, b[4]);
                if (place < 0 || !ValidStep(b[5]) || !ValidPage(b[6])) return {};
                Store(place, library == Library::Scene, b);
                // With echoes turned off the step is stored all the same, and only the reply is
                // missing.
                if (!setup.echoWrites || Withheld(cmd, b[4], b[6])) return {};
                return {LightStepReply(cmd, setup.model, StepOf(place, b[5], b[6]))};
            }
            case kSceneStepsRead:
            case kVoiceStepsRead: {
                if (b.size() != kReadSize) return {};
                const int place = Place(library, b[4]);
                if (place < 0 || Withheld(cmd, b[4], Current(place))) return {};
                return {StepsReply(cmd, place, b[4])};
            }
            case kSceneStepsWrite:
            case kVoiceStepsWrite: {
                if (b.size() != kControlSize) return {};
                const int place = Place(library, b[4]);
                if (place < 0 || !ValidStep(b[5])) return {};
                int page = b[6];
                if (IsConsoleMode(b[6])) {
                    page = Current(place);
                    PageOf(place, page).console = b[6];
                } else if (!ValidPage(page)) {
                    return {};
                }
                PageOf(place, page).total = b[5];
                if (Withheld(cmd, b[4], page)) return {};
                return {Echo(b)};
            }
            case kFill: {
                if (b.size() != kControlSize || (b[8] != 0x00 && b[8] != kAll)) return {};
                const int place = Place(library, b[4]);
                if (place < 0 || !ValidStep(b[5]) || !ValidPage(b[6])) return {};
                for (LightStepBytes& r : PageOf(place, b[6]).steps)
                    std::fill(r.begin() + kChannels, r.begin() + kChannels + kLibraryChannels, b[8]);
                if (Withheld(cmd, b[4], b[6])) return {};
                return {Echo(b)};
            }
            case kCopy: {
                if (b.size() != kCopySize || !Copy(library, b) || Withheld(cmd, b[9], b[11])) return {};
                // The copy is complete by now; the two reports only play its course. The running
                // report goes back at once and the done report follows after the copy gap.
                Queue(setup.copyGapMs, CopyReport(setup.model, true), false);
                return {CopyReport(setup.model, false)};
            }
            case kLearn: {
                if (b.size() != kControlSize) return {};
                const int place = Place(Library::Scene, b[4]);
                if (place < 0 || !ValidStep(b[5])) return {};
                // A batch replaces one still in the queue, so replies of two batches never mix
                // there. The page in byte 6 is not checked. The answer is one progress frame for
                // each step, from 1 up, all sent by the pacing thread and none directly.
                if (b[kRun] == kLearnBatch) {
                    std::erase_if(paced, [](const Paced& p) { return p.learning; });
                    // No page is given here, so an ask for one particular page does not hold back
                    // a batch.
                    if (Withheld(cmd, b[4], -1)) return {};
                    for (int n = 1; n <= kLibrarySteps; ++n) {
                        std::vector<uint8_t> r{kFd,
                                               kControlLength,
                                               kLearnProgress,
                                               setup.model,
                                               b[4],
                                               static_cast<uint8_t>(n),
                                               0,
                                               kLearnBatch,
                                               0,
                                               0};
                        Seal(r);
                        Queue(setup.learnGapMs, std::move(r), true);
                    }
                    return {};
                }
                // Learning a single step reads the stored step and changes nothing, not even the
                // current page.
                if (b[kRun] != kLearnOneStep || !ValidPage(b[6]) || Withheld(cmd, b[4], b[6])) return {};
                return {LightStepReply(cmd, setup.model, StepOf(place, b[5], b[6]))};
            }
            case kEnables:
            case kEnablesRead: {
                // A write carries the flags and is longer, while a read is a 10-byte frame. Both
                // name the page in byte 5, where the step stands in the other requests.
                const size_t size = cmd == kEnables ? kChannelEnableSize : kControlSize;
                if (b.size() != size) return {};
                const int place = Place(library, b[4]);
                if (place < 0 || !ValidPage(b[5])) return {};
                if (cmd == kEnables) {
                    ChannelFlags& f = PageOf(place, b[5]).enables;
                    std::copy(b.begin() + kFlags, b.begin() + kFlags + kLibraryChannels, f.begin());
                }
                if (Withheld(cmd, b[4], b[5])) return {};
                return {EnablesReply(cmd, place, b)};
            }
            default:
                return {};
        }
    }
};

// The order counts: the libraries are filled before the rule is added, since a frame may arrive
// from then on, and that is why no lock is taken here. The rule gets its own shared pointer and
// not this object, because it stays with the line.
LibraryController::LibraryController(FakeController& line, Setup setup)
    : line_(line), state_(std::make_shared<State>()) {
    state_->setup = setup;
    for (int m = 0; m < kSceneLibraries; ++m) state_->Fill(State::Place(Library::Scene, m), m, true);
    for (int m = 1; m <= kVoiceLibraries; ++m) state_->Fill(State::Place(Library::Voice, m), m, false);
    for (int m = 0; m < kSceneLibraries; ++m) state_->Fill(State::Place(Library::OldScene, m), m, true);
    for (int m = 1; m <= kVoiceLibraries; ++m) state_->Fill(State::Place(Library::OldVoice, m), m, false);
    const std::shared_ptr<State> state = state_;
    // Looks only at the size, the first byte and the command and needs no lock. The minimum of 8
    // bytes is what allows Answer to read up to byte 7.
    line.Expect([](const Frame& f) {
            const auto& b = f.bytes;
            return b.size() >= kReadSize && b[0] == kFa &&
                   std::find(std::begin(kHeardCommands), std::end(kHeardCommands), b[2]) != std::end(kHeardCommands);
        })
        .Alongside()
        .Respond([state](const Frame& f) -> std::vector<std::vector<uint8_t>> {
            std::lock_guard lock(state->mu);
            // A frame with a wrong sum or a length byte that differs from its size is dropped
            // here: it gets no answer and does not appear in Heard.
            if (!SumHolds(f.bytes) || f.bytes[1] != f.bytes.size()) return {};
            // Recorded before it is answered, so requests that are refused or withheld are heard
            // too.
            state->heard[f.bytes[2]].push_back(f.bytes);
            return state->Answer(f.bytes);
        });
    pacer_ = std::thread([this] { Pace(); });
}

LibraryController::~LibraryController() {
    {
        // Set under the mutex, so the pacing thread cannot miss it between testing its condition
        // and starting to wait. Replies still queued are dropped, and the join waits for one that
        // is being sent.
        std::lock_guard lock(state_->mu);
        state_->ending = true;
    }
    state_->cv.notify_all();
    pacer_.join();
}

// Sends the queued replies one by one, each after its gap; a learning exit
// may take the rest of a batch away in the meantime.
void LibraryController::Pace() {
    State& st = *state_;
    std::unique_lock lock(st.mu);
    for (;;) {
        st.cv.wait(lock, [&] { return st.ending || !st.paced.empty(); });
        if (st.ending) return;
        const auto gap = std::chrono::milliseconds(st.paced.front().gapMs);
        // The wait gives up the mutex, so requests are answered during the gap. Only the end cuts
        // it short: a newly queued reply wakes the thread, but the condition is still false and
        // the wait goes on.
        if (st.cv.wait_for(lock, gap, [&] { return st.ending; })) return;
        // The queue may have been emptied during the gap.
        if (st.paced.empty()) continue;
        std::vector<uint8_t> bytes = std::move(st.paced.front().bytes);
        // Set before the entry leaves the queue and under the same lock, so Learning has no moment
        // in which the reply is neither queued nor in flight.
        st.learningInFlight = st.paced.front().learning;
        st.paced.pop_front();
        // The line's lock comes before this one when a rule runs.
        lock.unlock();
        line_.Send(std::move(bytes));
        lock.lock();
        st.learningInFlight = false;
    }
}

// Returns the step as a select would send it, header and sum included, so a test can compare it
// with bytes read from the line. Arguments out of range give all zeros. The current page is not
// touched.
LightStepBytes LibraryController::Step(Library library, int mode, int step, int page) const {
    std::lock_guard lock(state_->mu);
    const int place = State::Place(library, mode);
    if (place < 0 || !State::ValidStep(step) || !State::ValidPageOf(library, page)) return {};
    const LightStepBytes& r = state_->StepOf(place, step, page);
    // Indexed by the value of Library, so the order here must follow that type.
    const uint8_t selects[] = {kSceneSelect, kVoiceSelect, kOldSceneSelect, kOldVoiceSelect};
    const std::vector<uint8_t> sent = LightStepReply(selects[static_cast<size_t>(library)], state_->setup.model, r);
    LightStepBytes out{};
    std::copy(sent.begin(), sent.end(), out.begin());
    return out;
}

// Bytes 4 to 6 are set from the arguments, whatever the given bytes hold, so a step copied from
// elsewhere still answers under its own name. Arguments out of range are ignored.
void LibraryController::SetStep(Library library, int mode, int step, int page, const LightStepBytes& bytes) {
    std::lock_guard lock(state_->mu);
    const int place = State::Place(library, mode);
    if (place < 0 || !State::ValidStep(step) || !State::ValidPage(page)) return;
    LightStepBytes& r = state_->StepOf(place, step, page);
    r = bytes;
    r[4] = static_cast<uint8_t>(mode);
    r[5] = static_cast<uint8_t>(step);
    r[6] = static_cast<uint8_t>(page);
}

// 0 means a bad argument: stored totals start at 16 and change only to valid step numbers, from 1
// up.
int LibraryController::StepsOf(Library library, int mode, int page) const {
    std::lock_guard lock(state_->mu);
    const int place = State::Place(library, mode);
    return place >= 0 && State::ValidPage(page) ? state_->PageOf(place, page).total : 0;
}

// Here too 0 can only mean a bad argument, since a page starts with 0xC0 and takes only values
// that IsConsoleMode accepts.
uint8_t LibraryController::ConsoleModeOf(Library library, int mode, int page) const {
    std::lock_guard lock(state_->mu);
    const int place = State::Place(library, mode);
    return place >= 0 && State::ValidPage(page) ? state_->PageOf(place, page).console : 0;
}

// Enables are read and written on the newer voice side only, so no library is asked for.
ChannelFlags LibraryController::EnablesOf(int mode, int page) const {
    std::lock_guard lock(state_->mu);
    const int place = State::Place(Library::Voice, mode);
    return place >= 0 && State::ValidPage(page) ? state_->PageOf(place, page).enables : ChannelFlags{};
}

void LibraryController::SetEnables(int mode, int page, const ChannelFlags& flags) {
    std::lock_guard lock(state_->mu);
    const int place = State::Place(Library::Voice, mode);
    if (place >= 0 && State::ValidPage(page)) state_->PageOf(place, page).enables = flags;
}

// Stays in force for every matching request until it is released; it is not used up by the first.
void LibraryController::Withhold(Ask ask) {
    std::lock_guard lock(state_->mu);
    state_->withheld.push_back(ask);
}

// Removes the asks equal to this one, duplicates included. Here a negative value is compared like
// any other: an ask for any mode is lifted only by the same negative mode, not by naming mode 3.
void LibraryController::Release(Ask ask) {
    std::lock_guard lock(state_->mu);
    std::erase_if(state_->withheld,
                  [&](const Ask& a) { return a.cmd == ask.cmd && a.mode == ask.mode && a.page == ask.page; });
}

// A copy in the order of arrival, so it stays valid while further frames come in. A command not
// heard yet gives an empty list.
std::vector<std::vector<uint8_t>> LibraryController::Heard(uint8_t cmd) const {
    std::lock_guard lock(state_->mu);
    const auto it = state_->heard.find(cmd);
    return it == state_->heard.end() ? std::vector<std::vector<uint8_t>>{} : it->second;
}

// Turns false only after the last learning reply has been handed to the line or the rest of the
// batch was removed. Queued copy reports do not count.
bool LibraryController::Learning() const {
    std::lock_guard lock(state_->mu);
    return state_->learningInFlight ||
           std::any_of(state_->paced.begin(), state_->paced.end(), [](const State::Paced& p) { return p.learning; });
}

}  // namespace fake

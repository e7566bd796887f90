/*
 * Supplies the data and the surroundings for tests that back up and load configuration files. The
 * record builders make byte-exact blocks with valid sums, so a test can write a file and later
 * compare it with what was sent. SetUp opens the serial port on the fake controller, makes a
 * temporary folder and puts the program's global transfer state to known values; TearDown undoes
 * the file, folder and date parts. Tests then act through the main window and read the resulting
 * frames with Sent(), which empties the record for the next call.
 */
#include "tests/configfiles/ConfigFilesFixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <utility>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/Ui.h"
#include "replies/ConfigTransfer.h"
#include "replies/LegacyTransfer.h"
#include "replies/SerialWatchThread.h"
#include "settings/CStaticSetDialog.h"

namespace configfiles_test {

namespace {

// Sent() recognises this frame by comparing all its bytes, so no frame under test may be identical
// to it.
const Bytes kMarker{0xFA, 0x08, 0xDB, 0x00, 0xFF, 0xFF, 0xFF, 0xD8};

std::string FixedDate() { return kToday; }

}  // namespace

// Adds as unsigned int and keeps the low byte: FA + 48 + C7 is 521, which gives 09. n must not
// exceed the size of bytes.
uint8_t Sum(std::span<const uint8_t> bytes, size_t n) {
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), 0u));
}

// 11 head bytes, 512 data bytes, the sum and 3 trailer bytes make 527. The block number is stored
// high byte first, so block 300 becomes 01 2C.
Bytes StoredRecord(uint8_t type, int block, uint8_t model) {
    Bytes r(527, 0);
    const uint8_t head[] = {0xAA, 0xFF, 0xFF, 0xAA, 0x02, 0x0F};
    std::copy(std::begin(head), std::end(head), r.begin());
    r[6] = type == 4 ? 0x40 : 0x80;
    r[7] = model;
    r[8] = type;
    r[9] = static_cast<uint8_t>(block >> 8);
    r[10] = static_cast<uint8_t>(block & 0xFF);
    // The block number shifts the whole pattern, so neighbouring blocks differ in every data byte:
    // the first one is 91 for type 1, block 1 and 104 for block 2.
    for (size_t i = 11; i < 523; ++i) r[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(block) * 13 + type);
    // Covers bytes 0 to 522 and so must come after the data is filled in; the trailer stays
    // outside the sum.
    r[523] = Sum(r, 523);
    r[524] = 0xFF;
    r[525] = 0x88;
    r[526] = 0x89;
    return r;
}

Bytes Records(std::initializer_list<Run> runs) {
    Bytes all;
    for (const Run& run : runs) {
        // Both ends of a run are included, and a run whose last is below its first adds nothing.
        for (int b = run.first; b <= run.last; ++b) {
            const Bytes r = StoredRecord(run.type, b);
            all.insert(all.end(), r.begin(), r.end());
        }
    }
    return all;
}

// 40 + 8 + 16 + 16 = 80 records of 527 bytes, 42160 bytes in all.
Bytes StandardConfigFile() { return Records({{1, 1, 40}, {2, 1, 8}, {3, 1, 16}, {6, 1, 16}}); }

Bytes OlderRecord(uint8_t kind, int record, uint8_t model) {
    Bytes r(72, 0);
    r[0] = 0xFA;
    r[1] = 0x48;
    r[2] = 0xC7;
    r[3] = model;
    r[4] = kind;
    r[5] = static_cast<uint8_t>(record >> 8);
    r[6] = static_cast<uint8_t>(record & 0xFF);
    for (size_t i = 7; i < 71; ++i) r[i] = static_cast<uint8_t>(i * 3 + static_cast<size_t>(record) * 5 + kind);
    // 7 head bytes and 64 data bytes come before the sum, which covers all 71 of them.
    r[71] = Sum(r, 71);
    return r;
}

// Reading /proc/self/io is itself counted by the next call, so a difference between two calls
// includes the few bytes read here.
uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    ADD_FAILURE() << "the kernel gives no count of the bytes read";
    return 0;
}

NamedPipe::NamedPipe(std::string path) : path_(std::move(path)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << path_;
    writer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        // The wait gives up the mutex, so the destructor can set stopping_ and end the thread at
        // once instead of after 30 seconds.
        if (stop_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; })) return;
        // A writer that does not wait finds a reader only in an open that
        // waits for one, and ends that wait.
        while (!stop_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) {
            // With O_NONBLOCK, opening a pipe for writing fails while no reader has it open, so a
            // negative fd just means trying again in 50 ms.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                // Set before the close, so a reader that reads until the end of the pipe finds
                // Released() already true.
                released_ = true;
                ::close(fd);
            }
        }
    });
}

NamedPipe::~NamedPipe() {
    {
        // Changing the flag under the mutex keeps the writer from missing the notification between
        // its check and its wait.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    // The thread uses the members of this object, so it must have ended before they are destroyed.
    writer_.join();
}

void ConfigFilesTest::SetUp() {
    DispatchTest::SetUp();
    ASSERT_TRUE(g_SerialPort.Open(controller.SlavePath()));
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/configfiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    transfer::SetDateText(FixedDate);

    g_DeviceModel = kModel;
    reportedParams = {};
    const Bytes reply =
        dispatch_test::Fd(0x14, CMD_SYS_PARAMS_READ,
                          {{5, 0x96}, {6, 1}, {7, 2}, {8, 3}, {12, 2}, {13, 1}, {14, 1}, {18, 0xFF}}, kReportedModel);
    std::copy(reply.begin(), reply.end(), reportedParams.begin());
    {
        const auto lock = LockFrames();
        g_RequestFrame = {0xFA, 0x08, CMD_SYS_PARAMS_READ, kModel, 0x20, 0x00, 0x00, 0x00};
        g_RequestFrame[7] = Sum(g_RequestFrame, 7);
        g_SystemParamFrame = reportedParams;
        g_LegacyConfigRecord.fill(0);
    }
    // These globals outlive a test, so each one is reset here; otherwise a transfer left half done
    // would carry over into the next test.
    g_PendingRequest = PENDING_NONE;
    g_LibraryBackupSource = 0;
    g_LibraryLoadSource = 0;
    g_SceneLibraryMode = 0;
    g_VoiceLibraryMode = 0;
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LoadLightsOnly = 0;
    g_LoadActive = 0;
    g_BackupRequestTick = platform::TickStamp();
    g_LoadResendTick = platform::TickStamp();
    g_LegacyRecordCount = 0;
    g_TransferFilePath.clear();
    g_TransferFileClosed = 1;
    g_HighSpeed = 1;
    g_StaticSetDlg.m_BaudIndex = CStaticSetDialog::kBaud9600;
    legacy::ForgetLoad();
}

void ConfigFilesTest::TearDown() {
    if (g_TransferFile.is_open()) g_TransferFile.close();
    // close leaves the stream's error flags as they are, so they are cleared separately for the
    // next test.
    g_TransferFile.clear();
    transfer::SetDateText(nullptr);
    std::error_code ignored;
    // The overload with an error code does not throw, so the base class is still torn down if the
    // folder cannot be removed.
    std::filesystem::remove_all(folder, ignored);
    DispatchTest::TearDown();
}

std::string ConfigFilesTest::PathOf(const std::string& name) const { return folder + "/" + name; }

std::string ConfigFilesTest::Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

Bytes ConfigFilesTest::ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ConfigFilesTest::Exists(const std::string& path) const { return std::filesystem::exists(path); }

std::vector<Bytes> ConfigFilesTest::Sent() {
    EXPECT_EQ(g_ComLink.WritePort(kMarker), static_cast<int>(kMarker.size()));
    // Frames arrive in the order they were written, so once the marker is last, everything sent
    // before it is there.
    const bool arrived = fake::WaitFor([&] {
        const auto frames = controller.Frames();
        return !frames.empty() && frames.back().bytes == kMarker;
    });
    EXPECT_TRUE(arrived) << "the marker never arrived";
    std::vector<Bytes> out;
    for (const fake::Frame& f : controller.Frames()) out.push_back(f.bytes);
    // Checked again because the wait may have run out; then the frames that did arrive are
    // returned whole.
    if (!out.empty() && out.back() == kMarker) out.pop_back();
    controller.ClearFrames();
    return out;
}

Bytes ConfigFilesTest::SpeedRequest(uint8_t code, bool length, bool model) const {
    // Bytes not written below keep the reply's values: without model, byte 3 stays B2 from the
    // reply instead of becoming B3. The sum comes last because it covers all the changes.
    Bytes b(reportedParams.begin(), reportedParams.end());
    b[0] = 0xFA;
    b[2] = 0xD0;
    if (length) b[1] = 0x14;
    if (model) b[3] = kModel;
    b[5] = code;
    b[19] = Sum(b, 19);
    return b;
}

bool ConfigFilesTest::IsReturnSpeed(const Bytes& frame, uint8_t code) {
    return frame.size() == 20 && frame[0] == 0xFA && frame[1] == 0x14 && frame[2] == 0xD0 && frame[5] == code &&
           frame[19] == Sum(frame, 19);
}

void ConfigFilesTest::Press(int id) {
    g_MainDlg.Item(id).Enable(true);
    g_MainDlg.Item(id).Show(true);
    ui::input::Click(g_MainDlg, id);
}

void ConfigFilesTest::CheckOnly(int radio) {
    for (int id : {CVelmoraDlg::kLoadLightsRadio, CVelmoraDlg::kLoadAirconRadio, CVelmoraDlg::kLoadCentralRadio,
                   CVelmoraDlg::kLoadAllRadio})
        g_MainDlg.Item(id).SetCheck(id == radio ? 1 : 0);
}

}  // namespace configfiles_test

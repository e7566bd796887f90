// The transfer file's record reads, searches and appends.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "link/Protocol.h"
#include "link/TransferFile.h"
#include "tests/configfiles/ConfigFilesFixture.h"

namespace configfiles_test {
namespace {

class TransferFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/transferfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const auto lock = LockFrames();
        g_BlockRecord.fill(0x5A);
    }
    void TearDown() override {
        file.close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void Open(const Bytes& bytes, std::ios::openmode mode = std::ios::in | std::ios::binary) {
        const std::string path = folder + "/f.kvr";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.open(path, mode);
        ASSERT_TRUE(file.is_open());
    }

    static std::array<uint8_t, 527> BlockRecord() {
        const auto lock = LockFrames();
        return g_BlockRecord;
    }

    std::string folder;
    std::fstream file;
};

TEST_F(TransferFileTest, TheSearchFindsTheFirstRecordOfTheKindAndTheReadTakesIt) {
    Open(Records({{1, 1, 3}, {2, 1, 2}, {3, 1, 1}}));
    EXPECT_EQ(transfer::FileLength(file), 6 * 527);

    ASSERT_TRUE(transfer::SeekRecord(file, 8, 2));
    EXPECT_EQ(file.tellg(), 3 * 527);
    ASSERT_TRUE(transfer::ReadRecord(file));
    const Bytes expected = StoredRecord(2, 1);
    const auto record = BlockRecord();
    EXPECT_TRUE(std::equal(record.begin(), record.end(), expected.begin()));
    EXPECT_EQ(file.tellg(), 4 * 527);

    // The length is read without moving the position.
    EXPECT_EQ(transfer::FileLength(file), 6 * 527);
    EXPECT_EQ(file.tellg(), 4 * 527);

    // A byte other than the type: block low byte 1 is first at the start.
    ASSERT_TRUE(transfer::SeekRecord(file, 10, 1));
    EXPECT_EQ(file.tellg(), 0);
}

TEST_F(TransferFileTest, TheSearchStopsAtTheEndOfTheFileAndACutOffRecordCountsAsNone) {
    // One kind-2 record, then 300 bytes of a kind-1 record whose type byte
    // is there but whose end is not.
    Bytes bytes = StoredRecord(2, 1);
    const Bytes cut = StoredRecord(1, 1);
    bytes.insert(bytes.end(), cut.begin(), cut.begin() + 300);
    Open(bytes);

    EXPECT_FALSE(transfer::SeekRecord(file, 8, 1));
    EXPECT_TRUE(transfer::AtEnd(file));
    EXPECT_FALSE(transfer::SeekRecord(file, 8, 6));
    EXPECT_EQ(transfer::RecordByte(file, 1, 8, 527), std::nullopt);
    EXPECT_EQ(transfer::RecordByte(file, 0, 8, 527), 2);
    EXPECT_EQ(transfer::RecordByte(file, 0, 527, 527), std::nullopt);

    // A read of the cut-off record takes nothing and leaves the buffer.
    file.clear();
    file.seekg(527);
    EXPECT_FALSE(transfer::ReadRecord(file));
    EXPECT_EQ(BlockRecord()[0], 0x5A);
    EXPECT_EQ(file.tellg(), 527);
    EXPECT_FALSE(transfer::AtEnd(file));
}

// A search reads no more records than it is given, whatever the file holds
// after them, in records of either size.
TEST_F(TransferFileTest, TheSearchEndsAtItsBound) {
    Open(Records({{1, 1, 3}, {2, 1, 1}}));
    EXPECT_EQ(transfer::FindRecord(file, 527, 8, 2, 3), std::nullopt);
    EXPECT_TRUE(transfer::AtEnd(file));
    EXPECT_EQ(transfer::FindRecord(file, 527, 8, 2, 4), 3u);
    EXPECT_EQ(file.tellg(), 3 * 527);
    EXPECT_EQ(transfer::FindRecord(file, 527, 8, 1, 0), std::nullopt);
    file.close();

    Open(Concat({OlderRecord(1, 1), OlderRecord(1, 2), OlderRecord(3, 1)}));
    EXPECT_EQ(transfer::FindRecord(file, 72, 4, 3, 2), std::nullopt);
    EXPECT_EQ(transfer::FindRecord(file, 72, 4, 3, 3), 2u);
    EXPECT_EQ(file.tellg(), 2 * 72);
}

TEST_F(TransferFileTest, TheReadPutsTheTrailerInWhateverTheFileHolds) {
    Bytes r = StoredRecord(1, 7);
    r[524] = r[525] = r[526] = 0x00;
    Open(r);
    ASSERT_TRUE(transfer::ReadRecord(file));
    const auto record = BlockRecord();
    EXPECT_EQ(record[10], 7);
    EXPECT_EQ(record[523], r[523]);
    EXPECT_EQ((std::array<uint8_t, 3>{record[524], record[525], record[526]}), BLOCK_TRAILER);
    EXPECT_TRUE(transfer::AtEnd(file));
    // At the end nothing more is read, and the buffer keeps the record.
    EXPECT_FALSE(transfer::ReadRecord(file));
    EXPECT_EQ(BlockRecord()[10], 7);
}

TEST_F(TransferFileTest, AnEmptyOrClosedFileHasNothing) {
    Open({});
    EXPECT_EQ(transfer::FileLength(file), 0);
    EXPECT_TRUE(transfer::AtEnd(file));
    EXPECT_FALSE(transfer::SeekRecord(file, 8, 1));
    EXPECT_FALSE(transfer::ReadRecord(file));
    file.close();
    EXPECT_EQ(transfer::FileLength(file), 0);
    EXPECT_TRUE(transfer::AtEnd(file));
    const Bytes r = StoredRecord(1, 1);
    EXPECT_FALSE(transfer::Append(file, r));
}

TEST_F(TransferFileTest, AppendAddsAtTheEndAndAFileOpenForReadingRefusesIt) {
    Open(StoredRecord(1, 1), std::ios::in | std::ios::out | std::ios::binary);
    const Bytes second = StoredRecord(1, 2);
    file.seekg(0);
    ASSERT_TRUE(transfer::Append(file, second));
    EXPECT_EQ(transfer::FileLength(file), 2 * 527);
    EXPECT_EQ(transfer::RecordByte(file, 1, 10, 527), 2);
    file.close();

    Open(StoredRecord(1, 1));
    EXPECT_FALSE(transfer::Append(file, second));
    EXPECT_EQ(transfer::FileLength(file), 527);
    // The stream is usable after the failed write.
    EXPECT_TRUE(transfer::SeekRecord(file, 8, 1));
}

TEST_F(TransferFileTest, ReadBytesTakesWholeRunsOnly) {
    Open(Bytes{1, 2, 3, 4, 5});
    std::array<uint8_t, 3> three{};
    ASSERT_TRUE(transfer::ReadBytes(file, three));
    EXPECT_EQ(three, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_FALSE(transfer::ReadBytes(file, three));
    EXPECT_EQ(three, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(file.tellg(), 3);
}

}  // namespace
}  // namespace configfiles_test

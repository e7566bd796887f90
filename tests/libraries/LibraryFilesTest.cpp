// The names a library backup proposes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/Globals.h"
#include "libraries/LibraryFiles.h"
#include "link/Protocol.h"

namespace {

using libraries::Library;

// The name is the model's name, then the library, then the mode. Scene mode 16 gives 模式16, while
// voice modes 7 and 8 are named by a word instead of a number.
TEST(LibraryFilesTest, TheDefaultNameIsTheModelsNameTheLibraryAndTheMode) {
    struct Row {
        uint8_t model;
        Library library;
        int mode;
        const char* name;
    } const rows[] = {
        {0xB3, Library::Scene, 1, "HX-930场景灯库模式1.kvr"},
        {0xB2, Library::Scene, 5, "HX-940场景灯库模式5.kvr"},
        {0xB3, Library::Scene, 16, "HX-930场景灯库模式16.kvr"},
        {0xB3, Library::Voice, 3, "HX-930声控灯库模式3.kvr"},
        {0xB3, Library::Voice, 7, "HX-930声控灯库喝彩模式.kvr"},
        {0xB4, Library::Voice, 8, "HX-920声控灯库倒彩模式.kvr"},
        // A model without a name proposes none, whatever path came last.
        {0x00, Library::Scene, 2, "场景灯库模式2.kvr"},
        {0xC7, Library::Voice, 6, "声控灯库模式6.kvr"},
    };
    // A leftover transfer path stands here in every row, so a name that borrowed from it would
    // fail.
    g_TransferFilePath = "/home/user/灯光-空调-中控24-05-01.kvr";
    for (const Row& row : rows) {
        g_DeviceModel = row.model;
        EXPECT_EQ(libraries::DefaultLibraryFileName(row.library, row.mode), row.name);
    }
    // Both globals outlive the test. EXPECT lets the loop run on after a mismatch, so this reset
    // is still reached.
    g_DeviceModel = 0;
    g_TransferFilePath.clear();
}

}  // namespace

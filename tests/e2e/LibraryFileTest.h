// The fixture of the library editors' end-to-end tests with files: the main
// window (MainWindowTest), a temporary folder for the library files, and the
// library state the editors share cleared before each test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/Globals.h"
#include "libraries/LibraryState.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "scenes/SceneRecords.h"
#include "tests/e2e/MainWindowTest.h"

namespace e2e {

class LibraryFileTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        char pattern[] = "/tmp/velmora-library-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        g_SceneTestMode = 0;
        g_PendingRequest = 0;
        g_CurrentFixture = 0;
        g_LibraryStep = 0;
        g_VoiceLibraryJustOpened = 0;
        g_CopyRequester = 0;
        g_OldCopyRequester = 0;
        const auto lock = LockFrames();
        g_CommandFrame10.fill(0);
        g_CommandFrame20.fill(0);
        g_LightStepFrame.fill(0);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        transfer::Abandon();
        std::filesystem::remove_all(dir);
    }

    // A library backup and load take many records: a longer deadline.
    bool PumpLongUntil(const std::function<bool()>& pred) { return PumpUntil(pred, 4 * fake::kGenerousMs); }

    static Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir;  // the library files' folder
};

}  // namespace e2e

/*
 * Defines the atomics through which the user-interface thread and the serial watch thread share a
 * transfer's progress, each starting at zero or as an empty stamp, the values Abandon mostly puts
 * back.
 */
#include "link/TransferState.h"

// Starts at 0 before any file is opened, so 0 alone proves no open file; the reply handlers test
// g_TransferFile.is_open().
std::atomic<int> g_TransferFileClosed{0};

std::atomic<int> g_HighSpeed{0};
std::atomic<int> g_LoadActive{0};
std::atomic<int> g_LoadAll{0};
std::atomic<int> g_LoadCentralOnly{0};
std::atomic<int> g_LoadLightsOnly{0};
std::atomic<int> g_LegacyRecordCount{0};
std::atomic<int> g_RetryCount{0};

std::atomic<int> g_LibraryBackupSource{0};
std::atomic<int> g_LibraryLoadSource{0};
std::atomic<int> g_SceneLibraryMode{0};
std::atomic<int> g_VoiceLibraryMode{0};
std::atomic<int> g_OldVoiceLibraryMode{0};
std::atomic<int> g_OldSceneBackupActive{0};
std::atomic<int> g_OldSceneLoadActive{0};
std::atomic<int> g_OldVoiceBackupActive{0};
std::atomic<int> g_OldVoiceLoadActive{0};

std::atomic<int> g_ReadLibraryOnConnect{0};
std::atomic<int> g_LibraryReadActive{0};
std::atomic<int> g_LibraryBlock{0};
std::atomic<int> g_FixtureRestoreActive{0};
std::atomic<int> g_FixtureRow{0};
std::atomic<int> g_RestoreRetryCount{0};

std::atomic<platform::TickStamp> g_LoadRecordTick{};
std::atomic<platform::TickStamp> g_LibraryRequestTick{};
std::atomic<platform::TickStamp> g_RestoreRecordTick{};
std::atomic<platform::TickStamp> g_BackupRequestTick{};
std::atomic<platform::TickStamp> g_LoadResendTick{};
std::atomic<platform::TickStamp> g_RequestResendTick{};
std::atomic<platform::TickStamp> g_TransferHeardTick{};
// 0 lies outside the 1 to 9999 ms a configuration backup accepts, so until an interval is measured
// it requests the same block again.
std::atomic<int> g_LastElapsed{0};

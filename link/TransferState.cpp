#include "link/TransferState.h"

std::atomic<int> g_LibraryBackupSource{0};
std::atomic<int> g_SceneLibraryMode{0};
std::atomic<int> g_VoiceLibraryMode{0};
std::atomic<int> g_OldVoiceLibraryMode{0};
std::atomic<int> g_LegacyRecordCount{0};
std::atomic<int> g_OldSceneBackupActive{0};
std::atomic<int> g_OldSceneLoadActive{0};
std::atomic<int> g_OldVoiceBackupActive{0};
std::atomic<int> g_OldVoiceLoadActive{0};
std::atomic<int> g_ShakeMicInterval{0};
std::atomic<int> g_ShakeMicHold{0};

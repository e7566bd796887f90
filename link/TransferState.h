// Transfer and parameter state shared by the main window, the library
// editors, the reply dispatcher and the serial watch thread. Every item is
// atomic: the user-interface thread and the watch thread both write them.
#pragma once

#include <atomic>

// The library editor running an effect-light library backup: 0 none,
// 1 the scene library editor, 2 the voice library editor. (The load's twin,
// g_LibraryLoadSource, is kept with the main window's link state.)
extern std::atomic<int> g_LibraryBackupSource;
// The mode of the running library transfer: scene modes 1 to 16, voice-side
// modes 1 to 8 (the older voice editor keeps its own).
extern std::atomic<int> g_SceneLibraryMode;
extern std::atomic<int> g_VoiceLibraryMode;
extern std::atomic<int> g_OldVoiceLibraryMode;
// The block (or older record) count of the kind being backed up.
extern std::atomic<int> g_LegacyRecordCount;
// The older library editors' transfers; all four are cleared together.
extern std::atomic<int> g_OldSceneBackupActive;
extern std::atomic<int> g_OldSceneLoadActive;
extern std::atomic<int> g_OldVoiceBackupActive;
extern std::atomic<int> g_OldVoiceLoadActive;
// Bytes 12 and 13 of the last system-parameter reply: the shake-the-
// microphone trigger interval and continuation switch.
extern std::atomic<int> g_ShakeMicInterval;
extern std::atomic<int> g_ShakeMicHold;

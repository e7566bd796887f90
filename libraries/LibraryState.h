// What the library replies keep between them about the step the controller
// sent last, and which library editor is open. Written by the reply handlers
// on the serial watch thread and by the editors on the user-interface
// thread; read by both.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "libraries/LibraryFrames.h"

// Byte [5] (the step) of the last step reply of the library editors; the
// step-count replies keep the step list on it.
extern std::atomic<int> g_LibraryStep;
// Byte [6] (the fixture page) of the last step reply of the library
// editors; the page the number of steps and the channel enables name.
extern std::atomic<int> g_CurrentFixture;
// Which editor asked for the last copy: 1 the scene-mode editor, 2 the
// voice-mode editor, 0 none yet. Every copy request sets it.
extern std::atomic<int> g_CopyRequester;
// 1 from the voice-mode editor's opening until its first step-count reply,
// which then asks for the channel enables.
extern std::atomic<int> g_VoiceLibraryJustOpened;

// The older editors. 0 from the older scene editor's construction and
// set-up until a page button 2 to 10 or its run mode is chosen; then 1, and
// its step frames name the page chosen (g_CurrentFixture + 1) instead of 1.
extern std::atomic<int> g_OldScenePageChosen;
// The same for the older voice-mode editor, which every page button, page 1
// included, sets to 1.
extern std::atomic<int> g_OldVoicePageChosen;
// Which older editor asked for the last copy: 1 the scene-mode editor, 2 the
// voice-mode editor.
extern std::atomic<int> g_OldCopyRequester;
// 1 once a copy button of the older scene or voice editor was used; their
// step-count replies keep the step list only while it is 0 or 1.
extern std::atomic<int> g_OldSceneLightsCopy;
extern std::atomic<int> g_OldVoiceLightsCopy;
// The mode (1 to 16) the older scene-mode editor was opened for, as its
// opener handed it over; the watch thread's delayed page select names it.
extern std::atomic<int> g_OldSceneLightsMode;

namespace libraries {

inline constexpr int kSceneCopyRequester = 1;
inline constexpr int kVoiceCopyRequester = 2;
inline constexpr int kOldSceneCopyRequester = 1;
inline constexpr int kOldVoiceCopyRequester = 2;

// The library editor whose window is open, as its senders name it: set by
// its set-up, cleared when it ends. Replies that select the record's step
// again do so only for an open editor of the record's library.
void SetOpenEditor(std::optional<Editor> editor);
std::optional<Editor> OpenEditor();

// The voice-mode editor's openers send its first select before the window
// runs, and the answer may come before its set-up: they note the arrival
// number (records::NextArrival()) just before that select, and the editor
// takes the steps that came since as its own.
void NoteVoiceEditorOpening();
uint64_t VoiceEditorOpenedAt();

}  // namespace libraries

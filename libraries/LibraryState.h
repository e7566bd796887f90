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

namespace libraries {

inline constexpr int kSceneCopyRequester = 1;
inline constexpr int kVoiceCopyRequester = 2;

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

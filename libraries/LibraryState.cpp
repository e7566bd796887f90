/*
 * Holds the state that reply handlers and editor windows share: single numbers are plain atomics,
 * while the open editor, an optional, sits behind a mutex so that a reader never sees it half
 * written.
 */
#include "libraries/LibraryState.h"

#include <mutex>

#include "link/HeldRecords.h"

std::atomic<int> g_LibraryStep{0};
std::atomic<int> g_CurrentFixture{0};
std::atomic<int> g_CopyRequester{0};
std::atomic<int> g_VoiceLibraryJustOpened{0};
std::atomic<int> g_OldScenePageChosen{0};
std::atomic<int> g_OldVoicePageChosen{0};
std::atomic<int> g_OldCopyRequester{0};
std::atomic<int> g_OldSceneLightsCopy{0};
std::atomic<int> g_OldVoiceLightsCopy{0};
std::atomic<int> g_OldSceneLightsMode{0};

namespace libraries {

namespace {

std::mutex g_OpenEditorMutex;
std::optional<Editor> g_OpenEditor;
std::atomic<uint64_t> g_VoiceEditorOpenedAt{0};

}  // namespace

void SetOpenEditor(std::optional<Editor> editor) {
    const std::lock_guard lock(g_OpenEditorMutex);
    g_OpenEditor = editor;
}

std::optional<Editor> OpenEditor() {
    const std::lock_guard lock(g_OpenEditorMutex);
    return g_OpenEditor;
}

// Call this before the select goes out; noted afterwards, the number could be later than a quick
// answer's, and the editor would not take that step as its own.
void NoteVoiceEditorOpening() { g_VoiceEditorOpenedAt = records::NextArrival(); }

uint64_t VoiceEditorOpenedAt() { return g_VoiceEditorOpenedAt; }

}  // namespace libraries

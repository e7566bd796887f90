// "备份" and "加载" of both library editors: one mode of the library to a
// ".kvr" file of its 32 blocks, or such a file into the mode the editor
// shows. The editors choose the file; the transfer's starts
// (replies/ConfigTransfer.h) check it, show the transfer in the editor
// and send the speed request, and the dispatcher carries the stream.
#pragma once

#include <optional>
#include <string>

#include "libraries/LibraryFrames.h"

namespace libraries {

// The mode of an opening as the library files and their windows count it:
// scene 1 to 16 (the frames' index plus one), voice 1 to 8. Nothing for a
// mode of no library window.
std::optional<int> FileModeOf(const Editor& opening);
// The name a backup proposes: the model's name (none for a model without
// one), "场景灯库模式" and the mode, or "声控灯库模式" and the mode,
// "声控灯库喝彩模式", "声控灯库倒彩模式", then ".kvr"; the older editors say
// "效果灯" for "灯库" ("场景效果灯模式3.kvr").
std::string DefaultLibraryFileName(Library library, int fileMode);

// An opening of a mode without a window is told "此模式不可备份或加载!"
// and nothing more; otherwise the save or open dialog, and Cancel ends it
// with nothing changed. The transfer shows itself in the editor the
// opening's library names.
void BackupLibrary(const Editor& opening);
void LoadLibrary(const Editor& opening);

}  // namespace libraries

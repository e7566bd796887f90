// The starts of block transfers: the main window's configuration and
// effect-light backup and load, and the backup and load of one library mode
// that the effect-light library editors call after their file dialogs.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Dialog.h"

namespace transfer {

// The main window's "备份配置" and "备份效果灯数据" (its handlers forward
// here): the file dialog, then the speed request that starts the backup.
void BackupConfig();
void BackupEffectLights();
// The main window's "加载配置" and "加载效果灯数据": the question, the file
// dialog, the file's checks, then the speed request that starts the load;
// `window` shows the status text.
void LoadConfig(ui::Dialog& window);
void LoadEffectLights(ui::Dialog& window);

// The file dialog a transfer starts with: a save dialog with the filter
// "All Files (*.*)|*.*||", or an open dialog with "KVR File (*.kvr)|*.kvr|All
// Files (*.*)|*.*||" (OpenMany lets the user pick several; the first is
// taken); none has a read-only box, and a save prompts before it overwrites.
// The path chosen, or nothing on Cancel.
enum class FileChoice { Save, Open, OpenMany };
std::optional<std::string> ChooseFile(FileChoice kind, const std::string& defaultExt, const std::string& defaultName);

// The library editors' transfers: `source` 1 the scene library editor (modes
// 1 to 16), 2 the voice library editor (modes 1 to 8), 3 and 4 the older
// scene and voice editors (the same modes; their blocks go as configuration
// blocks: 0x81 requests, records stored and sent with 0x80, acknowledged
// FD 0A 80). Each opens or creates the file first; false, with the user told
// and nothing sent, when that fails or the file is not a library file.
inline constexpr int kSceneLibrarySource = 1;
inline constexpr int kVoiceLibrarySource = 2;
inline constexpr int kOldSceneLibrarySource = 3;
inline constexpr int kOldVoiceLibrarySource = 4;
bool StartLibraryBackup(int source, int mode, const std::string& path);
bool StartLibraryLoad(int source, int mode, const std::string& path);

// Today's date as the default backup names carry it ("%y-%m-%d", local
// time). Tests put a fixed date in its place; nullptr goes back to the
// calendar.
using DateText = std::string (*)();
void SetDateText(DateText source);

}  // namespace transfer

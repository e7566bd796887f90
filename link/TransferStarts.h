// The transfers the library editors start after their file dialogs, and the
// file dialog itself, declared below the pages so that the editors call them
// without the reply side. Their code is the reply side's
// (replies/ConfigTransfer.cpp): a start holds the serial watch thread, ends
// a transfer left over and sets the state the replies carry on; the main
// window's own starts are declared there (replies/ConfigTransfer.h).
#pragma once

#include <optional>
#include <string>

namespace transfer {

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

}  // namespace transfer

/*
 * Backs up one mode of an effect-light library to a .kvr file, or loads it from one. Both
 * directions first turn the opening's mode into a file mode, telling the user when it is out of
 * range, then ask for a path, and start the transfer only once they have both. The transfer is
 * given the library's source number, the file mode and the path.
 */
#include "libraries/LibraryFiles.h"

#include "link/Protocol.h"
#include "link/TransferStarts.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"

namespace libraries {

namespace {

constexpr const char* kNoWindow = "此模式不可备份或加载!";
constexpr const char* kCaption = "提示";
constexpr const char* kExtension = "*.kvr";
constexpr int kSceneModes = 16;
constexpr int kVoiceModes = 8;
constexpr int kCheerMode = 7;
constexpr int kBooMode = 8;
int SourceOf(const Editor& opening) {
    switch (opening.library) {
        case Library::Voice:
            return transfer::kVoiceLibrarySource;
        case Library::OldScene:
            return transfer::kOldSceneLibrarySource;
        case Library::OldVoice:
            return transfer::kOldVoiceLibrarySource;
        // Leaves the switch for the return below, which also serves a value outside the enum.
        case Library::Scene:
            break;
    }
    return transfer::kSceneLibrarySource;
}

// The mode of the opening, or nothing after the user has been told.
std::optional<int> ModeOrRefusal(const Editor& opening) {
    const std::optional<int> mode = FileModeOf(opening);
    if (!mode) ui::MessageBox(kNoWindow, kCaption);
    return mode;
}

}  // namespace

// Scene openings count modes from 0 but files from 1, so scene mode 15 gives 16 and 16 is refused.
// Voice modes are taken unshifted, so 8 stays 8 and 0 is refused.
std::optional<int> FileModeOf(const Editor& opening) {
    const bool scene = IsSceneSide(opening.library);
    const int mode = scene ? opening.mode + 1 : opening.mode;
    if (mode < 1 || mode > (scene ? kSceneModes : kVoiceModes)) return std::nullopt;
    return mode;
}

std::string DefaultLibraryFileName(Library library, int fileMode) {
    // The older editors say "效果灯" where the library editors say "灯库".
    const std::string kind = IsOlder(library) ? "效果灯" : "灯库";
    std::string name = LightFunction::GetModelName(g_DeviceModel);
    // The scene side must be tested first: 7 and 8 are ordinary numbered modes there, and only
    // voice names replace them with words.
    if (IsSceneSide(library))
        name += "场景" + kind + "模式" + std::to_string(fileMode);
    else if (fileMode == kCheerMode)
        name += "声控" + kind + "喝彩模式";
    else if (fileMode == kBooMode)
        name += "声控" + kind + "倒彩模式";
    else
        name += "声控" + kind + "模式" + std::to_string(fileMode);
    return name + ".kvr";
}

void BackupLibrary(const Editor& opening) {
    const std::optional<int> mode = ModeOrRefusal(opening);
    if (!mode) return;
    const auto path =
        transfer::ChooseFile(transfer::FileChoice::Save, kExtension, DefaultLibraryFileName(opening.library, *mode));
    if (path) transfer::StartLibraryBackup(SourceOf(opening), *mode, *path);
}

void LoadLibrary(const Editor& opening) {
    const std::optional<int> mode = ModeOrRefusal(opening);
    if (!mode) return;
    const auto path = transfer::ChooseFile(transfer::FileChoice::Open, kExtension, "");
    if (path) transfer::StartLibraryLoad(SourceOf(opening), *mode, *path);
}

}  // namespace libraries

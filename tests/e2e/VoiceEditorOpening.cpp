/*
 * Opens the voice library editor for a test and holds the controller's replies back until its
 * window is up.
 */
#include "tests/e2e/VoiceEditorOpening.h"

#include "libraries/CVoiceLights.h"
#include "libraries/LibraryState.h"
#include "link/ComLink.h"
#include "replies/SerialWatchThread.h"
#include "resources/ResourceIds.h"
#include "voice/ProgramFrames.h"

namespace e2e {

void RunVoiceEditor(ui::test::Driver& driver, int mode, const std::function<void(ui::Dialog&)>& work) {
    g_ComLink.PauseWatch();
    // Registered first, because DoModal does not return until the window closes, which the Escape
    // here brings about.
    driver.OnModal(resources::kVoiceLightsDialog, [&](ui::Dialog& lib) {
        g_SerialWatchThread.Resume();
        work(lib);
        ui::input::KeyDown(lib, ui::kKeyEscape);
    });
    libraries::NoteVoiceEditorOpening();
    voice::SendVoiceLibrarySelect(mode);
    g_VoiceLibraryJustOpened = 1;
    g_VoiceLightsDlg.DoModal();
}

}  // namespace e2e

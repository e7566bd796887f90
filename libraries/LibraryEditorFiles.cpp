/*
 * The handlers pass m_Editor, the library and mode of this opening, to shared functions, so one
 * body serves whichever library the editor was opened for.
 */
#include "libraries/LibraryCopy.h"
#include "libraries/LibraryEditor.h"
#include "libraries/LibraryFiles.h"

// --- copy to current ------------------------------------------------------------------------

void CLibraryEditor::OnCopyToCurrent() { libraries::CopyToCurrent(*this, m_Editor); }

// --- backup and load of the mode --------------------------------------------------------------

void CLibraryEditor::OnBackupLibrary() { libraries::BackupLibrary(m_Editor); }
void CLibraryEditor::OnLoadLibrary() { libraries::LoadLibrary(m_Editor); }

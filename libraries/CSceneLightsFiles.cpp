/*
 * Passes the scene editor's copy, backup and load commands on to the library helpers, each with
 * this window and its editing state.
 */
#include "libraries/CSceneLights.h"
#include "libraries/LibraryCopy.h"
#include "libraries/LibraryFiles.h"

// --- copy to current ------------------------------------------------------------------------

void CSceneLights::OnCopyToCurrent() { libraries::CopyToCurrent(*this, m_Editor); }

// --- backup and load of the mode --------------------------------------------------------------

void CSceneLights::OnBackupLibrary() { libraries::BackupLibrary(*this, m_Editor); }
void CSceneLights::OnLoadLibrary() { libraries::LoadLibrary(*this, m_Editor); }

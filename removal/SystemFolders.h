// The inventory of the system's own folders, which no uninstall removes or
// sweeps: asked of the system once per process, with the identity of each
// folder and of every folder above it, so that a folder is told by what it
// is on the volume and not by how the record spells it.
#pragma once

#include "platform/CString.h"
#include "removal/CheckedPath.h"

// A usable path (or one refused as a system folder) that is one of the
// system's own folders, or a folder above one: the Windows folder, its
// system folder (and under WoW64 the native one, Sysnative) and temporary
// folder, Program Files and Common Files (both views), ProgramData, the
// folder of user profiles, every user's profile (those in the folder of
// profiles and those the system lists, the Public and the Default profile)
// with its standard folders (the Desktop, Documents, AppData with Roaming,
// Local and LocalLow, the Start menu with Programs and Startup, ...), and
// the temporary folder. which, when given, becomes the system folder
// concerned.
bool IsSystemFolderOrAbove(const CCheckedPath& folder, CString* which = nullptr);

// A running program cannot delete the folder it runs from, so the uninstall
// ends by starting a copy of itself, named strQXTemp.exe, that deletes the
// uninstall folder.
#pragma once

#include "platform/CString.h"

// Copies the running program into a new folder of its own under the
// temporary folder and starts the copy with the quoted uninstall folder as
// its argument. The folder is created for this run only, and, when the
// program runs elevated, writable only by administrators and the system, so
// that no other program can put something of its own in the copy's place.
// The copy and its folder are scheduled for deletion at the next restart
// where the system allows it. Starts nothing when any step fails; TRUE when
// the copy was started.
BOOL RelocateAndRemoveFolder(const CString& uninstallFolder);

// The command-line argument that names folder: the folder between double
// quotes, without trailing backslashes (a backslash before the closing
// quote would escape it).
CString QuoteFolderArgument(CString folder);

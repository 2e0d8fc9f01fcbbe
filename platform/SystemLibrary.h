// Loading of system DLLs. The program may run from a folder that anyone can
// write to (the temporary folder), so it never lets the loader look beside
// the executable or in the current directory for a DLL. An installation's
// own libraries are never loaded in its process: each is called in a
// process of its own (unregister/RegistrationHost.h).
#pragma once

#include "platform/Afx.h"

// Restricts the DLL search of the whole process to the system folder where
// the system offers SetDefaultDllDirectories, for the rest of its life. The
// program calls it first thing, once it knows it is no registration host.
void RestrictDllSearchToSystem();

// Loads name (a file name such as "version.dll") from the system folder
// only, by its full path. NULL when it cannot be loaded.
HMODULE LoadSystemLibrary(LPCSTR name);

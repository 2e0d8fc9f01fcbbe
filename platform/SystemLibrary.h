// Loading of system DLLs. The program may run from a folder that anyone can
// write to (the temporary folder), so it never lets the loader look beside
// the executable or in the current directory for a DLL.
#pragma once

#include "platform/Afx.h"

// Restricts the DLL search of the whole process to the system folder where
// the system offers SetDefaultDllDirectories. Called first thing at start.
void RestrictDllSearchToSystem();

// Loads name (a file name such as "version.dll") from the system folder
// only, by its full path. NULL when it cannot be loaded.
HMODULE LoadSystemLibrary(LPCSTR name);

// Loads a library given by its full path so that the libraries it needs are
// found beside it, even where the search is restricted to the system
// folder. A path that is not fully qualified loads as LoadLibraryA would.
HMODULE LoadLibraryWithItsFolder(LPCSTR path);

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

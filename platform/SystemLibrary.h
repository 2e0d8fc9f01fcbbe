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
// found beside it and in the system folder, even where the search is
// restricted to the system folder; never in the program's folder or the
// current directory. A path that is not fully qualified loads as
// LoadLibraryA would.
HMODULE LoadLibraryWithItsFolder(LPCSTR path);

// For its own lifetime, the process's library search also takes in folder
// (a fully qualified folder), after RestrictDllSearchToSystem narrowed it to
// the system folder: a library of an installation that loads a helper of its
// own folder by plain name, while it is loaded and its entry point runs,
// finds it there. The program's folder and the current directory stay out
// of the search, and the restriction is whole again when the object goes.
// Where the search is not restricted, nothing changes.
class CLibraryFolderSearch {
 public:
  explicit CLibraryFolderSearch(LPCSTR folder);
  ~CLibraryFolderSearch();
  CLibraryFolderSearch(const CLibraryFolderSearch&) = delete;
  CLibraryFolderSearch& operator=(const CLibraryFolderSearch&) = delete;

  // The folder is in the search now.
  bool IsActive() const { return m_cookie != nullptr; }

 private:
  void* m_cookie = nullptr;
};

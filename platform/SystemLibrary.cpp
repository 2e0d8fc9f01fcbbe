#include "platform/SystemLibrary.h"
#include "platform/ProcAddress.h"

#include <cstring>
#include <vector>

namespace {

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
using AddDllDirectoryFn = void*(WINAPI*)(PCWSTR);
using RemoveDllDirectoryFn = BOOL(WINAPI*)(void*);

// SetDefaultDllDirectories narrowed this process's search.
bool g_searchRestricted = false;

HMODULE Kernel() { return ::GetModuleHandleA("kernel32.dll"); }

bool SearchCanBeRestricted() { return ProcAddress<SetDefaultDllDirectoriesFn>(Kernel(), "SetDefaultDllDirectories"); }

bool IsFullyQualified(LPCSTR path) {
  bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':' &&
               path[2] == '\\';
  bool unc = path[0] == '\\' && path[1] == '\\';
  return drive || unc;
}

}  // namespace

void RestrictDllSearchToSystem() {
  // Looked up at run time: older systems lack it, and importing it would
  // stop the program from starting there.
  auto setDirectories = ProcAddress<SetDefaultDllDirectoriesFn>(Kernel(), "SetDefaultDllDirectories");
  if (setDirectories && setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) g_searchRestricted = true;
  ::SetDllDirectoryA("");  // takes the current directory out of the search
}

HMODULE LoadSystemLibrary(LPCSTR name) {
  char path[MAX_PATH];
  UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
  if (length == 0 || length + 1 + std::strlen(name) >= MAX_PATH) return nullptr;
  path[length] = '\\';
  std::strcpy(path + length + 1, name);
  return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadLibraryWithItsFolder(LPCSTR path) {
  // The library's own folder first for its imports, then the system folder.
  // The default directories would add the program's own folder.
  if (SearchCanBeRestricted() && IsFullyQualified(path)) {
    return ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  return ::LoadLibraryA(path);
}

CLibraryFolderSearch::CLibraryFolderSearch(LPCSTR folder) {
  if (!g_searchRestricted || !IsFullyQualified(folder)) return;
  HMODULE kernel = Kernel();
  auto setDirectories = ProcAddress<SetDefaultDllDirectoriesFn>(kernel, "SetDefaultDllDirectories");
  auto addDirectory = ProcAddress<AddDllDirectoryFn>(kernel, "AddDllDirectory");
  auto removeDirectory = ProcAddress<RemoveDllDirectoryFn>(kernel, "RemoveDllDirectory");
  if (!setDirectories || !addDirectory || !removeDirectory) return;
  int length = ::MultiByteToWideChar(CP_ACP, 0, folder, -1, nullptr, 0);
  if (length <= 0) return;
  std::vector<wchar_t> wide(static_cast<size_t>(length));
  if (!::MultiByteToWideChar(CP_ACP, 0, folder, -1, wide.data(), length)) return;
  void* cookie = addDirectory(wide.data());
  if (!cookie) return;
  // Loads by plain name take the added folder, then the system folder; the
  // default directories would take the program's own folder as well.
  if (!setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS)) {
    removeDirectory(cookie);
    return;
  }
  m_cookie = cookie;
}

CLibraryFolderSearch::~CLibraryFolderSearch() {
  if (!m_cookie) return;
  // The error of the library's call, not of the restore, is what a caller
  // reads after.
  DWORD error = ::GetLastError();
  HMODULE kernel = Kernel();
  auto setDirectories = ProcAddress<SetDefaultDllDirectoriesFn>(kernel, "SetDefaultDllDirectories");
  auto removeDirectory = ProcAddress<RemoveDllDirectoryFn>(kernel, "RemoveDllDirectory");
  setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  removeDirectory(m_cookie);
  ::SetLastError(error);
}

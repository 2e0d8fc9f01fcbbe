#include "platform/SystemLibrary.h"
#include "platform/ProcAddress.h"

#include <cstring>

namespace {

bool SearchCanBeRestricted() {
  HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  return kernel && ::GetProcAddress(kernel, "SetDefaultDllDirectories");
}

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
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  if (!kernel) return;
  auto setDirectories = ProcAddress<SetDefaultDllDirectoriesFn>(kernel, "SetDefaultDllDirectories");
  if (setDirectories) setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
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
  // The library's own folder goes first for its imports, then the
  // program's folder and the system folder; never the current directory.
  if (SearchCanBeRestricted() && IsFullyQualified(path)) {
    return ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  }
  return ::LoadLibraryA(path);
}

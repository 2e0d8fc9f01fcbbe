#include "unregister/ComponentRegistration.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/CString.h"
#include "platform/PathParts.h"
#include "platform/VersionInfo.h"

namespace {

// The component's path and the saved current directory each have to fit in
// this many bytes, terminator included.
constexpr DWORD kPathBufferSize = 1024;
constexpr DWORD kServerTimeoutMs = 2000;
constexpr DWORD kServiceTimeoutMs = 3000;

// Runs step with the component's folder as the process's current directory,
// which a started server inherits, and restores the saved one afterwards.
template <typename Step>
BOOL RunInComponentFolder(LPCSTR path, Step step) {
  if (std::strlen(path) >= kPathBufferSize) return FALSE;
  char saved[kPathBufferSize];
  DWORD length = ::GetCurrentDirectoryA(kPathBufferSize, saved);
  if (length == 0 || length >= kPathBufferSize) return FALSE;

  // For a path without a backslash the folder is empty: the call fails and
  // the step runs in the current directory as it is.
  ::SetCurrentDirectoryA(PathDirPart(path));
  BOOL result = step();
  ::SetCurrentDirectoryA(saved);
  return result;
}

// dwFileType of the file's fixed version information; VFT_UNKNOWN when the
// file has no version resource or it cannot be read.
DWORD VersionFileType(LPCSTR path) {
  DWORD handle = 0;
  DWORD size = versioninfo::GetSize(path, &handle);
  if (size == 0) return VFT_UNKNOWN;
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size + 2]);
  if (!block || !versioninfo::Get(path, 0, size, block.get())) return VFT_UNKNOWN;
  void* value = nullptr;
  UINT length = 0;
  if (!versioninfo::QueryValue(block.get(), "\\", &value, &length) || !value ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return VFT_UNKNOWN;
  }
  return static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileType;
}

}  // namespace

BOOL RegisterComponent(LPCSTR path, bool bRegister) {
  return RunInComponentFolder(path, [&] { return RegisterByFileType(path, bRegister); });
}

BOOL RegisterServiceComponent(LPCSTR path, bool bRegister) {
  return RunInComponentFolder(
      path, [&] { return RunServiceRegistration(path, bRegister, kServiceTimeoutMs); });
}

BOOL RegisterByFileType(LPCSTR path, bool bRegister) {
  CString file(path);
  int dot = file.ReverseFind('.');
  if (dot >= 0) {
    // When the dot belongs to a folder name the "extension" holds a backslash
    // and matches nothing; such a file's version resource is not consulted.
    CString extension = file.Mid(dot + 1);
    if (::lstrcmpiA(extension, "DLL") == 0 || ::lstrcmpiA(extension, "oCX") == 0) {
      return CallDllRegistration(path, bRegister);
    }
    if (::lstrcmpiA(extension, "EXE") == 0) {
      return RunServerRegistration(path, bRegister, kServerTimeoutMs);
    }
    return FALSE;
  }

  switch (VersionFileType(path)) {
    case VFT_APP:
      return RunServerRegistration(path, bRegister, kServerTimeoutMs);
    case VFT_DLL:
      return CallDllRegistration(path, bRegister);
    default:
      return FALSE;
  }
}

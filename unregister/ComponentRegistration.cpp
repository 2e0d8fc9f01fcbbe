#include "unregister/ComponentRegistration.h"

#include <cstring>
#include <vector>

#include "platform/CString.h"
#include "platform/PathParts.h"
#include "platform/VersionInfo.h"

namespace {

// The component's path and the saved current directory each have to fit in
// this many bytes, terminator included.
constexpr DWORD kPathBufferSize = 1024;

// Runs step with the component's folder as the process's current directory,
// which a started server inherits, and restores the saved one afterwards.
template <typename Step>
BOOL RunInComponentFolder(LPCSTR path, Step step) {
  if (std::strlen(path) >= kPathBufferSize) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  char saved[kPathBufferSize];
  DWORD length = ::GetCurrentDirectoryA(kPathBufferSize, saved);
  if (length == 0 || length >= kPathBufferSize) {
    if (length != 0) ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }

  // For a path without a backslash the folder is empty: the call fails and
  // the step runs in the current directory as it is.
  ::SetCurrentDirectoryA(PathDirPart(path));
  BOOL result = step();
  // The step's error, not the restore's, tells why it failed.
  DWORD error = ::GetLastError();
  ::SetCurrentDirectoryA(saved);
  ::SetLastError(error);
  return result;
}

// dwFileType of the file's fixed version information; VFT_UNKNOWN when the
// file has no version resource or it cannot be read.
DWORD VersionFileType(LPCSTR path) {
  std::vector<BYTE> block = versioninfo::ReadBlock(path);
  if (block.empty()) return VFT_UNKNOWN;
  void* value = nullptr;
  UINT length = 0;
  if (!versioninfo::QueryValue(block.data(), "\\", &value, &length) || !value ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return VFT_UNKNOWN;
  }
  return static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileType;
}

}  // namespace

BOOL RegisterComponent(LPCSTR hostProgram, LPCSTR path, bool bRegister) {
  return RunInComponentFolder(path, [&] { return RegisterByFileType(hostProgram, path, bRegister); });
}

BOOL RegisterNativeLibrary(LPCSTR nativeSystem, LPCSTR path, bool bRegister) {
  return RunInComponentFolder(path, [&] { return RunNativeLibraryRegistration(nativeSystem, path, bRegister); });
}

BOOL RegisterServiceComponent(LPCSTR path, bool bRegister) {
  return RunInComponentFolder(
      path, [&] { return RunServiceRegistration(path, bRegister, kServiceTimeoutMs); });
}

bool IsExceptionCode(DWORD code) {
  // Severity "error" with the customer bit either way (0xC..., 0xE...),
  // and no mapped NTSTATUS (0xD..., 0xF... are HRESULTs).
  return (code & 0xD0000000u) == 0xC0000000u;
}

RegistrationRoute ChooseRegistrationRoute(UINT kind) {
  if (kind & 1) return RegistrationRoute::ByFileType;
  if (kind & 2) return RegistrationRoute::Service;
  return RegistrationRoute::None;
}

ComponentFileKind ChooseComponentFileKind(LPCSTR path) {
  // The extension is the file name's own: a dot in a folder name
  // ("C:\Program Files\Acme.Tools\srvhost") starts none.
  CString name = PathNamePart(CString(path));
  int dot = name.ReverseFind('.');
  if (dot >= 0) {
    CString extension = name.Mid(dot + 1);
    if (::lstrcmpiA(extension, "DLL") == 0 || ::lstrcmpiA(extension, "oCX") == 0) return ComponentFileKind::Library;
    if (::lstrcmpiA(extension, "EXE") == 0) return ComponentFileKind::Server;
    return ComponentFileKind::None;
  }

  switch (VersionFileType(path)) {
    case VFT_APP:
      return ComponentFileKind::Server;
    case VFT_DLL:
      return ComponentFileKind::Library;
    default:
      return ComponentFileKind::None;
  }
}

BOOL RegisterByFileType(LPCSTR hostProgram, LPCSTR path, bool bRegister) {
  switch (ChooseComponentFileKind(path)) {
    case ComponentFileKind::Library:
      return CallDllRegistration(hostProgram, path, bRegister);
    case ComponentFileKind::Server:
      return RunServerRegistration(path, bRegister, kServerTimeoutMs);
    case ComponentFileKind::None:
      break;
  }
  ::SetLastError(ERROR_BAD_FORMAT);
  return FALSE;
}

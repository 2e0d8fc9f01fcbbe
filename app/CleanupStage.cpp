#include "app/CleanupStage.h"

#include "platform/PathParts.h"
#include "removal/FileRemoval.h"

namespace {

// How long the clean-up waits for the first process to let go of its files.
const DWORD kRetryIntervalMs = 250;
const int kRetryCount = 40;

CString FullPath(const CString& path) {
  char buffer[MAX_PATH * 4];
  DWORD length = ::GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
  if (length == 0 || length >= sizeof buffer) return CString();
  return CString(buffer, static_cast<int>(length));
}

bool IsVolumeRoot(CString path) {
  path.TrimRight('\\');
  if (path.IsEmpty()) return true;
  // "C:" once its backslash is gone.
  if (path.GetLength() == 2 && path[1] == ':') return true;
  // "\\server\share": a UNC path with no folder below the share.
  if (path.Left(2) == "\\\\") {
    CString rest = path.Mid(2);
    if (rest.Left(2) == "?\\" || rest.Left(2) == ".\\") {
      // "\\?\C:" and "\\.\C:" name a drive root too.
      CString device = rest.Mid(2);
      if (device.GetLength() == 2 && device[1] == ':') return true;
      if (device.CompareNoCase("UNC") == 0) return true;
      if (device.Left(4).CompareNoCase("UNC\\") == 0) rest = device.Mid(4);
      else return false;
    }
    int server = rest.Find('\\');
    if (server < 0) return true;
    int share = rest.Find('\\', server + 1);
    if (share < 0) return true;
  }
  // A mounted volume's root, wherever it is mounted.
  char volume[MAX_PATH * 4];
  CString withSlash = path + "\\";
  if (::GetVolumePathNameA(withSlash, volume, sizeof volume)) {
    CString root(volume);
    root.TrimRight('\\');
    if (root.CompareNoCase(path) == 0) return true;
  }
  return false;
}

bool FolderExists(const CString& folder) {
  DWORD attributes = ::GetFileAttributesA(folder);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

BOOL IsUninstallFolder(const CString& folder) {
  if (folder.IsEmpty()) return FALSE;
  CString full = FullPath(folder);
  if (full.IsEmpty() || IsVolumeRoot(full)) return FALSE;
  CString trimmed = full;
  trimmed.TrimRight('\\');
  // The file system ignores case: "Setup.Qxf" and "SETUP.QXF" match too.
  return FileExists(trimmed + "\\Setup.qxf");
}

void RemoveUninstallFolder(const CString& folder) {
  if (!IsUninstallFolder(folder)) return;
  // The path is fixed before the current directory moves away from it.
  CString full = FullPath(folder);

  // A folder that is a process's current directory cannot be removed, and
  // this copy inherited the first process's, which is often the uninstall
  // folder itself. Stand in the copy's own folder instead.
  char module[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, module, MAX_PATH);
  if (length > 0 && length < MAX_PATH) ::SetCurrentDirectoryA(PathDirPart(CString(module)));

  for (int attempt = 0; attempt < kRetryCount; ++attempt) {
    DeleteDirTree(full);
    if (!FolderExists(full)) return;
    ::Sleep(kRetryIntervalMs);
  }
}

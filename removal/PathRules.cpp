#include "removal/PathRules.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

#include "platform/Mbcs.h"
#include "platform/PathParts.h"
#include "platform/UniqueHandle.h"

namespace {

bool IsAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// The length of the text up to the next backslash from start (or its end).
int PartLength(const CString& path, int start) {
  int slash = path.Find('\\', start);
  return (slash < 0 ? path.GetLength() : slash) - start;
}

void AddFolder(std::vector<CString>& folders, CString folder) {
  CutTrailingBackslashes(folder);
  if (!folder.IsEmpty()) folders.push_back(FullPath(folder));
}

void AddShellFolder(std::vector<CString>& folders, int csidl) {
  char path[MAX_PATH];
  if (SUCCEEDED(::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) AddFolder(folders, path);
}

void AddKnownFolder(std::vector<CString>& folders, REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &wide))) {
    char path[MAX_PATH * 2];
    if (::WideCharToMultiByte(CP_ACP, 0, wide, -1, path, sizeof path, nullptr, nullptr) > 0) AddFolder(folders, path);
  }
  ::CoTaskMemFree(wide);
}

void AddEnvironmentFolder(std::vector<CString>& folders, LPCSTR name) {
  char path[MAX_PATH * 2];
  DWORD length = ::GetEnvironmentVariableA(name, path, sizeof path);
  if (length > 0 && length < sizeof path) AddFolder(folders, path);
}

void AddProfilesFolder(std::vector<CString>& folders) {
  UniqueRegKey key;
  char raw[MAX_PATH * 2];
  DWORD size = sizeof raw - 1;
  DWORD type = 0;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", 0,
                      KEY_QUERY_VALUE, key.Put()) == ERROR_SUCCESS &&
      ::RegQueryValueExA(key.Get(), "ProfilesDirectory", nullptr, &type, reinterpret_cast<BYTE*>(raw), &size) ==
          ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    raw[size] = '\0';
    char path[MAX_PATH * 2];
    DWORD length = ::ExpandEnvironmentStringsA(raw, path, sizeof path);
    if (length > 0 && length <= sizeof path) AddFolder(folders, path);
  }
  // The folder that holds the user's own profile, in any case.
  char profile[MAX_PATH];
  if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile)))
    AddFolder(folders, PathDirPart(CString(profile)));
}

// Asked of the system on every call: the profile folders belong to whoever
// runs the program.
std::vector<CString> SystemFolders() {
  std::vector<CString> folders;
  const int csidls[] = {
      CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86,
      CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_APPDATA, CSIDL_PROFILE,
      CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_MYMUSIC, CSIDL_MYPICTURES,
      CSIDL_MYVIDEO, CSIDL_FAVORITES, CSIDL_TEMPLATES, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_DOCUMENTS,
      CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS,
  };
  for (int csidl : csidls) AddShellFolder(folders, csidl);
  AddKnownFolder(folders, FOLDERID_Downloads);
  // The folder of user profiles, where the system keeps it. (Wine answers
  // FOLDERID_UserProfiles by writing a value into the machine's registry.)
  AddProfilesFolder(folders);
  // A 32-bit program on 64-bit Windows is told the 32-bit Program Files
  // folders; the 64-bit ones come from the environment.
  AddEnvironmentFolder(folders, "ProgramW6432");
  AddEnvironmentFolder(folders, "CommonProgramW6432");
  char temp[MAX_PATH];
  DWORD length = ::GetTempPathA(MAX_PATH, temp);
  if (length > 0 && length < MAX_PATH) AddFolder(folders, temp);
  return folders;
}

// folder is other, or a folder above it.
bool IsSameOrAbove(const CString& folder, const CString& other) {
  int length = folder.GetLength();
  if (other.GetLength() < length || mbcs::CompareNoCase(other.Left(length), folder) != 0) return false;
  if (other.GetLength() == length) return true;
  // The next character of other must be a separator that starts a
  // character of its own, not the trail byte of a double-byte one.
  return other[length] == '\\' && mbcs::CharLength(other, static_cast<size_t>(other.GetLength()),
                                                   static_cast<size_t>(length - 1)) == 1;
}

}  // namespace

bool IsAbsolutePath(const CString& path) {
  if (path.GetLength() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  if (path.Left(2) != "\\\\") return false;
  int server = PartLength(path, 2);
  if (server == 0 || 2 + server >= path.GetLength()) return false;
  return PartLength(path, 2 + server + 1) > 0;
}

CString FullPath(const CString& path) {
  if (path.IsEmpty()) return CString();
  char buffer[MAX_PATH * 4];
  DWORD length = ::GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
  if (length == 0 || length >= sizeof buffer) return CString();
  CString full(buffer, static_cast<int>(length));
  // A root keeps its backslash so that it still names the root.
  if (!(full.GetLength() == 3 && full[1] == ':')) CutTrailingBackslashes(full);
  return full;
}

bool IsVolumeRoot(const CString& fullPath) {
  CString path = fullPath;
  CutTrailingBackslashes(path);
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
    CutTrailingBackslashes(root);
    if (root.CompareNoCase(path) == 0) return true;
  }
  return false;
}

bool IsSystemFolderOrAbove(const CString& fullPath, CString* which) {
  CString folder = fullPath;
  CutTrailingBackslashes(folder);
  for (const CString& system : SystemFolders()) {
    if (!system.IsEmpty() && IsSameOrAbove(folder, system)) {
      if (which) *which = system;
      return true;
    }
  }
  return false;
}

SweepRefusal CheckSweepFolder(const CString& folder, CString* which) {
  if (!IsAbsolutePath(folder)) return SweepRefusal::NotAbsolute;
  CString full = FullPath(folder);
  if (IsVolumeRoot(full)) return SweepRefusal::VolumeRoot;
  if (IsSystemFolderOrAbove(full, which)) return SweepRefusal::SystemFolder;
  return SweepRefusal::None;
}

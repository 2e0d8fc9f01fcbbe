#include "removal/SystemFolders.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/FsRedirection.h"
#include "platform/PathParts.h"
#include "platform/ProcAddress.h"
#include "platform/UniqueHandle.h"
#include "removal/WidePath.h"

namespace {

void AddFolder(std::vector<CString>& folders, const CString& folder) {
  CCheckedPath checked(folder);
  if (checked.IsUsable()) folders.push_back(checked.Path());
}

void AddShellFolder(std::vector<CString>& folders, int csidl) {
  // Also where the folder does not exist yet: an installer may create it.
  char path[MAX_PATH];
  if (SUCCEEDED(::SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, path)))
    AddFolder(folders, path);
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

const char kProfileListKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// A path value of a key (REG_SZ or REG_EXPAND_SZ), its variables expanded;
// empty when there is none.
CString ReadPathValue(HKEY key, LPCSTR name) {
  char raw[MAX_PATH * 2];
  DWORD size = sizeof raw - 1;
  DWORD type = 0;
  if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(raw), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return CString();
  raw[size] = '\0';
  char path[MAX_PATH * 2];
  DWORD length = ::ExpandEnvironmentStringsA(raw, path, sizeof path);
  return length > 0 && length <= sizeof path ? CString(path) : CString();
}

// The folder of user profiles: where the system keeps it, and the folder
// that holds the running user's own profile in any case.
std::vector<CString> ProfilesFolders() {
  std::vector<CString> found;
  UniqueRegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_QUERY_VALUE, key.Put()) == ERROR_SUCCESS) {
    CString folder = ReadPathValue(key.Get(), "ProfilesDirectory");
    if (!folder.IsEmpty()) found.push_back(folder);
  }
  char profile[MAX_PATH];
  if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile)))
    found.push_back(PathDirPart(CString(profile)));
  return found;
}

// The standard folders of a profile, below its folder, each after the
// folders above it: where a folder is refused, the report names the
// highest of them it is, or is above.
const char* const kProfileFolders[] = {
    "Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos", "Favorites", "Links", "Saved Games",
    "Contacts", "Searches", "AppData", "AppData\\Roaming", "AppData\\Local", "AppData\\LocalLow",
    "AppData\\Local\\Temp", "AppData\\Roaming\\Microsoft\\Windows\\Start Menu",
    "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
    "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup",
    "AppData\\Roaming\\Microsoft\\Windows\\Templates", "AppData\\Roaming\\Microsoft\\Windows\\SendTo",
};

void AddUnique(std::vector<CString>& list, const CString& item) {
  if (item.IsEmpty()) return;
  for (const CString& known : list) {
    if (known.CompareNoCase(item) == 0) return;
  }
  list.push_back(item);
}

// Every profile of the machine, not only the running user's: an uninstall
// often runs as another account (an administrator elevating it for a user,
// a deployment tool as the system account). The folders found under the
// folder of profiles, those the system lists under ProfileList, the Public
// and the Default profile. Each is guarded with its standard folders:
// those named in kProfileFolders, and the running user's own folders that
// lie in the running user's profile, under the same names (a system in
// another language or of another age names them differently).
void AddProfiles(std::vector<CString>& folders) {
  std::vector<CString> profiles;
  std::vector<CString> directories = ProfilesFolders();
  for (const CString& directory : directories) {
    WIN32_FIND_DATAA data;
    UniqueFindHandle find(::FindFirstFileA(directory + "\\*", &data));
    if (!find) continue;
    do {
      const char* name = data.cFileName;
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      AddUnique(profiles, directory + "\\" + name);
    } while (::FindNextFileA(find.Get(), &data));
  }
  UniqueRegKey list;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ, list.Put()) == ERROR_SUCCESS) {
    AddUnique(profiles, ReadPathValue(list.Get(), "Public"));
    AddUnique(profiles, ReadPathValue(list.Get(), "Default"));
    char name[256];
    for (DWORD i = 0; ::RegEnumKeyA(list.Get(), i, name, sizeof name) == ERROR_SUCCESS; ++i) {
      UniqueRegKey sid;
      if (::RegOpenKeyExA(list.Get(), name, 0, KEY_QUERY_VALUE, sid.Put()) == ERROR_SUCCESS)
        AddUnique(profiles, ReadPathValue(sid.Get(), "ProfileImagePath"));
    }
  }
  for (const CString& directory : directories) {
    AddUnique(profiles, directory + "\\Public");
    AddUnique(profiles, directory + "\\Default");
  }
  char path[MAX_PATH * 2];
  DWORD length = ::GetEnvironmentVariableA("PUBLIC", path, sizeof path);
  if (length > 0 && length < sizeof path) AddUnique(profiles, path);

  std::vector<CString> names;
  for (LPCSTR name : kProfileFolders) names.push_back(name);
  char own[MAX_PATH];
  if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, own))) {
    CCheckedPath ownProfile{CString(own)};
    for (const CString& folder : folders) {
      if (ownProfile.IsUsable() && folder.GetLength() > ownProfile.Path().GetLength() &&
          IsPathInFolder(folder, ownProfile.Path()))
        AddUnique(names, folder.Mid(ownProfile.Path().GetLength() + 1));
    }
  }
  for (const CString& profile : profiles) {
    AddFolder(folders, profile);
    for (const CString& name : names) AddFolder(folders, profile + "\\" + name);
  }
}

// The native system folder, which the system folder's name does not reach
// from a 32-bit program on 64-bit Windows: it is told SysWOW64 for it.
// Sysnative below the Windows folder is its name there; its identity is
// taken with redirection off as well, where the system offers that.
void AddNativeSystemFolder(std::vector<CString>& folders, std::vector<std::pair<FileId, size_t>>& ids) {
  if (!RunsUnderWow64()) return;
  char windows[MAX_PATH];
  UINT length = ::GetSystemWindowsDirectoryA(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const size_t index = folders.size();
  AddFolder(folders, CString(windows, static_cast<int>(length)) + "\\Sysnative");
  if (folders.size() == index) return;
  char system[MAX_PATH];
  length = ::GetSystemDirectoryA(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  CFsRedirectionOff off;
  FileId id;
  if (off.IsOff() && GetFileId(CString(system, static_cast<int>(length)), id)) ids.push_back({id, index});
}

// The system's own folders.
std::vector<CString> AskSystemFolders() {
  std::vector<CString> folders;
  const int csidls[] = {
      CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86,
      CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_APPDATA, CSIDL_PROFILE,
      CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_MYMUSIC, CSIDL_MYPICTURES,
      CSIDL_MYVIDEO, CSIDL_FAVORITES, CSIDL_TEMPLATES, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_DOCUMENTS,
      CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP,
      CSIDL_COMMON_STARTUP, CSIDL_FONTS, CSIDL_SENDTO, CSIDL_RECENT,
  };
  for (int csidl : csidls) AddShellFolder(folders, csidl);
  for (REFKNOWNFOLDERID id : {FOLDERID_Downloads, FOLDERID_LocalAppDataLow, FOLDERID_SavedGames, FOLDERID_Links,
                              FOLDERID_Public})
    AddKnownFolder(folders, id);
  // The folder of user profiles, where the system keeps it. (Wine answers
  // FOLDERID_UserProfiles by writing a value into the machine's registry.)
  for (const CString& directory : ProfilesFolders()) AddFolder(folders, directory);
  // A 32-bit program on 64-bit Windows is told the 32-bit Program Files
  // folders; the 64-bit ones come from the environment.
  AddEnvironmentFolder(folders, "ProgramW6432");
  AddEnvironmentFolder(folders, "CommonProgramW6432");
  char temp[MAX_PATH];
  DWORD length = ::GetTempPathA(MAX_PATH, temp);
  if (length > 0 && length < MAX_PATH) AddFolder(folders, temp);
  // The system's own temporary folder, where services and installers work.
  char windows[MAX_PATH];
  length = ::GetSystemWindowsDirectoryA(windows, MAX_PATH);
  if (length > 0 && length < MAX_PATH) AddFolder(folders, CString(windows) + "\\Temp");
  // Last, as it takes the names of the running user's folders above.
  AddProfiles(folders);
  return folders;
}

}  // namespace

// The folders, and the identities of each of them and of every folder above
// it, each with the folder it leads to.
struct CSystemFolders::CFolderSet {
  std::vector<CString> folders;
  std::vector<std::pair<FileId, size_t>> ids;
};

namespace {

// The identities of the folders and of the folders above them, the native
// system folder's among them where the system itself is asked.
void TakeIdentities(std::vector<CString>& folders, std::vector<std::pair<FileId, size_t>>& ids, bool native) {
  // The folders share most of their parents; each is opened once, and a
  // walk ends at a folder an earlier one has reached. A server may hold
  // hundreds of profiles, each with its standard folders.
  std::set<CString> seen;
  auto firstVisit = [&seen](const CString& folder) {
    CString key = folder;
    key.MakeUpper();
    return seen.insert(key).second;
  };
  if (native) AddNativeSystemFolder(folders, ids);
  for (size_t i = 0; i < folders.size(); ++i) {
    CString folder = folders[i];
    while (!folder.IsEmpty() && firstVisit(folder)) {
      FileId id;
      if (GetFileId(folder, id)) ids.push_back({id, i});
      if (IsVolumeRoot(folder)) break;
      CString parent = PathDirPart(folder);
      // "C:" stands for the drive's root.
      if (parent.GetLength() == 2 && parent[1] == ':') parent += "\\";
      if (parent == folder) break;
      folder = parent;
    }
  }
}

bool IsTextSystemFolderOrAbove(const std::vector<CString>& folders, CString folder, CString* which) {
  CutTrailingBackslashes(folder);
  for (const CString& system : folders) {
    if (IsPathInTrimmedFolder(system, folder)) {
      if (which) *which = system;
      return true;
    }
  }
  return false;
}

using FinalPathFunction = DWORD(WINAPI*)(HANDLE file, LPWSTR path, DWORD size, DWORD flags);

// The path the system opened for path, links followed, as a canonical
// path; empty where the system cannot say (before Vista).
CString FinalPath(const CString& path) {
  static const FinalPathFunction finalPath =
      ProcAddress<FinalPathFunction>(::GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleW");
  if (!finalPath) return CString();
  UniqueFileHandle file(::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return CString();
  std::wstring buffer(MAX_PATH * 2, L'\0');
  DWORD length = finalPath(file.Get(), &buffer[0], static_cast<DWORD>(buffer.size()), 0);
  // Too small: the size it needs, its terminating NUL included.
  if (length >= buffer.size()) {
    buffer.assign(length, L'\0');
    length = finalPath(file.Get(), &buffer[0], static_cast<DWORD>(buffer.size()), 0);
  }
  if (length == 0 || length >= buffer.size()) return CString();
  buffer.resize(length);
  CString text;
  if (!NarrowPath(buffer, text)) return CString();
  CCheckedPath final(text);
  return final.IsUsable() ? final.Path() : CString();
}

}  // namespace

CSystemFolders::CSystemFolders() : m_bAskSystem(true) {}

CSystemFolders::CSystemFolders(std::vector<CString> folders) : m_bAskSystem(false), m_given(std::move(folders)) {}

CSystemFolders::~CSystemFolders() = default;

const CSystemFolders::CFolderSet& CSystemFolders::Folders() const {
  if (!m_set) {
    m_set.reset(new CFolderSet);
    if (m_bAskSystem) {
      m_set->folders = AskSystemFolders();
    } else {
      for (const CString& folder : m_given) AddFolder(m_set->folders, folder);
    }
    TakeIdentities(m_set->folders, m_set->ids, m_bAskSystem);
  }
  return *m_set;
}

bool CSystemFolders::IsSystemFolderOrAbove(const CCheckedPath& folder, CString* which) const {
  // A path refused as a system folder already is still asked which one.
  if (!folder.IsUsable() && folder.Verdict() != PathVerdict::SystemFolder) return false;
  const CFolderSet& set = Folders();
  if (IsTextSystemFolderOrAbove(set.folders, folder.Path(), which)) return true;
  // A spelling the text cannot see through (a link, a share of this
  // computer): the folder itself.
  FileId id;
  if (!GetFileId(folder.Path(), id)) return false;
  for (const auto& known : set.ids) {
    if (known.first == id) {
      if (which) *which = set.folders[known.second];
      return true;
    }
  }
  // A system folder that did not exist yet when the identities were taken
  // has none among them: where the folder leads, as a path.
  CString final = FinalPath(folder.Path());
  return !final.IsEmpty() && final.CompareNoCase(folder.Path()) != 0 &&
         IsTextSystemFolderOrAbove(set.folders, final, which);
}

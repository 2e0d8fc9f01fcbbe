/*
 * Collects what the machine can tell about whose registry hive a record's HKEY_CURRENT_USER
 * entries belong to, and leaves the verdict to DecideRegistryUser. ReadSessionFacts gathers
 * account SIDs as text from the tokens of this process, the session's shell and the parent
 * process, then the ProfileList folders and the hives under HKEY_USERS. RegistryUserOf passes
 * those facts to the decision, and repeats it with profile folders drawn from the record's paths
 * when the first answer is RecordProfile. A fact that cannot be read is left empty and raises no
 * error, so empty has to be taken as unknown.
 */
#include "removal/RegistryUserFacts.h"

#include <sddl.h>
#include <tlhelp32.h>
#include <wtsapi32.h>

#include <set>
#include <vector>

#include "platform/PathParts.h"
#include "platform/ProcAddress.h"
#include "platform/SystemLibrary.h"
#include "platform/UniqueHandle.h"
#include "recordfile/RecordNames.h"
#include "removal/CheckedPath.h"

namespace {

const char kProfileListKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

CString SidText(PSID sid) {
  LPSTR text = nullptr;
  if (!::ConvertSidToStringSidA(sid, &text)) return CString();
  // ConvertSidToStringSidA allocates the text with LocalAlloc; owned holds it until the returned
  // CString has been built.
  UniqueLocalMemory owned(text);
  return CString(text);
}

// The user of a token, as text; empty when it cannot be read.
CString TokenUserSid(HANDLE token) {
  // The call without a buffer is made only for the size it leaves behind. The SID follows
  // TOKEN_USER in the same block, so sizeof(TOKEN_USER) alone would be too small.
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return CString();
  std::vector<BYTE> buffer(size);
  if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return CString();
  // User.Sid points into buffer, so the text has to be made before the vector goes out of scope.
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

CString ProcessUserSid(HANDLE process) {
  UniqueKernelHandle token;
  HANDLE opened = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &opened)) return CString();
  token.Reset(opened);
  return TokenUserSid(token.Get());
}

DWORD SessionOf(DWORD processId) {
  DWORD session = 0;
  // Failure is not reported as 0, because 0 is a real session, the one services run in.
  return ::ProcessIdToSessionId(processId, &session) ? session : static_cast<DWORD>(-1);
}

// The user of the process processId, where it runs in this process's
// session; not born after since, when given (a process id is used again
// once its process has ended).
CString SessionProcessUserSid(DWORD processId, const FILETIME* bornBy) {
  // Id 0 also arrives here when StarterUserSid finds no entry for this process. The session test
  // keeps out a parent such as a service in session 0, whose account says nothing about the user
  // of this session.
  if (processId == 0 || SessionOf(processId) != SessionOf(::GetCurrentProcessId())) return CString();
  // The limited right is enough for both GetProcessTimes and OpenProcessToken, and Windows grants
  // it for more processes than PROCESS_QUERY_INFORMATION.
  UniqueKernelHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return CString();
  if (bornBy) {
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(process.Get(), &created, &exited, &kernel, &user) ||
        ::CompareFileTime(&created, bornBy) > 0)
      return CString();
  }
  return ProcessUserSid(process.Get());
}

// One text the session tells of itself (its user's name, its domain);
// empty where it tells none.
CString SessionText(HMODULE wts, WTS_INFO_CLASS what) {
  using QueryFn = BOOL(WINAPI*)(HANDLE, DWORD, WTS_INFO_CLASS, LPSTR*, DWORD*);
  using FreeFn = void(WINAPI*)(PVOID);
  auto query = ProcAddress<QueryFn>(wts, "WTSQuerySessionInformationA");
  auto release = ProcAddress<FreeFn>(wts, "WTSFreeMemory");
  LPSTR text = nullptr;
  DWORD bytes = 0;
  // Both functions have to be found before the query runs, since its text can only be given back
  // through WTSFreeMemory. The pointers hold only while the caller keeps wts loaded.
  if (!query || !release || !query(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, what, &text, &bytes) || !text)
    return CString();
  CString value(text);
  release(text);
  return value;
}

}  // namespace

CString SessionUserSid() {
  UniqueModule wts(LoadSystemLibrary("wtsapi32.dll"));
  if (!wts) return CString();
  const CString user = SessionText(wts.Get(), WTSUserName);
  if (user.IsEmpty()) return CString();
  const CString domain = SessionText(wts.Get(), WTSDomainName);
  // The domain pins the name to one account: "OFFICE" and "guest1" become "OFFICE\guest1", where a
  // bare "guest1" could match an account elsewhere.
  const CString account = domain.IsEmpty() ? user : domain + "\\" + user;
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof sid;
  char referenced[256];
  DWORD referencedSize = sizeof referenced;
  SID_NAME_USE use;
  // A name can also resolve to a group, a computer or a domain, so any SID that is not a user's is
  // turned down.
  if (!::LookupAccountNameA(nullptr, account, sid, &sidSize, referenced, &referencedSize, &use) || use != SidTypeUser)
    return CString();
  return SidText(sid);
}

namespace {

// The session's shell: its desktop window, or where there is none its
// taskbar. Wine 8 sets no shell window, and its desktop process makes the
// taskbar only once a program has asked for the desktop window.
CString ShellUserSid() {
  HWND shell = ::GetShellWindow();
  if (!shell && ::GetDesktopWindow()) shell = ::FindWindowA("Shell_TrayWnd", nullptr);
  DWORD processId = 0;
  if (!shell || !::GetWindowThreadProcessId(shell, &processId)) return CString();
  // No birth limit is needed: the id comes from a window that exists now, not from an old note of
  // an id. Without a shell window the function has already returned empty, so SessionUserSid is
  // not asked then.
  const CString sid = SessionProcessUserSid(processId, nullptr);
  return sid.IsEmpty() ? SessionUserSid() : sid;
}

CString StarterUserSid() {
  const DWORD self = ::GetCurrentProcessId();
  DWORD parent = 0;
  UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return CString();
  PROCESSENTRY32 entry{};
  // Process32First fails unless dwSize is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.Get(), &entry); more; more = ::Process32Next(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID == self) {
      // Windows records the creator's id and does not clear it when that process ends, so the id
      // may by now belong to an unrelated process.
      parent = entry.th32ParentProcessID;
      break;
    }
  }
  FILETIME created, exited, kernel, user;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return CString();
  // A parent must be older than its child. If this process began at 10:00 and the process now
  // holding the parent's id began at 10:05, CompareFileTime gives 1 and the result is empty.
  return SessionProcessUserSid(parent, &created);
}

// A path value (REG_SZ or REG_EXPAND_SZ) made canonical; empty when there
// is none.
CString ReadFolderValue(HKEY key, LPCSTR name) {
  char raw[MAX_PATH * 2];
  // One byte is held back for the terminator written below, as registry text may be stored without
  // one. With MAX_PATH 260 that allows 519 bytes; a longer value fails the query and reads as
  // empty.
  DWORD size = sizeof raw - 1;
  DWORD type = 0;
  if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(raw), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return CString();
  raw[size] = '\0';
  char path[MAX_PATH * 2];
  DWORD length = ::ExpandEnvironmentStringsA(raw, path, sizeof path);
  // The returned length counts the terminator, and one above the buffer size means the expanded
  // text did not fit.
  if (length == 0 || length > sizeof path) return CString();
  CCheckedPath checked{CString(path)};
  return checked.IsUsable() ? checked.Path() : CString();
}

std::vector<CString> SubkeyNames(HKEY key) {
  std::vector<CString> names;
  char name[256];
  // Registry key names have at most 255 characters, so each fits with its terminator. The loop
  // ends at the first error, normally ERROR_NO_MORE_ITEMS.
  for (DWORD i = 0; ::RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
  return names;
}

CProfileFolders ReadProfileFolders(const std::vector<CListedProfile>& profiles) {
  CProfileFolders folders;
  // Filled before ProfileList is opened, so the listed folders are returned even when the key
  // cannot be read.
  for (const CListedProfile& profile : profiles) folders.listed.push_back(profile.folder);
  UniqueRegKey list;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_QUERY_VALUE, list.Put()) != ERROR_SUCCESS)
    return folders;
  folders.directory = ReadFolderValue(list.Get(), "ProfilesDirectory");
  for (LPCSTR name : {"Public", "Default"}) {
    CString folder = ReadFolderValue(list.Get(), name);
    if (!folder.IsEmpty()) folders.shared.push_back(folder);
  }
  // Windows' own names of the shared profiles, also where ProfileList does
  // not give them.
  if (!folders.directory.IsEmpty()) {
    for (LPCSTR name : {"Public", "Default", "Default User", "All Users"})
      folders.shared.push_back(folders.directory + "\\" + name);
  }
  return folders;
}

// The folders the record's paths name: a created folder, the folder of a
// file or shortcut, the description and uninstall folders, each once.
std::vector<CString> RecordFolders(const CSetupInfo& record) {
  std::set<CString> seen;
  std::vector<CString> folders;
  auto add = [&](CString folder) {
    if (folder.IsEmpty()) return;
    CString key = folder;
    // Windows paths ignore case, so "C:\App" and "c:\app" share one key and the first spelling is
    // the one kept.
    key.MakeUpper();
    if (!seen.insert(key).second) return;
    CCheckedPath checked(folder);
    if (checked.IsUsable()) folders.push_back(checked.Path());
  };
  auto addList = [&](const CSetupItemList& list, LPCSTR key, bool file) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      const CString* value = list.GetNext(pos)->FindValue(key);
      if (value) add(file ? PathDirPart(*value) : *value);
    }
  };
  // TRUE marks a value that names a file or shortcut, of which only the folder part counts; a
  // DirName is already a folder.
  addList(record.m_lstCopyFile, item_key::kFileName, true);
  addList(record.m_lstCreateDir, item_key::kDirName, false);
  addList(record.m_lstShellObj, item_key::kPath, true);
  add(record.m_strDescPath);
  add(record.m_strUnInstallFolder);
  return folders;
}

CString AccountName(const CString& sidText) {
  PSID sid = nullptr;
  if (sidText.IsEmpty() || !::ConvertStringSidToSidA(sidText, &sid)) return CString();
  UniqueLocalMemory owned(sid);
  char name[256], domain[256];
  DWORD nameLength = sizeof name, domainLength = sizeof domain;
  SID_NAME_USE use;
  // Fails for a SID without an account, such as that of a deleted user; the name is then empty
  // while the SID stays usable.
  if (!::LookupAccountSidA(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) return CString();
  return domain[0] ? CString(domain) + "\\" + name : CString(name);
}

}  // namespace

CRegistryUserFacts ReadSessionFacts() {
  CRegistryUserFacts facts;
  HANDLE token = nullptr;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    UniqueKernelHandle own(token);
    facts.ownSid = TokenUserSid(own.Get());
  }
  facts.shellSid = ShellUserSid();
  facts.starterSid = StarterUserSid();

  UniqueRegKey list;
  // KEY_READ is needed here, not KEY_QUERY_VALUE as in ReadProfileFolders, because the subkeys are
  // enumerated.
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ, list.Put()) == ERROR_SUCCESS) {
    for (const CString& sid : SubkeyNames(list.Get())) {
      UniqueRegKey profile;
      if (::RegOpenKeyExA(list.Get(), sid, 0, KEY_QUERY_VALUE, profile.Put()) != ERROR_SUCCESS) continue;
      CString folder = ReadFolderValue(profile.Get(), "ProfileImagePath");
      if (!folder.IsEmpty()) facts.profileList.push_back({sid, folder});
    }
  }
  // Taken unfiltered, so names that are no plain user SID, such as ".DEFAULT" and those ending in
  // "_Classes", are among them.
  facts.loaded = SubkeyNames(HKEY_USERS);
  return facts;
}

// facts is taken by value because recordProfiles is filled in here, for the second decision only.
CRegistryUser RegistryUserOf(CRegistryUserFacts facts, const CSetupInfo& record) {
  CRegistryUser user = DecideRegistryUser(facts);
  if (user.source == PersonSource::RecordProfile) {
    facts.recordProfiles = ProfileFoldersNamed(RecordFolders(record), ReadProfileFolders(facts.profileList));
    user = DecideRegistryUser(facts);
  }
  // Looked up last, since the second decision replaces user as a whole.
  user.name = AccountName(user.sid);
  return user;
}

/*
 * Carries out the file, registry, component and shell calls of a removal on the running Windows
 * system. File and registry calls work in the installation's view, m_view; registry calls also
 * pass through PlaceOf, which turns HKEY_CURRENT_USER and HKEY_CLASSES_ROOT into the keys of the
 * user concerned. Reads normally open a key of their own, while writes share one key kept open in
 * m_open, so that a run of writes to the same key opens it once. The pending deletions are read
 * from the registry once, and ScheduleRemoval then adds its own to that set.
 */
#include "removal/Win32RemovalSystem.h"

#include <shlobj.h>

#include "platform/UniqueHandle.h"
#include "removal/CheckedPath.h"
#include "removal/ComponentWay.h"
#include "removal/InstallationView.h"
#include "removal/ModifyTime.h"
#include "removal/RegistryRemoval.h"
#include "removal/RunningImages.h"
#include "removal/WidePath.h"
#include "unregister/ComponentRegistration.h"

namespace {

// One notifier for the whole process, not one per object. It is not null: SetShellNotifier puts
// ::SHChangeNotify back when given null, so NotifyShell calls it unchecked.
ShellNotifyFunction g_notify = ::SHChangeNotify;

// The code of a call that failed; never ERROR_SUCCESS, so that a failure
// cannot read as success where the system left no code.
DWORD Failure() {
  // Reads the thread's last error, so it has to run before another system call can replace that
  // code.
  DWORD error = ::GetLastError();
  return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

// A path as the pending deletions and the running programs are compared:
// canonical, in capitals.
CString PathKey(const CString& path) {
  CString key = CCheckedPath(path).Path();
  key.MakeUpper();
  return key;
}

// The deletions Windows carries out when it next starts: the sources of the
// pending renames that have no target ("\??\C:\..." and an empty string).
std::set<CString> ReadPendingDeletions() {
  // A value that is missing, of another type or unreadable gives an empty set: nothing then counts
  // as scheduled.
  std::set<CString> pending;
  UniqueRegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                      key.Put()) != ERROR_SUCCESS)
    return pending;
  DWORD type = 0, size = 0;
  if (::RegQueryValueExA(key.Get(), "PendingFileRenameOperations", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ)
    return pending;
  // Two zero bytes beyond the data end the last string even where the stored value lacks its
  // terminators.
  std::vector<char> data(static_cast<size_t>(size) + 2, '\0');
  if (::RegQueryValueExA(key.Get(), "PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS)
    return pending;
  std::vector<CString> strings;
  // Empty strings are kept, since an empty target is what marks a deletion; stopping at the first
  // one, as for an ordinary REG_MULTI_SZ, would lose all entries after it.
  for (size_t at = 0; at < size;) {
    CString text(&data[at]);
    strings.push_back(text);
    at += static_cast<size_t>(text.GetLength()) + 1;
  }
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    CString source = strings[i];
    if (!strings[i + 1].IsEmpty() || source.IsEmpty()) continue;
    if (source.Left(4) == "\\??\\") source = source.Mid(4);
    pending.insert(PathKey(source));
  }
  return pending;
}


}  // namespace

CWin32RemovalSystem::CWin32RemovalSystem(InstallationView view, const CSystemFolders& systemFolders,
                                         const CRegistryUser& user, const CString& registrationHost)
    : m_view(view), m_systemFolders(systemFolders), m_user(user), m_registrationHost(registrationHost) {}

CWin32RemovalSystem::~CWin32RemovalSystem() = default;

// Joins without a stray backslash: below "Software\Classes" with path ".abc" gives
// "Software\Classes\.abc", and with an empty path it gives below itself.
CString CWin32RemovalSystem::CKeyPlace::PathOf(const CString& path) const {
  if (below.IsEmpty()) return path;
  return path.IsEmpty() ? below : below + "\\" + path;
}

// Translates a recorded root and path into the key to open. Roots other than HKEY_CURRENT_USER and
// HKEY_CLASSES_ROOT pass through as they are, and so does HKEY_CLASSES_ROOT when the program runs
// as the user's own account. On failure place is left untouched.
LONG CWin32RemovalSystem::PlaceOf(HKEY root, const CString& path, CKeyPlace& place) const {
  CKeyPlace placed;
  placed.root = root;
  if (root == HKEY_CURRENT_USER) {
    switch (m_user.reach) {
      case UserRegistryReach::CurrentUser:
        break;
      case UserRegistryReach::UsersKey:
        placed.root = HKEY_USERS;
        placed.below = m_user.sid;
        break;
      case UserRegistryReach::None:
        return kErrorUserNotSignedIn;
    }
  } else if (root == HKEY_CLASSES_ROOT && !m_user.ownAccount) {
    // The system's own HKEY_CLASSES_ROOT holds the classes of the account
    // the program runs as, which are not the user's. Windows' own rule, as
    // the user would see it: the user's key where the user's classes hold
    // it, the machine's otherwise.
    placed.root = HKEY_LOCAL_MACHINE;
    // This machine place also stands where the user's hive cannot be reached under HKEY_USERS.
    placed.below = "Software\\Classes";
    if (m_user.reach == UserRegistryReach::UsersKey) {
      CKeyPlace users;
      users.root = HKEY_USERS;
      users.below = m_user.sid + "\\Software\\Classes";
      UniqueRegKey key;
      // Any answer but "not found" chooses the user's key. With access denied, for example, the
      // key is there, and the caller's own open then meets that error instead of acting on the
      // machine's key.
      if (::RegOpenKeyExA(users.root, users.PathOf(path), 0, KEY_READ | RegistryViewFlag(m_view), key.Put()) !=
          ERROR_FILE_NOT_FOUND)
        placed = users;
    }
  }
  place = placed;
  return ERROR_SUCCESS;
}

// Every key is opened in the installation's view, where the registry user
// has it.
bool CWin32RemovalSystem::Open(HKEY root, const CString& path, REGSAM access, UniqueRegKey& key, LONG* result) const {
  CKeyPlace place;
  // A null root is refused here, before any registry call.
  LONG opened = root ? PlaceOf(root, path, place) : ERROR_INVALID_HANDLE;
  if (opened == ERROR_SUCCESS)
    opened = ::RegOpenKeyExA(place.root, place.PathOf(path), 0, access | RegistryViewFlag(m_view), key.Put());
  if (result) *result = opened;
  return opened == ERROR_SUCCESS;
}

// Every file call is a wide one: it reaches a path of any length, and a
// listed name comes back without a look-alike of another name.
DWORD CWin32RemovalSystem::Attributes(const CString& path, DWORD& attributes) {
  CNativeFileAccess native(path, m_view);
  DWORD found = ::GetFileAttributesW(WidePath(path).c_str());
  // Failure() is evaluated before native's destructor runs, so whatever that does cannot change
  // the code returned. The other file calls below rely on the same order. On failure attributes
  // keeps the caller's value.
  if (found == INVALID_FILE_ATTRIBUTES) return Failure();
  attributes = found;
  return ERROR_SUCCESS;
}

DWORD CWin32RemovalSystem::LastWriteTime(const CString& path, CTime& time) {
  return GetFileModifyTime(path, time, m_view) ? ERROR_SUCCESS : Failure();
}

DWORD CWin32RemovalSystem::ResetAttributes(const CString& path) {
  CNativeFileAccess native(path, m_view);
  // FILE_ATTRIBUTE_NORMAL clears the read-only attribute among others; DeleteFileW refuses a file
  // that has it.
  return ::SetFileAttributesW(WidePath(path).c_str(), FILE_ATTRIBUTE_NORMAL) ? ERROR_SUCCESS : Failure();
}

DWORD CWin32RemovalSystem::RemoveFile(const CString& path) {
  CNativeFileAccess native(path, m_view);
  return ::DeleteFileW(WidePath(path).c_str()) ? ERROR_SUCCESS : Failure();
}

DWORD CWin32RemovalSystem::RemoveFolder(const CString& path) {
  CNativeFileAccess native(path, m_view);
  return ::RemoveDirectoryW(WidePath(path).c_str()) ? ERROR_SUCCESS : Failure();
}

DWORD CWin32RemovalSystem::ScheduleRemoval(const CString& path) {
  // Written as the native system will read it when Windows starts.
  CNativeFileAccess native(path, m_view);
  // A null target with this flag means deletion at the next start. Only a request Windows accepted
  // enters the set, so IsScheduled agrees with the registry without reading it again; if Pending()
  // reads the list just now, the entry is already in it and the insert changes nothing.
  if (!::MoveFileExW(WidePath(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return Failure();
  Pending().insert(PathKey(path));
  return ERROR_SUCCESS;
}

BOOL CWin32RemovalSystem::IsScheduled(const CString& path) {
  return Pending().count(PathKey(path)) > 0;
}

BOOL CWin32RemovalSystem::IsRunningImage(const CString& path) {
  CString key = PathKey(path);
  for (const CRunningImage& image : RunningImages()) {
    // Both sides go through PathKey, so a difference in letter case does not hide a running
    // program.
    if (PathKey(image.path) == key) return TRUE;
  }
  return FALSE;
}

CString CWin32RemovalSystem::RunningProgramOf(const CString& path) {
  CString key = PathKey(path);
  for (const CRunningImage& image : RunningImages()) {
    if (PathKey(image.path) == key) return ProgramName(image.path);
  }
  return CString();
}

BOOL CWin32RemovalSystem::ListFolder(const CString& folder, const FolderVisitor& visit) {
  WIN32_FIND_DATAW data;
  UniqueFindHandle find;
  {
    // The native access covers just the opening of the search. It has ended before visit is
    // called, so the visitor's own file calls do not run inside it.
    CNativeFileAccess native(folder, m_view);
    find.Reset(::FindFirstFileW(WidePath(folder + "\\*.*").c_str(), &data));
  }
  if (!find) return FALSE;
  do {
    const wchar_t* name = data.cFileName;
    // Skips "." and ".." alone; a name such as ".abc" or "..a" is passed on.
    if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) continue;
    // The visitor ends the listing by returning false, and the result is still TRUE: FALSE means
    // that the search could not be opened.
    if (!visit(ListedName(name), data.dwFileAttributes)) break;
  } while (::FindNextFileW(find.Get(), &data));
  return TRUE;
}

LONG CWin32RemovalSystem::OpenKeyForWrite(HKEY root, const CString& path) {
  LONG result = ERROR_SUCCESS;
  // The key stays open in m_open, so a write to the same key that follows uses it without opening
  // it again.
  OpenForWrite(root, path, &result);
  return result;
}

BOOL CWin32RemovalSystem::KeyExists(HKEY root, const CString& path) {
  UniqueRegKey key;
  LONG result = ERROR_SUCCESS;
  Open(root, path, KEY_READ, key, &result);
  // Access denied still means the key is there.
  return root && result != ERROR_FILE_NOT_FOUND;
}

BOOL CWin32RemovalSystem::IsKeyEmpty(HKEY root, const CString& path, bool forWrite) {
  UniqueRegKey readable;
  // For writing, the handle belongs to m_open and must not be closed here; for reading, readable
  // closes it on return. A key that cannot be opened is reported as not empty, so a caller does
  // not take it for one with nothing in it.
  HKEY key = forWrite ? OpenForWrite(root, path) : nullptr;
  if (!forWrite && Open(root, path, KEY_READ, readable)) key = readable.Get();
  if (!key) return FALSE;
  // ERROR_MORE_DATA means an item is there that does not fit the buffers.
  char name[255];
  // Asking for index 0 is enough, as a single subkey or value settles the answer. A default value
  // that is set is enumerated too and counts.
  LONG result = ::RegEnumKeyA(key, 0, name, sizeof name);
  if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) return FALSE;
  BYTE data[1024];
  DWORD nameLength = sizeof name;
  DWORD dataLength = sizeof data;
  DWORD type = 0;
  result = ::RegEnumValueA(key, 0, name, &nameLength, nullptr, &type, data, &dataLength);
  return result != ERROR_SUCCESS && result != ERROR_MORE_DATA;
}

BOOL CWin32RemovalSystem::ValueExists(HKEY root, const CString& path, const CString& name) {
  UniqueRegKey key;
  LONG result = ERROR_SUCCESS;
  // Where the key exists but cannot be opened, the value is taken to be there.
  if (!Open(root, path, KEY_QUERY_VALUE, key, &result)) return root && result != ERROR_FILE_NOT_FOUND;
  return ::RegQueryValueExA(key.Get(), name, nullptr, nullptr, nullptr, nullptr) != ERROR_FILE_NOT_FOUND;
}

BOOL CWin32RemovalSystem::ListValueNames(HKEY root, const CString& path, std::vector<CString>& names) {
  UniqueRegKey key;
  if (!Open(root, path, KEY_QUERY_VALUE, key)) return FALSE;
  // Names of values are at most 16,383 characters.
  std::vector<char> name(16384);
  for (DWORD i = 0;; ++i) {
    // The call overwrites length with the length of the name it found, so the full buffer size has
    // to be set again each round.
    DWORD length = static_cast<DWORD>(name.size());
    if (::RegEnumValueA(key.Get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // Names are added to what the caller's list already holds; the list is not cleared first.
    names.push_back(CString(name.data(), static_cast<int>(length)));
  }
  return TRUE;
}

LONG CWin32RemovalSystem::QueryNumber(HKEY root, const CString& path, const CString& name, DWORD& value) {
  UniqueRegKey key;
  LONG result = ERROR_SUCCESS;
  if (!Open(root, path, KEY_QUERY_VALUE, key, &result)) return result;
  DWORD type = 0, number = 0, size = sizeof number;
  result = ::RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
  if (result != ERROR_SUCCESS) return result;
  // A REG_SZ "1" takes two bytes, fits the buffer and is refused here for its type; "12345" takes
  // six and has already returned ERROR_MORE_DATA above. In both cases value stays as it was.
  if (type != REG_DWORD || size != sizeof number) return ERROR_DATATYPE_MISMATCH;
  value = number;
  return ERROR_SUCCESS;
}

LONG CWin32RemovalSystem::QueryValue(HKEY root, const CString& path, const CString& name, DWORD& type,
                                     std::string& data) {
  UniqueRegKey key;
  LONG result = ERROR_SUCCESS;
  if (!Open(root, path, KEY_QUERY_VALUE, key, &result)) return result;
  return QueryValueBytes(key.Get(), name, type, data);
}

LONG CWin32RemovalSystem::SetNumber(HKEY root, const CString& path, const CString& name, DWORD value) {
  LONG result = ERROR_SUCCESS;
  HKEY key = OpenForWrite(root, path, &result);
  if (!key) return result;
  // The handle stays open in m_open for the next write and is not closed here.
  return ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

BOOL CWin32RemovalSystem::HasSubkeys(HKEY root, const CString& path) {
  UniqueRegKey key;
  if (!Open(root, path, KEY_READ, key)) return FALSE;
  char name[256];
  LONG result = ::RegEnumKeyA(key.Get(), 0, name, sizeof name);
  return result == ERROR_SUCCESS || result == ERROR_MORE_DATA;
}

LONG CWin32RemovalSystem::RemoveValue(HKEY root, const CString& path, const CString& name) {
  LONG result = ERROR_SUCCESS;
  // OpenForWrite runs first and leaves m_open on the right key, which DeleteValue then works on;
  // when it fails, result holds the reason.
  return OpenForWrite(root, path, &result) ? m_open.DeleteValue(name) : result;
}

LONG CWin32RemovalSystem::RemoveKey(HKEY root, const CString& path, const CString& name) {
  // The parent where the key itself is: the user's classes may hold the
  // parent of a key that only the machine's hold.
  CKeyPlace place;
  // For HKEY_CLASSES_ROOT, path "CLSID" and a name that only the machine's classes hold, placing
  // by "CLSID" alone could choose the user's key, where the name is not found. Placing by the
  // whole item path chooses the machine's.
  LONG result = root ? PlaceOf(root, KeyItemPath(path, name), place) : ERROR_INVALID_HANDLE;
  if (result != ERROR_SUCCESS || !OpenPlacedForWrite(place.root, place.PathOf(path), &result)) return result;
  result = m_open.DeleteSubKey(name);
  // The key kept open may be the one just deleted, or lie below it.
  if (result == ERROR_SUCCESS) m_open.Close();
  return result;
}

RemovalResult CWin32RemovalSystem::UnregisterComponent(const CString& path, UINT kind) {
  BOOL done = FALSE;
  switch (ChooseComponentWay(path, kind, m_view)) {
    case ComponentWay::OwnProcess:
    case ComponentWay::Server:
      done = RegisterComponent(m_registrationHost, NativePath(path, m_view), false);
      break;
    case ComponentWay::SystemRegsvr32:
      done = RegisterNativeLibrary(NativeSystemFolder(), path, false);
      break;
    case ComponentWay::Service:
      done = RegisterServiceComponent(NativePath(path, m_view), false);
      break;
    case ComponentWay::NoWay:
      return RemovalResult::Of(Outcome::PassedOver);
    case ComponentWay::NotAComponent:
      // The outcome is the same as for NoWay, but ERROR_BAD_FORMAT lets the caller tell the two
      // apart.
      return RemovalResult::Of(Outcome::PassedOver, ERROR_BAD_FORMAT);
  }
  // The registration's code says why it failed (ComponentRegistration.h).
  return done ? RemovalResult::Of(Outcome::Removed) : RemovalResult::Of(Outcome::Failed, Failure());
}

void CWin32RemovalSystem::NotifyShell(LONG events, UINT flags, LPCSTR path) {
  g_notify(events, flags, path, nullptr);
}

std::set<CString>& CWin32RemovalSystem::Pending() {
  // A flag and not a test for an empty set, because no pending deletions is a valid answer that
  // need not be read again. The reference returned is the set itself, which ScheduleRemoval adds
  // to.
  if (!m_pendingRead) {
    m_pending = ReadPendingDeletions();
    m_pendingRead = true;
  }
  return m_pending;
}

// Returns a handle that m_open owns. It is good until a write to another key replaces it or
// RemoveKey closes it, so callers use it at once and do not keep it. Null means failure, with the
// code in result when that is given.
HKEY CWin32RemovalSystem::OpenForWrite(HKEY root, const CString& path, LONG* result) {
  CKeyPlace place;
  LONG placed = root ? PlaceOf(root, path, place) : ERROR_SUCCESS;
  if (placed != ERROR_SUCCESS) {
    if (result) *result = placed;
    return nullptr;
  }
  return OpenPlacedForWrite(place.root, place.PathOf(path), result);
}

HKEY CWin32RemovalSystem::OpenPlacedForWrite(HKEY root, const CString& path, LONG* result) {
  // Root and path are compared after placing, so two recorded spellings that lead to one key share
  // the open handle. Letter case is ignored, as the registry ignores it in key names.
  if (!m_open || root != m_openRoot || path.CompareNoCase(m_openPath) != 0) {
    m_openRoot = root;
    m_openPath = path;
    LONG opened = m_open.Open(root, path, m_view);
    if (opened != ERROR_SUCCESS) {
      // Forgetting the root keeps the failed key from matching later, so the next write to it
      // tries to open it again.
      m_openRoot = nullptr;
      if (result) *result = opened;
      return nullptr;
    }
  }
  if (result) *result = ERROR_SUCCESS;
  return m_open.Handle();
}


// Returns the notifier replaced, so that a caller can put it back afterwards; null restores the
// system's own.
ShellNotifyFunction SetShellNotifier(ShellNotifyFunction notifier) {
  ShellNotifyFunction previous = g_notify;
  g_notify = notifier ? notifier : ::SHChangeNotify;
  return previous;
}

// The real machine behind the removal interface.
#include <shlobj.h>

#include "platform/UniqueHandle.h"
#include "removal/RemovalSystem.h"
#include "unregister/ComponentRegistration.h"

namespace {

ShellNotifyFunction g_notify = ::SHChangeNotify;

// Every key the removal acts on is opened with read and write access, also
// where it is only read, so that a key the user may not change does not open
// at all and its items stay.
const REGSAM kReadWrite = KEY_READ | KEY_WRITE;

bool Open(HKEY root, const CString& path, REGSAM access, UniqueRegKey& key, LONG* result = nullptr) {
  LONG opened = root ? ::RegOpenKeyExA(root, path, 0, access, key.Put()) : ERROR_INVALID_HANDLE;
  if (result) *result = opened;
  return opened == ERROR_SUCCESS;
}

class CWin32RemovalSystem : public CRemovalSystem {
 public:
  DWORD Attributes(const CString& path) override { return ::GetFileAttributesA(path); }
  BOOL ResetAttributes(const CString& path) override { return ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL); }
  BOOL EraseFile(const CString& path) override { return ::DeleteFileA(path); }
  BOOL EraseFolder(const CString& path) override { return ::RemoveDirectoryA(path); }

  BOOL ListFolder(const CString& folder, const FolderVisitor& visit) override {
    CString pattern = folder + "\\*.*";
    WIN32_FIND_DATAA data;
    UniqueFindHandle find(::FindFirstFileA(pattern, &data));
    if (!find) return FALSE;
    do {
      const char* name = data.cFileName;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (!visit(CString(name), data.dwFileAttributes)) break;
    } while (::FindNextFileA(find.Get(), &data));
    return TRUE;
  }

  BOOL KeyOpens(HKEY root, const CString& path) override {
    UniqueRegKey key;
    return Open(root, path, kReadWrite, key);
  }

  BOOL KeyExists(HKEY root, const CString& path) override {
    UniqueRegKey key;
    LONG result = ERROR_SUCCESS;
    Open(root, path, KEY_READ, key, &result);
    // Access denied still means the key is there.
    return root && result != ERROR_FILE_NOT_FOUND;
  }

  BOOL IsKeyEmpty(HKEY root, const CString& path, bool forWrite) override {
    UniqueRegKey key;
    if (!Open(root, path, forWrite ? kReadWrite : KEY_READ, key)) return FALSE;
    // ERROR_MORE_DATA means an item is there that does not fit the buffers.
    char name[255];
    LONG result = ::RegEnumKeyA(key.Get(), 0, name, sizeof name);
    if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) return FALSE;
    BYTE data[1024];
    DWORD nameLength = sizeof name;
    DWORD dataLength = sizeof data;
    DWORD type = 0;
    result = ::RegEnumValueA(key.Get(), 0, name, &nameLength, nullptr, &type, data, &dataLength);
    return result != ERROR_SUCCESS && result != ERROR_MORE_DATA;
  }

  BOOL ValueExists(HKEY root, const CString& path, const CString& name) override {
    UniqueRegKey key;
    LONG result = ERROR_SUCCESS;
    if (!Open(root, path, KEY_QUERY_VALUE, key, &result)) return root && result != ERROR_FILE_NOT_FOUND;
    return ::RegQueryValueExA(key.Get(), name, nullptr, nullptr, nullptr, nullptr) != ERROR_FILE_NOT_FOUND;
  }

  BOOL EraseValue(HKEY root, const CString& path, const CString& name) override {
    UniqueRegKey key;
    return Open(root, path, kReadWrite, key) && ::RegDeleteValueA(key.Get(), name) == ERROR_SUCCESS;
  }

  BOOL EraseKey(HKEY root, const CString& path, const CString& name) override {
    UniqueRegKey key;
    return Open(root, path, kReadWrite, key) && ::RegDeleteKeyA(key.Get(), name) == ERROR_SUCCESS;
  }

  void UnregisterComponent(const CString& path, UINT kind) override {
    switch (ChooseRegistrationRoute(kind)) {
      case RegistrationRoute::ByFileType:
        RegisterComponent(path, false);
        break;
      case RegistrationRoute::Service:
        RegisterServiceComponent(path, false);
        break;
      case RegistrationRoute::None:
        break;
    }
  }

  void NotifyShell(LONG events, UINT flags, LPCSTR path) override { g_notify(events, flags, path, nullptr); }
};

}  // namespace

CRemovalSystem& Win32RemovalSystem() {
  static CWin32RemovalSystem system;
  return system;
}

ShellNotifyFunction SetShellNotifier(ShellNotifyFunction notifier) {
  ShellNotifyFunction previous = g_notify;
  g_notify = notifier ? notifier : ::SHChangeNotify;
  return previous;
}

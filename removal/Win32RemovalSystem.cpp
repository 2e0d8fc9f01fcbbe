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
  ~CWin32RemovalSystem() override = default;

  DWORD Attributes(const CString& path) override { return ::GetFileAttributesA(path); }
  DWORD ResetAttributes(const CString& path) override {
    return ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL) ? ERROR_SUCCESS : ::GetLastError();
  }
  DWORD RemoveFile(const CString& path) override { return ::DeleteFileA(path) ? ERROR_SUCCESS : ::GetLastError(); }
  DWORD RemoveFolder(const CString& path) override {
    return ::RemoveDirectoryA(path) ? ERROR_SUCCESS : ::GetLastError();
  }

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

  LONG OpenKeyForWrite(HKEY root, const CString& path) override {
    LONG result = ERROR_SUCCESS;
    OpenForWrite(root, path, &result);
    return result;
  }

  BOOL KeyExists(HKEY root, const CString& path) override {
    UniqueRegKey key;
    LONG result = ERROR_SUCCESS;
    Open(root, path, KEY_READ, key, &result);
    // Access denied still means the key is there.
    return root && result != ERROR_FILE_NOT_FOUND;
  }

  BOOL IsKeyEmpty(HKEY root, const CString& path, bool forWrite) override {
    UniqueRegKey readable;
    HKEY key = forWrite ? OpenForWrite(root, path) : nullptr;
    if (!forWrite && Open(root, path, KEY_READ, readable)) key = readable.Get();
    if (!key) return FALSE;
    // ERROR_MORE_DATA means an item is there that does not fit the buffers.
    char name[255];
    LONG result = ::RegEnumKeyA(key, 0, name, sizeof name);
    if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) return FALSE;
    BYTE data[1024];
    DWORD nameLength = sizeof name;
    DWORD dataLength = sizeof data;
    DWORD type = 0;
    result = ::RegEnumValueA(key, 0, name, &nameLength, nullptr, &type, data, &dataLength);
    return result != ERROR_SUCCESS && result != ERROR_MORE_DATA;
  }

  BOOL ValueExists(HKEY root, const CString& path, const CString& name) override {
    UniqueRegKey key;
    LONG result = ERROR_SUCCESS;
    if (!Open(root, path, KEY_QUERY_VALUE, key, &result)) return root && result != ERROR_FILE_NOT_FOUND;
    return ::RegQueryValueExA(key.Get(), name, nullptr, nullptr, nullptr, nullptr) != ERROR_FILE_NOT_FOUND;
  }

  BOOL HasSubkeys(HKEY root, const CString& path) override {
    UniqueRegKey key;
    if (!Open(root, path, KEY_READ, key)) return FALSE;
    char name[256];
    LONG result = ::RegEnumKeyA(key.Get(), 0, name, sizeof name);
    return result == ERROR_SUCCESS || result == ERROR_MORE_DATA;
  }

  LONG RemoveValue(HKEY root, const CString& path, const CString& name) override {
    LONG result = ERROR_SUCCESS;
    HKEY key = OpenForWrite(root, path, &result);
    return key ? ::RegDeleteValueA(key, name) : result;
  }

  LONG RemoveKey(HKEY root, const CString& path, const CString& name) override {
    LONG result = ERROR_SUCCESS;
    HKEY key = OpenForWrite(root, path, &result);
    if (!key) return result;
    result = ::RegDeleteKeyA(key, name);
    // The key kept open may be the one just deleted, or lie below it.
    if (result == ERROR_SUCCESS) m_open.Close();
    return result;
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

 private:
  // The key last opened for writing stays open: the registry items of an
  // installation come key by key, and opening a key costs as much as
  // deleting a value. Null when the key does not open.
  HKEY OpenForWrite(HKEY root, const CString& path, LONG* result = nullptr) {
    if (!m_open || root != m_openRoot || path.CompareNoCase(m_openPath) != 0) {
      m_open.Close();
      m_openRoot = root;
      m_openPath = path;
      if (!Open(root, path, kReadWrite, m_open, result)) {
        m_openRoot = nullptr;
        return nullptr;
      }
    }
    if (result) *result = ERROR_SUCCESS;
    return m_open.Get();
  }

  UniqueRegKey m_open;
  HKEY m_openRoot = nullptr;
  CString m_openPath;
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

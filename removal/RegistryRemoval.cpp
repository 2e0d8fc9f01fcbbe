#include "removal/RegistryRemoval.h"

#include "recordfile/RecordText.h"
#include "removal/RegistryKey.h"

HKEY RootKeyFromName(CString name) {
  if (name == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  if (name == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (name == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  return nullptr;
}

BOOL RemoveRegItem(CString entry) {
  CString type, root, path, name;
  if (!SplitFirst(entry, type, ",") || !SplitFirst(entry, root, ",") ||
      !SplitFirst(entry, path, ",") || !SplitFirst(entry, name, ","))
    return FALSE;
  return RemoveRegEntry(type, root, path, name);
}

BOOL RemoveRegEntry(CString type, CString root, CString path, CString name) {
  HKEY rootKey = RootKeyFromName(root);
  CRegistryKey key;
  if (!key.Open(rootKey, path)) return FALSE;
  if (type.CompareNoCase("Key") == 0) {
    CString fullPath;
    fullPath.Format("%s\\%s", static_cast<LPCSTR>(path), static_cast<LPCSTR>(name));
    if (IsRegKeyEmpty(rootKey, fullPath)) key.DeleteSubKey(name);
  } else {
    key.DeleteValue(name);
  }
  return TRUE;
}

bool IsRegKeyEmpty(HKEY root, CString path) {
  CRegistryKey key;
  if (!key.Open(root, path)) return false;

  // ERROR_MORE_DATA means an item is there that does not fit the buffers.
  char name[255];
  LONG result = ::RegEnumKeyA(key.Handle(), 0, name, sizeof name);
  if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) return false;

  BYTE data[1024];
  DWORD nameLength = sizeof name;
  DWORD dataLength = sizeof data;
  DWORD type = 0;
  result = ::RegEnumValueA(key.Handle(), 0, name, &nameLength, nullptr, &type, data, &dataLength);
  return result != ERROR_SUCCESS && result != ERROR_MORE_DATA;
}

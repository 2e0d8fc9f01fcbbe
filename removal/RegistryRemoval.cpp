#include "removal/RegistryRemoval.h"

#include "recordfile/RecordText.h"
#include "removal/RegistryKey.h"

namespace {

bool KeyStillThere(HKEY root, const CString& path) {
  UniqueRegKey key;
  return ::RegOpenKeyExA(root, path, 0, KEY_READ, key.Put()) != ERROR_FILE_NOT_FOUND;
}

CString SubKeyPath(const CString& path, const CString& name) {
  CString fullPath;
  fullPath.Format("%s\\%s", static_cast<LPCSTR>(path), static_cast<LPCSTR>(name));
  return fullPath;
}

}  // namespace

HKEY RootKeyFromName(CString name) {
  if (name == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  if (name == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (name == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  return nullptr;
}

BOOL SplitRegItemEntry(CString entry, CString& type, CString& root, CString& path, CString& name) {
  return SplitFirst(entry, type, ",") && SplitFirst(entry, root, ",") && SplitFirst(entry, path, ",") &&
         SplitFirst(entry, name, ",");
}

RegRemovalStep DecideRegEntryRemoval(const CString& type, HKEY root, const CString& path, const CString& name) {
  if (type.CompareNoCase("Key") != 0) return RegRemovalStep::DeleteValue;
  return IsRegKeyEmpty(root, SubKeyPath(path, name)) ? RegRemovalStep::DeleteKey : RegRemovalStep::KeepKey;
}

BOOL RemoveRegItem(CString entry, BOOL* pFailed) {
  if (pFailed) *pFailed = FALSE;
  CString type, root, path, name;
  if (!SplitRegItemEntry(entry, type, root, path, name)) return FALSE;
  return RemoveRegEntry(type, root, path, name, pFailed);
}

BOOL RemoveRegEntry(CString type, CString root, CString path, CString name, BOOL* pFailed) {
  if (pFailed) *pFailed = FALSE;
  HKEY rootKey = RootKeyFromName(root);
  CRegistryKey key;
  if (!key.Open(rootKey, path)) return FALSE;
  BOOL failed = FALSE;
  switch (DecideRegEntryRemoval(type, rootKey, path, name)) {
    case RegRemovalStep::DeleteKey:
      if (!key.DeleteSubKey(name)) failed = KeyStillThere(rootKey, SubKeyPath(path, name));
      break;
    case RegRemovalStep::DeleteValue:
      if (!key.DeleteValue(name))
        failed = ::RegQueryValueExA(key.Handle(), name, nullptr, nullptr, nullptr, nullptr) != ERROR_FILE_NOT_FOUND;
      break;
    case RegRemovalStep::KeepKey:
      break;
  }
  if (pFailed) *pFailed = failed;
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

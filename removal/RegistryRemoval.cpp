#include "removal/RegistryRemoval.h"

HKEY RootKeyFromName(CString name) {
  if (name == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  if (name == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (name == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  return nullptr;
}

bool IsKeyItemType(const CString& type) { return type.CompareNoCase("Key") == 0; }

CString KeyItemPath(const CString& path, const CString& name) { return path + "\\" + name; }

RemovalResult RemoveRegEntry(CString type, CString root, CString path, CString name, CRemovalSystem& system) {
  HKEY rootKey = RootKeyFromName(root);
  if (!rootKey) return RemovalResult::Of(Outcome::PassedOver);
  const bool isKey = IsKeyItemType(type);
  // A key item without a Name would name its parent key, which the
  // installation did not make.
  if (isKey && name.IsEmpty()) return RemovalResult::Of(Outcome::PassedOver, ERROR_INVALID_DATA);
  const CString subKey = isKey ? KeyItemPath(path, name) : CString();
  LONG opened = system.OpenKeyForWrite(rootKey, path);
  if (opened == kErrorUserNotSignedIn) return RemovalResult::Of(Outcome::NotSignedIn);
  if (opened != ERROR_SUCCESS) {
    // Nothing can be deleted. That is a failure when the item is there and
    // the rules would have removed it: a value, or a key that holds nothing.
    bool stillThere = isKey ? system.KeyExists(rootKey, subKey) && system.IsKeyEmpty(rootKey, subKey, false)
                            : system.ValueExists(rootKey, path, name) != FALSE;
    if (stillThere) return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(opened));
    if (isKey && system.KeyExists(rootKey, subKey)) return RemovalResult::Of(Outcome::NotEmpty);
    return RemovalResult::Of(Outcome::NotThere);
  }
  if (isKey) {
    if (!system.KeyExists(rootKey, subKey)) return RemovalResult::Of(Outcome::NotThere);
    if (!system.IsKeyEmpty(rootKey, subKey, true)) {
      LONG subOpened = system.OpenKeyForWrite(rootKey, subKey);
      // A key that holds nothing but does not open for writing was due to
      // go: it stays as a failure, not by rule.
      if (subOpened != ERROR_SUCCESS && system.IsKeyEmpty(rootKey, subKey, false))
        return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(subOpened));
      return RemovalResult::Of(Outcome::NotEmpty);
    }
    LONG error = system.RemoveKey(rootKey, path, name);
    if (error == ERROR_SUCCESS || !system.KeyExists(rootKey, subKey)) return RemovalResult::Of(Outcome::Removed);
    return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(error));
  }
  LONG error = system.RemoveValue(rootKey, path, name);
  if (error == ERROR_SUCCESS) return RemovalResult::Of(Outcome::Removed);
  if (!system.ValueExists(rootKey, path, name)) return RemovalResult::Of(Outcome::NotThere);
  return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(error));
}

bool IsRegKeyEmpty(HKEY root, CString path, CRemovalSystem& system) { return system.IsKeyEmpty(root, path, true) != FALSE; }

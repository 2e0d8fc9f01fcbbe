#include "removal/RegistryRemoval.h"

#include "recordfile/RecordText.h"

namespace {

CString SubKeyPath(const CString& path, const CString& name) {
  CString fullPath;
  fullPath.Format("%s\\%s", static_cast<LPCSTR>(path), static_cast<LPCSTR>(name));
  return fullPath;
}

bool IsFailure(RegRemovalOutcome outcome) { return outcome == RegRemovalOutcome::Failed; }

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

bool IsKeyItemType(const CString& type) { return type.CompareNoCase("Key") == 0; }

BOOL RemoveRegItem(CString entry, BOOL* pFailed, CRemovalSystem& system) {
  if (pFailed) *pFailed = FALSE;
  CString type, root, path, name;
  if (!SplitRegItemEntry(entry, type, root, path, name)) return FALSE;
  return RemoveRegEntry(type, root, path, name, pFailed, system);
}

BOOL RemoveRegEntry(CString type, CString root, CString path, CString name, BOOL* pFailed, CRemovalSystem& system,
                    RegRemovalOutcome* pOutcome) {
  HKEY rootKey = RootKeyFromName(root);
  const bool isKey = IsKeyItemType(type);
  RegRemovalOutcome outcome;
  BOOL opened = system.KeyOpens(rootKey, path);
  if (!opened) {
    // Nothing can be deleted. That is a failure when the item is there and
    // the rules would have removed it: a value, or a key that holds nothing.
    bool stillThere = isKey ? system.KeyExists(rootKey, SubKeyPath(path, name)) &&
                                  system.IsKeyEmpty(rootKey, SubKeyPath(path, name), false)
                            : system.ValueExists(rootKey, path, name) != FALSE;
    outcome = stillThere ? RegRemovalOutcome::Failed : RegRemovalOutcome::KeyDoesNotOpen;
  } else if (isKey) {
    CString subKey = SubKeyPath(path, name);
    if (!system.IsKeyEmpty(rootKey, subKey, true)) {
      outcome = system.KeyExists(rootKey, subKey) ? RegRemovalOutcome::KeyKept : RegRemovalOutcome::KeyNotThere;
    } else if (system.EraseKey(rootKey, path, name)) {
      outcome = RegRemovalOutcome::KeyDeleted;
    } else {
      outcome = system.KeyExists(rootKey, subKey) ? RegRemovalOutcome::Failed : RegRemovalOutcome::KeyDeleted;
    }
  } else if (system.EraseValue(rootKey, path, name)) {
    outcome = RegRemovalOutcome::ValueDeleted;
  } else {
    outcome = system.ValueExists(rootKey, path, name) ? RegRemovalOutcome::Failed : RegRemovalOutcome::ValueNotThere;
  }
  if (pFailed) *pFailed = IsFailure(outcome);
  if (pOutcome) *pOutcome = outcome;
  return opened;
}

bool IsRegKeyEmpty(HKEY root, CString path) { return Win32RemovalSystem().IsKeyEmpty(root, path, true) != FALSE; }

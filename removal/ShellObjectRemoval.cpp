#include "removal/ShellObjectRemoval.h"

#include <shlobj.h>

#include <vector>

#include "platform/Mbcs.h"
#include "recordfile/RecordText.h"
#include "removal/FileRemoval.h"

BOOL SplitShellObjEntry(CString entry, CString& type, CString& path) {
  return SplitFirst(entry, type, ",") && SplitFirst(entry, path, ",");
}

ShellObjectKind ShellObjectKindOf(const CString& type) {
  if (type.CompareNoCase("Group") == 0) return ShellObjectKind::Group;
  if (type.CompareNoCase("Shortcut") == 0) return ShellObjectKind::Shortcut;
  return ShellObjectKind::Other;
}

BOOL RemoveShellObject(CString entry, BOOL notify, BOOL* pFailed, CRemovalSystem& system) {
  if (pFailed) *pFailed = FALSE;
  CString type, path;
  if (!SplitShellObjEntry(entry, type, path)) return FALSE;
  return RemoveShellObjectOfType(type, path, notify, pFailed, system);
}

BOOL RemoveShellObjectOfType(CString type, CString path, BOOL notify, BOOL* pFailed, CRemovalSystem& system,
                             ShellRemovalOutcome* pOutcome) {
  if (pFailed) *pFailed = FALSE;
  ShellRemovalOutcome outcome = ShellRemovalOutcome::OtherType;
  switch (ShellObjectKindOf(type)) {
    case ShellObjectKind::Group: {
      DWORD attributes = system.Attributes(path);
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        outcome = ShellRemovalOutcome::NotThere;
      } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        outcome = ShellRemovalOutcome::GroupIsLink;
      } else {
        RemoveGroupFolder(path, system);
        outcome = system.Attributes(path) == INVALID_FILE_ATTRIBUTES ? ShellRemovalOutcome::GroupRemoved
                                                                     : ShellRemovalOutcome::GroupKept;
      }
      break;
    }
    case ShellObjectKind::Shortcut:
      if (DeleteShortcut(path, system)) {
        outcome = ShellRemovalOutcome::ShortcutDeleted;
      } else {
        outcome = system.Attributes(path) != INVALID_FILE_ATTRIBUTES ? ShellRemovalOutcome::Failed
                                                                     : ShellRemovalOutcome::NotThere;
      }
      break;
    case ShellObjectKind::Other:
      if (pOutcome) *pOutcome = outcome;
      return FALSE;
  }
  if (pFailed) *pFailed = outcome == ShellRemovalOutcome::Failed;
  if (pOutcome) *pOutcome = outcome;
  if (notify) {
    std::vector<char> writable(static_cast<LPCSTR>(path), static_cast<LPCSTR>(path) + path.GetLength() + 1);
    NotifyShellRemoved(SHCNE_DELETE | SHCNE_RMDIR, writable.data(), system);
  }
  return TRUE;
}

BOOL DeleteShortcut(CString path, CRemovalSystem& system) { return system.EraseFile(path); }

BOOL RemoveGroupFolder(CString path, CRemovalSystem& system) {
  // Removing a link would, on some systems, remove the folder it leads to.
  if (!IsPlainFolder(system.Attributes(path))) return TRUE;
  // Removing the folder also refuses one that holds anything, so a file
  // that appears while the group is removed is never deleted with it.
  if (IsDirEmpty(path, system)) system.EraseFolder(path);
  return TRUE;
}

void NotifyShellRemoved(LONG events, LPSTR path, CRemovalSystem& system) {
  const UINT flags = SHCNF_PATHA | SHCNF_FLUSH;
  system.NotifyShell(events, flags, path);
  int last = mbcs::ReverseFind(path, static_cast<size_t>(::lstrlenA(path)), '\\');
  if (last < 0) return;
  path[last] = '\0';
  system.NotifyShell(static_cast<LONG>(SHCNE_UPDATEDIR | SHCNE_INTERRUPT), flags, path);
}

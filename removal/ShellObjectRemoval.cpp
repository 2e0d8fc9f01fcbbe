#include "removal/ShellObjectRemoval.h"

#include <shlobj.h>

#include <vector>

#include "platform/Mbcs.h"
#include "recordfile/RecordText.h"

namespace {

ShellNotifyFunction g_notify = ::SHChangeNotify;

}  // namespace

ShellNotifyFunction SetShellNotifier(ShellNotifyFunction notifier) {
  ShellNotifyFunction previous = g_notify;
  g_notify = notifier ? notifier : ::SHChangeNotify;
  return previous;
}

BOOL SplitShellObjEntry(CString entry, CString& type, CString& path) {
  return SplitFirst(entry, type, ",") && SplitFirst(entry, path, ",");
}

ShellObjectKind ShellObjectKindOf(const CString& type) {
  if (type.CompareNoCase("Group") == 0) return ShellObjectKind::Group;
  if (type.CompareNoCase("Shortcut") == 0) return ShellObjectKind::Shortcut;
  return ShellObjectKind::Other;
}

BOOL RemoveShellObject(CString entry, BOOL notify, BOOL* pFailed) {
  if (pFailed) *pFailed = FALSE;
  CString type, path;
  if (!SplitShellObjEntry(entry, type, path)) return FALSE;
  return RemoveShellObjectOfType(type, path, notify, pFailed);
}

BOOL RemoveShellObjectOfType(CString type, CString path, BOOL notify, BOOL* pFailed) {
  if (pFailed) *pFailed = FALSE;
  switch (ShellObjectKindOf(type)) {
    case ShellObjectKind::Group:
      RemoveGroupFolder(path);
      break;
    case ShellObjectKind::Shortcut:
      if (!DeleteShortcut(path) && pFailed) *pFailed = ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
      break;
    case ShellObjectKind::Other:
      return FALSE;
  }
  if (notify) {
    std::vector<char> writable(static_cast<LPCSTR>(path), static_cast<LPCSTR>(path) + path.GetLength() + 1);
    NotifyShellRemoved(SHCNE_DELETE | SHCNE_RMDIR, writable.data());
  }
  return TRUE;
}

BOOL DeleteShortcut(CString path) { return ::DeleteFileA(path) != FALSE; }

BOOL RemoveGroupFolder(CString path) {
  // RemoveDirectoryA refuses a folder that holds anything, so a file that
  // appears while the group is removed is never deleted with it.
  ::RemoveDirectoryA(path);
  return TRUE;
}

void NotifyShellRemoved(LONG events, LPSTR path) {
  const UINT flags = SHCNF_PATHA | SHCNF_FLUSH;
  g_notify(events, flags, path, nullptr);
  int last = mbcs::ReverseFind(path, static_cast<size_t>(::lstrlenA(path)), '\\');
  if (last < 0) return;
  path[last] = '\0';
  g_notify(static_cast<LONG>(SHCNE_UPDATEDIR | SHCNE_INTERRUPT), flags, path, nullptr);
}

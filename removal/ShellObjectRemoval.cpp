/*
 * Takes away program groups and shortcuts and tells the shell about it. RemoveShellObjectOfType
 * picks the way by the type's text, calls DeleteShortcut or RemoveGroupFolder, and hands their
 * result on unchanged after the optional notification. The disk and the shell are reached through
 * the CRemovalSystem passed in, and nothing is kept between calls. An object that is already gone
 * reads as NotThere, not as Failed.
 */
#include "removal/ShellObjectRemoval.h"

#include <shlobj.h>

#include <vector>

#include "platform/Mbcs.h"
#include "removal/FileRemoval.h"

ShellObjectKind ShellObjectKindOf(const CString& type) {
  if (type.CompareNoCase("Group") == 0) return ShellObjectKind::Group;
  if (type.CompareNoCase("Shortcut") == 0) return ShellObjectKind::Shortcut;
  return ShellObjectKind::Other;
}

RemovalResult RemoveShellObjectOfType(const CString& type, const CString& path, const CString& recorded, BOOL notify,
                                      CRemovalSystem& system) {
  RemovalResult result;
  switch (ShellObjectKindOf(type)) {
    case ShellObjectKind::Group:
      result = RemoveGroupFolder(path, system);
      break;
    case ShellObjectKind::Shortcut:
      result = DeleteShortcut(path, system);
      break;
    case ShellObjectKind::Other:
      return RemovalResult::Of(Outcome::PassedOver);
  }
  if (notify) {
    // NotifyShellRemoved cuts its path in place, so it gets a copy; the + 1 takes the terminating
    // NUL along. An unrecognised type has returned above and sends nothing.
    std::vector<char> writable(static_cast<LPCSTR>(recorded), static_cast<LPCSTR>(recorded) + recorded.GetLength() + 1);
    NotifyShellRemoved(SHCNE_DELETE | SHCNE_RMDIR, writable.data(), system);
  }
  return result;
}

RemovalResult DeleteShortcut(CString path, CRemovalSystem& system) {
  DWORD error = system.RemoveFile(path);
  if (error == ERROR_SUCCESS) return RemovalResult::Of(Outcome::Removed);
  // The code in error was taken before MayBeThere asks again, so a Failed result carries the
  // deletion's own code.
  if (SaysNotThere(error) || !MayBeThere(system, path)) return RemovalResult::Of(Outcome::NotThere);
  return RemovalResult::Of(Outcome::Failed, error);
}

RemovalResult RemoveGroupFolder(CString path, CRemovalSystem& system) {
  DWORD attributes = 0;
  DWORD looked = system.Attributes(path, attributes);
  if (SaysNotThere(looked)) return RemovalResult::Of(Outcome::NotThere);
  if (looked != ERROR_SUCCESS) return RemovalResult::Of(Outcome::Failed, looked);
  // Removing a link would, on some systems, remove the folder it leads to.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemovalResult::Of(Outcome::IsLink);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return RemovalResult::Of(Outcome::PassedOver);
  if (!IsDirEmpty(path, system)) return RemovalResult::Of(Outcome::NotEmpty);
  // Removing the folder also refuses one that holds anything, so a file
  // that appears while the group is removed is never deleted with it.
  DWORD error = system.RemoveFolder(path);
  if (error == ERROR_SUCCESS) return RemovalResult::Of(Outcome::Removed);
  if (SaysNotThere(error) || !MayBeThere(system, path)) return RemovalResult::Of(Outcome::NotThere);
  return RemovalResult::Of(Outcome::Failed, error);
}

void NotifyShellRemoved(LONG events, LPSTR path, CRemovalSystem& system) {
  const UINT flags = SHCNF_PATHA | SHCNF_FLUSH;
  system.NotifyShell(events, flags, path);
  // With "C:\Menu\Tools" the last backslash is at 7 and the second notification names "C:\Menu";
  // with "C:\Menu\Tools\" it is at 13 and the folder itself is named. The first notification has
  // to go out before the cut, as both use one buffer.
  int last = mbcs::ReverseFind(path, static_cast<size_t>(::lstrlenA(path)), '\\');
  if (last < 0) return;
  path[last] = '\0';
  system.NotifyShell(static_cast<LONG>(SHCNE_UPDATEDIR | SHCNE_INTERRUPT), flags, path);
}

#include "removal/FileRemoval.h"

#include "platform/CFileFind.h"

namespace {

// A read-only, hidden or system file may refuse the first attempt.
void DeleteFileWithRetry(const CString& path) {
  if (!::DeleteFileA(path)) {
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path);
  }
}

}  // namespace

void CutOneTrailingBackslash(CString& dir) {
  int length = dir.GetLength();
  if (length > 0 && dir[length - 1] == '\\') dir = dir.Left(length - 1);
}

void DeleteDirTree(CString dir) {
  if (dir.IsEmpty()) return;
  CutOneTrailingBackslash(dir);

  CString pattern;
  pattern.Format("%s\\*.*", static_cast<LPCSTR>(dir));
  CFileFind find;
  BOOL more = find.FindFile(pattern);
  while (more) {
    more = find.FindNextFile();
    if (find.IsDots()) continue;
    CString path;
    path.Format("%s\\%s", static_cast<LPCSTR>(dir), static_cast<LPCSTR>(find.GetFileName()));
    if (find.IsDirectory()) {
      if (find.IsReparsePoint()) {
        // A junction or directory symbolic link: its target lies outside
        // the tree and is not ours to delete. Remove only the link.
        ::RemoveDirectoryA(path);
      } else {
        DeleteDirTree(path);
      }
    } else {
      DeleteFileWithRetry(path);
    }
  }
  find.Close();
  ::RemoveDirectoryA(dir);
}

bool IsDirEmpty(CString dir) {
  if (dir.IsEmpty()) return false;
  CutOneTrailingBackslash(dir);

  CString pattern;
  pattern.Format("%s\\*.*", static_cast<LPCSTR>(dir));
  CFileFind find;
  BOOL more = find.FindFile(pattern);
  while (more) {
    more = find.FindNextFile();
    if (!find.IsDots()) {
      find.Close();
      return false;
    }
  }
  find.Close();
  return true;
}

BOOL FileExists(CString nameOrPattern) {
  CFileFind find;
  BOOL more = find.FindFile(nameOrPattern);
  while (more) {
    more = find.FindNextFile();
    if (!find.IsDots() && !find.IsDirectory()) return TRUE;
  }
  return FALSE;
}

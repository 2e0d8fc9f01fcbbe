#include "removal/FileRemoval.h"

#include <algorithm>

#include "platform/CFileFind.h"
#include "platform/MessagePump.h"
#include "removal/FolderGuards.h"

namespace {

// The pauses between the tries of a file held open grow by this much: 100,
// 200, 300, 400 ms fill the whole wait of a run in four tries.
constexpr DWORD kFirstPauseMs = 100;

// Another program has the file open without sharing it for deletion.
bool IsHeldOpen(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

CString ChildPath(const CString& dir, const CString& name) {
  CString path;
  path.Format("%s\\%s", static_cast<LPCSTR>(dir), static_cast<LPCSTR>(name));
  return path;
}

}  // namespace

RemovalResult DeleteFileWithRetry(const CString& path, CRemovalSystem& system) {
  DWORD error = system.RemoveFile(path);
  if (error == ERROR_SUCCESS) return RemovalResult::Of(Outcome::Removed);
  if (SaysNotThere(error)) return RemovalResult::Of(Outcome::NotThere);
  DWORD attributes = 0;
  DWORD looked = system.Attributes(path, attributes);
  if (SaysNotThere(looked)) return RemovalResult::Of(Outcome::NotThere);
  // Out of the system's reach: no attribute stands in the way, and the
  // deletion's reason is the one to tell.
  if (looked != ERROR_SUCCESS) return RemovalResult::Of(Outcome::Failed, error);
  // A folder where a file was recorded: its attributes are the system's
  // (a System folder such as Fonts would lose what makes it one), and no
  // reset makes it a file.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemovalResult::Of(Outcome::Failed, ERROR_DIRECTORY_NOT_SUPPORTED);
  system.ResetAttributes(path);
  error = system.RemoveFile(path);
  if (error == ERROR_SUCCESS) return RemovalResult::Of(Outcome::RemovedAfterReset);
  if (SaysNotThere(error) || !MayBeThere(system, path)) return RemovalResult::Of(Outcome::NotThere);
  return RemovalResult::Of(Outcome::Failed, error);
}

bool IsInUse(DWORD error, const CString& path, CRemovalSystem& system) {
  if (IsHeldOpen(error)) return true;
  // A running program's file refuses deletion with access denied, as a
  // file without rights does.
  return error == ERROR_ACCESS_DENIED && system.IsRunningImage(path);
}

bool CInUseWait::WaitBeforeNextTry(int tries) {
  if (m_leftMs == 0) return false;
  const DWORD pause = std::min<DWORD>(m_leftMs, kFirstPauseMs * static_cast<DWORD>(tries));
  WaitPumpingMessages(nullptr, pause);
  m_leftMs -= pause;
  return true;
}

RemovalResult DeleteFileOrSchedule(const CString& path, CRemovalSystem& system, CInUseWait* wait) {
  RemovalResult result = DeleteFileWithRetry(path, system);
  for (int tries = 1; wait && result.IsFailure() && IsHeldOpen(result.error) && wait->WaitBeforeNextTry(tries);
       ++tries)
    result = DeleteFileWithRetry(path, system);
  if (!result.IsFailure() || !IsInUse(result.error, path, system)) return result;
  if (system.ScheduleRemoval(path) != ERROR_SUCCESS) return result;
  return RemovalResult::Of(Outcome::AtRestart, result.error);
}

bool HoldsOnlyScheduled(const CString& folder, CRemovalSystem& system) {
  bool any = false;
  bool all = true;
  system.ListFolder(folder, [&](const CString& name, DWORD) {
    any = true;
    all = system.IsScheduled(ChildPath(folder, name)) != FALSE;
    return all;
  });
  return any && all;
}

RemovalResult RemoveCreatedFolder(const CString& path, CRemovalSystem& system) {
  // A folder that cannot be listed (missing, or out of reach) counts as
  // empty; the removal then tells what the system says of it.
  if (!IsDirEmpty(path, system)) {
    // Windows carries out the deletions in order: the folder's contents
    // first, then the folder, which is empty by then.
    if (HoldsOnlyScheduled(path, system) && system.ScheduleRemoval(path) == ERROR_SUCCESS)
      return RemovalResult::Of(Outcome::AtRestart);
    return RemovalResult::Of(Outcome::NotEmpty);
  }
  DWORD error = system.RemoveFolder(path);
  if (error == ERROR_SUCCESS) return RemovalResult::Of(Outcome::Removed);
  if (SaysNotThere(error) || !MayBeThere(system, path)) return RemovalResult::Of(Outcome::NotThere);
  return RemovalResult::Of(Outcome::Failed, error);
}

void DeleteDirTree(CString dir, CRemovalSystem& system) {
  if (dir.IsEmpty()) return;
  CutOneTrailingBackslash(dir);
  system.ListFolder(dir, [&](const CString& name, DWORD attributes) {
    CString path = ChildPath(dir, name);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileWithRetry(path, system);
    } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // A junction or directory symbolic link: its target lies outside the
      // tree and is not ours to delete. Remove only the link.
      system.RemoveFolder(path);
    } else {
      DeleteDirTree(path, system);
    }
    return true;
  });
  system.RemoveFolder(dir);
}

bool IsDirEmpty(CString dir, CRemovalSystem& system) {
  if (dir.IsEmpty()) return false;
  CutOneTrailingBackslash(dir);
  bool empty = true;
  system.ListFolder(dir, [&](const CString&, DWORD) {
    empty = false;
    return false;
  });
  return empty;
}

namespace {

enum class SweepResult { Gone, AtRestart, Kept };

SweepResult SweepFolder(const CString& folder, CRemovalSystem& system, CFolderSweepListener* listener) {
  bool keep = false;
  bool pending = false;
  // The walk goes on after something is kept, so that every empty branch
  // goes even where a sibling keeps the parent.
  system.ListFolder(folder, [&](const CString& name, DWORD attributes) {
    CString child = ChildPath(folder, name);
    if (IsPlainFolder(attributes)) {
      SweepResult result = SweepFolder(child, system, listener);
      keep |= result == SweepResult::Kept;
      pending |= result == SweepResult::AtRestart;
    } else if (system.IsScheduled(child)) {
      pending = true;
    } else {
      keep = true;
      if (listener) listener->OnEntryKept(child);
    }
    return true;
  });
  if (keep) return SweepResult::Kept;
  if (pending) {
    // It holds nothing but what goes at the next restart: it goes after.
    if (system.IsScheduled(folder) || system.ScheduleRemoval(folder) == ERROR_SUCCESS) {
      if (listener) listener->OnFolderScheduled(folder);
      return SweepResult::AtRestart;
    }
    return SweepResult::Kept;
  }
  if (system.RemoveFolder(folder) != ERROR_SUCCESS) {
    // Missing, in use or out of reach: a folder that may be there stays,
    // and so do those above.
    DWORD attributes = FILE_ATTRIBUTE_DIRECTORY;
    if (listener && !SaysNotThere(system.Attributes(folder, attributes))) listener->OnEntryKept(folder);
    return SweepResult::Kept;
  }
  if (listener) listener->OnFolderRemoved(folder);
  return SweepResult::Gone;
}

}  // namespace

BOOL RemoveEmptyFolders(CString folder, CRemovalSystem& system, CFolderSweepListener* listener) {
  if (folder.IsEmpty()) return TRUE;
  CutOneTrailingBackslash(folder);
  return SweepFolder(folder, system, listener) == SweepResult::Gone;
}

BOOL SweepEmptyFolders(const CCheckedPath& folder, CRemovalSystem& system, CFolderSweepListener* listener) {
  if (CheckSweptFolder(folder, system.SystemFolders()) != PathVerdict::Usable) return FALSE;
  const CString& path = folder.Path();
  DWORD attributes = 0;
  // A folder the system cannot look at is tried as a plain one: what it
  // holds, or the system, keeps it.
  if (system.Attributes(path, attributes) != ERROR_SUCCESS || IsPlainFolder(attributes)) {
    return RemoveEmptyFolders(path, system, listener);
  }
  // A link (or a file) in the folder's place: what lies behind it belongs
  // elsewhere.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && IsDirEmpty(path, system) &&
      system.RemoveFolder(path) == ERROR_SUCCESS) {
    if (listener) listener->OnFolderRemoved(path);
    return TRUE;
  }
  if (listener) listener->OnEntryKept(path);
  return FALSE;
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

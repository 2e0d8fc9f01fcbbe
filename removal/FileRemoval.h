// File-system operations on which the removal of files and folders rests.
// Paths are absolute, with "\\" as separator; one trailing backslash is
// ignored. Each acts on the system it is given: the machine, or the
// preview's model. An item is NotThere only where the system says so
// (SaysNotThere in RemovalSystem.h); a path it cannot reach for any other
// reason stays, Failed with that reason.
#pragma once

#include "platform/CString.h"
#include "platform/PathParts.h"
#include "removal/CheckedPath.h"
#include "removal/ItemOutcome.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalSystem.h"

// The system's error for an operation a folder does not support; older
// headers lack it.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

// Deletes a file; when the first attempt fails (a read-only, hidden or
// system file), resets its attributes and tries once more. Removed,
// RemovedAfterReset, NotThere, or Failed with the second attempt's error
// (the first one's where the system cannot look at the file at all).
// A folder in the file's place stays as it is, attributes and all: Failed
// with ERROR_DIRECTORY_NOT_SUPPORTED.
RemovalResult DeleteFileWithRetry(const CString& path, CRemovalSystem& system);

// How long a run waits, all its files together, for a file that another
// program holds open to be let go before it schedules the file for the next
// restart. A virus scanner or a search indexer that has just seen a file
// holds it for a fraction of a second; a program that keeps a file open
// does not let go in that time, and a run with many such files is held no
// longer than this in all.
constexpr DWORD kInUseWaitMs = 1000;

// The time left of a run's wait for files held open. One object per run.
class CInUseWait {
 public:
  explicit CInUseWait(DWORD budgetMs = kInUseWaitMs) : m_leftMs(budgetMs) {}
  // Waits before try number tries + 1 of a file, a little longer each time
  // (a few tries fill the whole budget), handling the thread's messages
  // meanwhile; false, without waiting, once the time is spent.
  bool WaitBeforeNextTry(int tries);
  DWORD LeftMs() const { return m_leftMs; }

 private:
  DWORD m_leftMs;
};

// DeleteFileWithRetry, and where the file stays because it is in use (held
// open by another program, or the file of a program that is running), its
// deletion at the next restart instead: AtRestart with the error that kept
// it, or Failed when the system refuses to schedule it. With wait, a file
// held open (a sharing or lock violation) is tried again while the run's
// wait lasts before it is scheduled; a running program's own file is not.
RemovalResult DeleteFileOrSchedule(const CString& path, CRemovalSystem& system, CInUseWait* wait = nullptr);

// The error of a deletion that failed because the file is in use now.
bool IsInUse(DWORD error, const CString& path, CRemovalSystem& system);

// folder holds something, and nothing but files and folders scheduled for
// deletion at the next restart.
bool HoldsOnlyScheduled(const CString& folder, CRemovalSystem& system);

// Removes a folder the installation created, only when it is empty:
// Removed, NotEmpty (it stays by rule), NotThere, or Failed. A folder that
// holds nothing but what goes at the next restart is scheduled to go after
// it: AtRestart.
RemovalResult RemoveCreatedFolder(const CString& path, CRemovalSystem& system);

// Deletes dir with everything below it, depth first, as far as it can: a
// file that cannot be deleted (even after its attributes are reset) stays,
// and so does every folder above it. A junction or directory link inside
// the tree is removed as a link and never followed. Does nothing for an
// empty path.
void DeleteDirTree(CString dir, CRemovalSystem& system);

// True when dir holds nothing but "." and "..", or cannot be listed (a
// missing directory counts as empty). False for an empty path.
bool IsDirEmpty(CString dir, CRemovalSystem& system);

// Told what a removal of empty folders does, for whoever explains it.
class CFolderSweepListener {
 public:
  virtual ~CFolderSweepListener() = default;
  virtual void OnFolderRemoved(const CString& folder) = 0;
  // A file, a link, or a folder that could not be removed: it stays, and
  // so does every folder above it.
  virtual void OnEntryKept(const CString& path) = 0;
  // A folder that holds nothing but what goes at the next restart, scheduled
  // to go after it.
  virtual void OnFolderScheduled(const CString& folder) = 0;
};

// What a sweep does, told as outcomes counted in section: a SweptFolder
// Removed, or AtRestart where it is scheduled; a StayingEntry Kept.
class CSweepOutcomes : public CFolderSweepListener {
 public:
  CSweepOutcomes(ItemSection section, COutcomeListener& listener) : m_section(section), m_listener(listener) {}
  void OnFolderRemoved(const CString& folder) override { Tell(ItemKind::SweptFolder, folder, Outcome::Removed); }
  void OnEntryKept(const CString& path) override { Tell(ItemKind::StayingEntry, path, Outcome::Kept); }
  void OnFolderScheduled(const CString& folder) override { Tell(ItemKind::SweptFolder, folder, Outcome::AtRestart); }

 private:
  void Tell(ItemKind kind, const CString& path, Outcome outcome) {
    CItemOutcome told = CItemOutcome::Of(m_section, 0, kind);
    told.path = &path;
    told.result = RemovalResult::Of(outcome);
    m_listener.OnItemDone(told);
  }

  ItemSection m_section;
  COutcomeListener& m_listener;
};

// Removes folder when nothing but empty folders lies beneath it, and every
// empty branch below it in any case. Never deletes a file; a junction or
// directory link inside the tree counts as a file and is not followed. A
// folder that holds nothing but what goes at the next restart is scheduled
// to go after it. TRUE when the folder is gone (or the path is empty).
BOOL RemoveEmptyFolders(CString folder, CRemovalSystem& system,
                        CFolderSweepListener* listener = nullptr);

// RemoveEmptyFolders for a folder that the record names, with the guards a
// path from outside needs: nothing happens unless CheckSweptFolder finds it
// usable (FolderGuards.h: an absolute path to a folder on one of this
// computer's own fixed drives, neither a root nor one of the system's own
// folders or above one). A folder that is itself a junction or link is
// never gone through: it is removed only as an empty folder would be. TRUE
// when the folder is gone.
BOOL SweepEmptyFolders(const CCheckedPath& folder, CRemovalSystem& system,
                       CFolderSweepListener* listener = nullptr);

// TRUE when the name or wildcard pattern matches at least one entry that is
// not a directory. Hidden and system files count.
BOOL FileExists(CString nameOrPattern);

// The system's attributes say: a folder, and not a junction or link.
inline bool IsPlainFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The clean-up stage: the temporary copy of the program finishes what the
// uninstall could not do while it ran from the uninstall folder. It deletes
// the uninstaller's own files there, removes the folder as far as it is
// empty, and then the folders of the installation that only the uninstall
// folder kept: the created folders and the [Comm] DescPath tree, as far as
// they are empty now. Whatever else is in the uninstall folder stays: what
// the rules kept, and whatever the record does not know.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "removal/FileRemoval.h"
#include "removal/CheckedPath.h"
#include "removal/RemovalSystem.h"

// The uninstaller's own files in the uninstall folder: the program, its
// record file and its two pictures.
constexpr int kUninstallerFileCount = 4;
extern const char* const kUninstallerFiles[kUninstallerFileCount];

// file is one of the uninstaller's own files in folder. Named in the record
// with the program's own folder, by any section (a file, a created folder,
// a shortcut or program group), it is left to the clean-up stage: the
// program runs from there and the record is read again after the run.
bool IsUninstallerFile(const CCheckedPath& file, const CCheckedPath& folder);

// TRUE when folder may be cleaned up as an uninstall folder: a path the
// uninstaller acts on (PathRules.h) on one of this computer's own fixed
// drives, not a drive's root, that holds the record file Setup.qxf. An argument that
// is wrong or hostile must not touch a user's data.
BOOL IsUninstallFolder(const CString& folder, CRemovalSystem& system);

// The folder the temporary copy is to clean up after a run from ownFolder
// (the folder of the program and of its record): ownFolder itself, when the
// record's [Comm] UnInstallFolder names that folder, however it spells it.
// Empty when the record names none, or names another folder: a record
// copied from another installation, or a hostile one, must not make the
// copy delete another application's uninstaller and folders.
CString ChooseCleanupFolder(const CString& recordedFolder, const CString& ownFolder);

// The folders that the run and the clean-up at its end may remove, as the
// record names them: the uninstall folder, the created folders, the program
// groups and the DescPath folder (whose tree is swept), each as the guards
// let the run act on it. Whatever the program leaves behind to end its run
// (its own moved file) must lie outside all of them, or it would keep one.
class CUninstallInfo;
std::vector<CString> FoldersTheRunMayRemove(const CUninstallInfo& info, const CString& uninstallFolder);

// Told what the clean-up does, for whoever explains it.
class CCleanupListener : public CFolderSweepListener {
 public:
  // The named folder is a junction or link: only the link is removed.
  virtual void OnUninstallFolderIsLink(const CString& folder) = 0;
  // One of the uninstaller's own files, and what became of it: Removed, or
  // AtRestart when it could not go now (Failed when it cannot even be
  // scheduled).
  virtual void OnUninstallerFile(const CString& path, const RemovalResult& result) = 0;
};

// How long the clean-up waits for the first process to let go of its
// files: the program cannot be deleted while it still runs.
struct CleanupRetry {
  int attempts;
  DWORD intervalMs;
};
constexpr CleanupRetry kWaitForFirstProcess{40, 250};

// Within the program itself, once its own file has moved out of the
// uninstall folder: only a moment for whatever else still holds a file.
constexpr CleanupRetry kBriefRetry{8, 250};

// The whole stage for the uninstall folder named on the command line.
// Does nothing unless IsUninstallFolder holds. Reads the record in the
// folder before anything goes. What cannot be deleted after the retries is
// scheduled for deletion at the next restart, and so are the folders that
// then hold nothing else.
void RemoveUninstallFolder(const CString& folder, CRemovalSystem& system, CCleanupListener* listener,
                           CleanupRetry retry = kWaitForFirstProcess);
// The same within the uninstall itself, with the record as the run read it
// (loaded: the folder's own record, read whole; otherwise it is read here).
void RemoveUninstallFolder(const CString& folder, const CUninstallInfo* loaded, CRemovalSystem& system,
                           CCleanupListener* listener, CleanupRetry retry);

// When the temporary copy cannot be made or started: the uninstaller's own
// files and the uninstall folder are scheduled to go when Windows next
// starts instead, and so are the folders of the installation that hold
// nothing else by then (the created folders and the DescPath tree), after
// them. Does nothing unless IsUninstallFolder holds. TRUE when the uninstall
// folder is scheduled.
BOOL ScheduleUninstallFolder(const CString& folder, CRemovalSystem& system);

// The clean-up at the end of an uninstall, which finishes what the run
// could not do while the program stood in the uninstall folder. Once the
// program has moved its own file out of that folder, it deletes the
// uninstaller's own files there (kUninstallerFiles), removes the folder as
// far as it is empty, and then the folders of the installation that only
// the uninstall folder kept: the created folders and the [Comm] DescPath
// tree, as far as they are empty now. Where the program cannot leave the
// folder, a copy of it does the same once the program has ended, and the
// next restart in any case. Whatever else is in the uninstall folder stays:
// what the rules kept, and whatever the record does not know.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "removal/CheckedPath.h"
#include "removal/FileRemoval.h"
#include "removal/ItemOutcome.h"
#include "removal/RemovalSystem.h"

// TRUE when folder may be cleaned up as an uninstall folder: a path the
// uninstaller acts on (CheckedPath.h) on one of this computer's own fixed
// drives, not a drive's root, that holds the record file Setup.qxf. An
// argument that is wrong or hostile must not touch a user's data.
BOOL IsUninstallFolder(const CString& folder, CRemovalSystem& system);

// The folder to clean up after a run from ownFolder (the folder of the
// program and of its record): ownFolder itself, when the record's [Comm]
// UnInstallFolder names that folder, however it spells it. Empty when the
// record names none, or names another folder: a record copied from another
// installation, or a hostile one, must not make the clean-up delete another
// application's uninstaller and folders.
CString ChooseCleanupFolder(const CString& recordedFolder, const CString& ownFolder);

// The folders that the run and the clean-up at its end may remove, as the
// record names them: the uninstall folder, the created folders, the program
// groups and the DescPath folder (whose tree is swept), each as the guards
// let the run act on it. Whatever the program leaves behind to end its run
// (its own moved file) must lie outside all of them, or it would keep one.
class CUninstallInfo;
std::vector<CString> FoldersTheRunMayRemove(const CUninstallInfo& info, const CString& uninstallFolder,
                                            const CSystemFolders& systemFolders);

// How long the clean-up waits for its files to be let go. The copy waits
// for the first process: the program cannot be deleted while it still runs.
struct CleanupRetry {
  int attempts;
  DWORD intervalMs;
};
constexpr CleanupRetry kWaitForFirstProcess{40, 250};

// Within the program itself, once its own file has moved out of the
// uninstall folder: only a moment for whatever else still holds a file.
constexpr CleanupRetry kBriefRetry{8, 250};

// Reads the record in folder when IsUninstallFolder holds for it; FALSE
// (record untouched) when it does not. The copy learns from it the view its
// installation was written in.
BOOL ReadUninstallFolderRecord(const CString& folder, CRemovalSystem& system, CUninstallInfo& record);

// The whole clean-up of the uninstall folder, as the copy does it for the
// folder named on its command line. Does nothing unless IsUninstallFolder
// holds. Reads the record in the folder before anything goes. What cannot
// be deleted after the retries is scheduled for deletion at the next
// restart, and so are the folders that then hold nothing else. listener,
// when given, hears it as outcomes of the clean-up: each of the
// uninstaller's own files (UninstallerFile: Removed, or AtRestart when it
// could not go now, Failed when it cannot even be scheduled), a folder that
// is a junction or link (UninstallFolder, isLink: only the link goes), and
// what the sweeps remove and leave (SweptFolder, StayingEntry).
void RemoveUninstallFolder(const CString& folder, CRemovalSystem& system, COutcomeListener* listener,
                           CleanupRetry retry = kWaitForFirstProcess);
// The same within the uninstall itself, once the program is out of the
// folder, with the record as the run read it (loaded: the folder's own
// record, read whole; otherwise it is read here).
void RemoveUninstallFolder(const CString& folder, const CUninstallInfo* loaded, CRemovalSystem& system,
                           COutcomeListener* listener, CleanupRetry retry);

// Where the program cannot leave the uninstall folder, whether or not the
// copy can run: the uninstaller's own files and the uninstall folder are
// scheduled to go when Windows next starts, and so are the folders of the
// installation that hold nothing else by then (the created folders and the
// DescPath tree), after them. Does nothing unless IsUninstallFolder holds.
// TRUE when the uninstall folder is scheduled.
BOOL ScheduleUninstallFolder(const CString& folder, CRemovalSystem& system);

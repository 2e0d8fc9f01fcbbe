// An uninstall run, in its order, written once: the record file is loaded,
// five lists are built before anything is removed (RemovalLists.h), the
// phases run through them (components first to last, files first to last,
// created folders, registry items and shell objects last to first), and two
// final steps remove the application's Uninstall entry and the empty
// folders of [Comm] DescPath. Every listed file, folder and registry item,
// every recorded component (a [CopyFile] item whose "RegType" is above 0)
// and every [ShellObj] item, acted on or passed over, and each final step
// take one step of progress.
//
// The run counts nothing itself and makes no words: it tells its observer
// what became of each item, looking at the machine where that takes a look
// (is a kept item there at all, which program holds a file), and whoever
// reports the run counts from that (RunReport.h).
//
// The run acts through a CRemovalSystem: the machine itself, under the
// progress dialog, or a model of it, for the preview.
#pragma once

#include "removal/FileRemoval.h"
#include "removal/RemovalLists.h"
#include "removal/RemovalSystem.h"
#include "run/RunObserver.h"
#include "run/UninstallInfo.h"

class CUninstallRun {
 public:
  // info, system and observer outlive the run. system is made in the view
  // of the installation (CUninstallInfo::View).
  CUninstallRun(CUninstallInfo& info, CRemovalSystem& system, CRunObserver& observer);
  CUninstallRun(const CUninstallRun&) = delete;
  CUninstallRun& operator=(const CUninstallRun&) = delete;

  // The whole run, in its order.
  void Run();

  // Loads the record (once per process) and builds the five lists.
  void BuildLists();
  // Lowers the counts of the shared files: before the phases, and without
  // a step of progress of its own.
  void ReleaseSharedFiles();
  // The phases; each walks its whole list, one step per item.
  void UnregisterComponents();
  void RemoveFiles();
  void RemoveDirectories();
  void RemoveRegItems();
  void RemoveShellObjs();
  // The two final steps.
  void DeleteUninstallKey();
  void RemoveDescFolder();

  // The number of steps of the run: every item of the lists, and the two
  // final steps.
  int GetTotal() const;

 private:
  // A folder that still holds the uninstall folder, which only the
  // clean-up at the end removes.
  bool HoldsUninstallFolder(const CString& folder) const;

  CUninstallInfo& m_info;
  CRemovalSystem& m_system;
  CRunObserver& m_observer;
  // Items of the document, which outlives the run: the lists hold no copies
  // of the paths.
  CRemovalLists m_lists;
  // The run's one wait for files that another program holds for a moment.
  CInUseWait m_inUseWait;
};

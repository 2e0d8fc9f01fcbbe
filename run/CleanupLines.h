// The clean-up at the end, told as lines of the run's report: what it did
// with the uninstaller's own files, the uninstall folder itself, and the
// items the run handed to it, each settled as the machine shows it once the
// clean-up has run, or left to the copy and the next restart, or left in
// place where no clean-up runs.
#pragma once

#include <vector>

#include "removal/ItemOutcome.h"
#include "removal/RemovalSystem.h"
#include "run/RunReport.h"

class CCleanupLines : public COutcomeListener {
 public:
  // handedOver: the items of the run handed to the clean-up; report hears
  // the lines. system and report outlive the object.
  CCleanupLines(CRemovalSystem& system, std::vector<CHandedOver> handedOver, COutcomeListener& report);

  // What the clean-up tells while it runs (RemoveUninstallFolder).
  void OnItemDone(const CItemOutcome& outcome) override;

  // The clean-up ran for folder, the uninstall folder; movedTo is where the
  // running program went to leave it. stranded: the program's file there
  // could be neither scheduled for deletion nor moved back (error, the
  // system's code for the scheduling): it stays, as an item that could not
  // be removed.
  void Ran(const CString& folder, const CString& movedTo, bool stranded = false, DWORD error = ERROR_SUCCESS);
  // It is left to the copy that runs once this program has ended (copied)
  // and to the next restart (scheduled).
  void Deferred(const CString& folder, bool copied, bool scheduled);
  // No clean-up runs (why): the uninstall folder stays, and with it the
  // items that hold it; failed when it was due to run and could not.
  void NotRun(const CString& why, bool failed);

 private:
  // What the machine now shows of an item handed over.
  RemovalResult AsFound(const CHandedOver& item);
  void Settle(const CHandedOver& item, const RemovalResult& result, const CCleanupEnd& end);
  void FolderLine(const CString* folder, const RemovalResult& result, const CCleanupEnd& end);

  CRemovalSystem& m_system;
  std::vector<CHandedOver> m_handedOver;
  COutcomeListener& m_report;
  // What the clean-up left in the folders it swept.
  std::vector<CString> m_staying;
  bool m_bFolderIsLink = false;
};

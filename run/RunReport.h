// What an uninstall did with every recorded item, and why: one line per item
// with the outcome its removal reported, and one summary derived from those
// lines alone. The finish dialog, its list of what stayed, the log and the
// exit code all read that summary and those lines; nothing else counts.
//
// The report observes the run, and then the clean-up at its end, which
// settles the folders handed to it.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "run/CleanupStage.h"
#include "run/OutcomeText.h"
#include "run/StayedItem.h"
#include "run/UninstallRun.h"

// The sections of a report, in its order: the record's four item sections,
// then the steps on the installation as a whole, then the clean-up's.
enum class ReportSection { CopyFile, CreateDir, RegItem, ShellObj, Whole, Cleanup };
// "CopyFile", ..., "Comm" for the whole, "Clean-up".
const char* ReportSectionName(ReportSection section);

// One recorded item, or a step on the installation as a whole.
struct CReportLine {
  ReportSection section = ReportSection::Whole;
  int number = 0;  // the item's number in its section; 0 for the whole and the clean-up
  CString item;    // the item as the user knows it: a path, "value ... of ...", "key ..."
  ItemKind kind = ItemKind::File;
  // What became of the item itself: Kept where the rules keep it.
  RemovalResult result = RemovalResult::Of(Outcome::Kept);
  // A [CopyFile] item's other parts: its unregistration and its count of
  // users in SharedDLLs (PassedOver: none was due).
  RemovalResult registration;
  RemovalResult sharedCount;
  CString what;   // what was done and why, in the words of the rules
  CString plain;  // why it stayed, in everyday words; empty when it went
  // The running program that held the file when it was scheduled for the
  // next restart, by the name its user knows; empty when none is known.
  CString heldBy;
  // A step that is no item of its own (the DescPath sweep): it only says
  // what it does, and counts nowhere.
  bool note = false;

  // Where the item stands: the worst of its parts.
  ItemEnd End() const;
  // The word for the log: "gone", "kept", "not removed", ...
  const char* Status() const;
};

// The run in figures, derived from the lines.
struct CRunSummary {
  // The record was read whole; otherwise nothing was removed.
  bool readWhole = false;
  int recordedItems = 0;  // lines of the record's sections
  int wholeSteps = 0;     // lines on the whole and of the clean-up that count
  int gone = 0;
  int kept = 0;       // by the rules
  int failed = 0;     // due to go, and still there
  int atRestart = 0;  // they go when Windows next starts
  // The uninstall folder is among them.
  bool folderAtRestart = false;
  // Handed to the clean-up at the end, which has not been settled (a run
  // without its clean-up): not known to be gone.
  int handedOver = 0;
  // What the clean-up at the end was asked to do, in words.
  CString cleanup;

  // The exit code of a run that got as far as its record
  // (UninstallResult.h has them all).
  int ExitCode() const;
};

class CRunReport : public CRunObserver {
 public:
  // Before the run: the installation and the system the run acts on, which
  // tells whether a kept item is there at all.
  void Begin(const CUninstallInfo& info, CRemovalSystem& system);
  // A line for every item, gone or not, for a log. Without it an item that
  // is gone is only counted: a large installation's lines would otherwise
  // weigh more than the run itself.
  void KeepEveryLine(bool every) { m_bEveryLine = every; }

  // The lines in the record's order, then the steps on the whole and the
  // clean-up's; those of items that are gone only with KeepEveryLine.
  const std::vector<CReportLine>& Lines() const;
  // The lines of the items still there (kept, failed, at the next restart).
  CStayedList Stayed() const;
  CRunSummary Summary() const;

  // What the clean-up at the end tells while it runs: a line for each of
  // the uninstaller's own files.
  CCleanupListener& CleanupListener() { return m_cleanupListener; }
  // The clean-up at the end ran for folder, the uninstall folder: the
  // folders handed to it are gone, scheduled, or stay, as the machine now
  // shows; so is the uninstall folder itself.
  // movedTo is where the running program went to leave the folder.
  void SettleCleanup(const CString& folder, const CString& movedTo = CString());
  // The clean-up is left to the copy that runs once this program has
  // ended (copied), and to the next restart (scheduled): the folders handed
  // to it go then.
  void DeferCleanup(const CString& folder, bool copied, bool scheduled);
  // No clean-up runs (why says why): the uninstall folder stays, and with it
  // the folders that hold it; failed when it was due to run and could not.
  void NoCleanup(const CString& why, bool failed);

  // The run.
  void OnFileDecided(const CRunItem& entry, const RemovalDecision& decision) override;
  void OnRegItemDecided(const CRunItem& entry, const CRegItemFields& fields, const RemovalDecision& decision,
                        bool listed) override;
  void OnSkipped(RunPhase phase, const CRunItem& entry, PathVerdict why) override;
  void OnComponentDone(const CRunItem& entry, UINT kind, const RemovalResult& result) override;
  void OnFileDone(const CRunItem& entry, const RemovalResult& result) override;
  void OnDirDone(const CRunItem& entry, const RemovalResult& result) override;
  void OnRegItemDone(const CRunItem& entry, const CRegItemFields& fields, const RemovalResult& result) override;
  void OnShellObjDone(const CRunItem& entry, const RemovalResult& result) override;
  void OnUninstallKeyDone(const CString& guid, const RemovalResult& result) override;
  void OnDescFolder(const CString& folder, PathVerdict verdict, const CString& systemFolder) override;
  void OnSharedReleased(const CRunItem& entry, const CSharedCount& shared, const RemovalResult& result) override;
  void OnRunDone() override;

 private:
  class CCleanupLines : public CCleanupListener {
   public:
    explicit CCleanupLines(CRunReport& report) : m_report(report) {}
    void OnUninstallFolderIsLink(const CString& folder) override;
    void OnUninstallerFile(const CString& path, const RemovalResult& result) override;
    void OnFolderRemoved(const CString&) override {}
    void OnEntryKept(const CString& path, DWORD attributes) override;

   private:
    CRunReport& m_report;
  };

  CReportLine& Line(ReportSection section, int number);
  CReportLine& AddWholeLine(ReportSection section, ItemKind kind, const CString& item);
  void Done(CReportLine& line, ItemKind kind, const RemovalResult& result);
  // Without a line for every item, an item whose removal left it gone
  // (all its parts) keeps no line and is counted instead. TRUE when so.
  bool Forget(ReportSection section, int number, const RemovalResult& result);
  // The line's item goes with the clean-up at the end; target is its path.
  void HandOver(CReportLine& line, const CString& target);
  // A line handed to the clean-up, once it ran (or did not, for why).
  void Settle(CReportLine& line, const CString& target, bool cleanupRan, const CString& why);
  // The lines once built: the record's, then the others.
  void Flatten() const;

  const CUninstallInfo* m_pInfo = nullptr;
  CRemovalSystem* m_pSystem = nullptr;
  // By section and item number.
  std::map<std::pair<int, int>, CReportLine> m_items;
  // The lines on the whole and the clean-up's; a deque keeps them in place.
  std::deque<CReportLine> m_whole;
  // A [CopyFile] line's other parts, in words, by item number.
  std::map<int, CString> m_registration;
  std::map<int, CString> m_shared;
  // The lines handed to the clean-up, with the path each one names.
  std::map<CReportLine*, CString> m_targets;
  // The DescPath folder, when it was swept.
  CString m_strDescFolder;
  bool m_bEveryLine = false;
  // Recorded items that are gone and kept no line.
  int m_nForgottenGone = 0;
  CCleanupLines m_cleanupListener{*this};
  // What the clean-up left, for the uninstall folder's line.
  std::vector<CString> m_cleanupKept;
  bool m_bFolderIsLink = false;
  CString m_strCleanup;
  mutable std::vector<CReportLine> m_lines;
  mutable bool m_bFlat = false;
};

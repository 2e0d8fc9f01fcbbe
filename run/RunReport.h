// What an uninstall run did with every recorded item, and why, in the words
// the preview uses: one line per item, for the log of a silent run, and the
// items that stayed, for the finish dialog's list. It observes the run and
// reads the same decisions and outcomes as every other report.
#pragma once

#include <map>
#include <vector>

#include "run/OutcomeText.h"
#include "run/StayedItem.h"
#include "run/UninstallRun.h"

// One recorded item, or a step on the installation as a whole.
struct CReportLine {
  const char* section;  // "CopyFile", "CreateDir", "RegItem", "ShellObj"; "Comm" for the whole
  int number;           // the item's number in its section; 0 for the whole
  CString item;         // the item as the user knows it: a path, "value ... of ...", "key ..."
  CString what;         // what was done and why
  bool stayed;          // the item is still there
  StayKind kind;        // when it stayed: by rule, failed, or at the next restart
  bool note = false;    // a step on the whole that removes no item of its own: it only says what it does
};

class CRunReport : public CRunObserver {
 public:
  // Before the run: the installation and the system the run acts on, which
  // tells whether a kept item is there at all. everyItem keeps a line for
  // every item, for a log; without it only the items that stay are kept, so
  // that a large installation costs nothing for what simply goes.
  void Begin(const CUninstallInfo& info, CRemovalSystem& system, bool everyItem);

  // The lines in the record's order, then the steps on the whole.
  std::vector<CReportLine> Lines() const;
  // The items that stayed, in the same order.
  CStayedList Stayed() const;
  int FailedCount() const;
  int AtRestartCount() const;

  void OnFileDecided(const CRunItem& entry, const RemovalDecision& decision) override;
  void OnRegItemDecided(const CRunItem& entry, const RemovalDecision& decision, bool listed) override;
  void OnSkipped(RunPhase phase, const CRunItem& entry, PathVerdict why) override;
  void OnComponentDone(const CRunItem& entry, UINT kind) override;
  void OnFileDone(const CRunItem& entry, const RemovalResult& result) override;
  void OnDirDone(const CRunItem& entry, const RemovalResult& result) override;
  void OnRegItemDone(const CRunItem& entry, const CString& text, const RemovalResult& result) override;
  void OnShellObjDone(const CRunItem& entry, const RemovalResult& result) override;
  void OnUninstallKeyDone(const CString& guid, const RemovalResult& result) override;
  void OnDescFolder(const CString& folder, PathVerdict verdict, const CString& systemFolder) override;
  void OnSharedReleased(const CRunItem& entry, const CSharedCount& shared, const RemovalResult& result) override;

 private:
  CReportLine& Line(const char* section, int number);
  void Done(CReportLine& line, ItemKind kind, const RemovalResult& result);
  // Forgets the line when only what stays is kept and it went.
  void Settle(const char* section, int number);

  const CUninstallInfo* m_pInfo = nullptr;
  CRemovalSystem* m_pSystem = nullptr;
  bool m_bEveryItem = true;
  // By section order and item number.
  std::map<std::pair<int, int>, CReportLine> m_lines;
  std::vector<CReportLine> m_whole;
  std::map<int, CString> m_unregistered;  // [CopyFile] item -> what its unregistration ran
  std::map<int, CString> m_shared;        // [CopyFile] item -> what became of its count of users
};

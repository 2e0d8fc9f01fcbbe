// What an uninstall did with every recorded item, and why: one line per item
// with the outcome the run told for it, and one summary derived from those
// lines alone. The finish dialog, its list of what stayed, the log and the
// exit code all read that summary and those lines; nothing else counts.
//
// The report only collects: it hears the run, and then the clean-up at its
// end, which settles the items handed to it (CleanupLines.h); it looks at
// no machine and makes no words (LineText.h makes them, where a line is
// shown or written).
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "run/ReportLine.h"
#include "run/RunObserver.h"
#include "run/UninstallInfo.h"

// An item handed to the clean-up at the end, not settled yet: what the
// clean-up's settlement tells again, with what became of it.
struct CHandedOver {
  ItemSection section;
  int number;
  ItemKind kind;
  CString path;
};

class CRunReport : public CRunObserver {
 public:
  // Before the run: the installation, which tells whether its record was
  // read whole.
  void Begin(const CUninstallInfo& info);
  // A line for every item, gone or not, with the decision of every item the
  // rules let go, for a log or a preview. Without it an item that is gone is
  // only counted: a large installation's lines would otherwise weigh more
  // than the run itself.
  void KeepEveryLine(bool every) { m_bEveryLine = every; }

  // The lines in the record's order, then the steps on the whole and the
  // clean-up's; those of items that are gone only with KeepEveryLine.
  const std::vector<CReportLine>& Lines() const;
  CRunSummary Summary() const;
  // The items handed to the clean-up at the end that it has not settled.
  std::vector<CHandedOver> HandedOver() const;

  void OnItemDone(const CItemOutcome& outcome) override;

 private:
  CReportLine& ItemLine(const CItemOutcome& outcome);
  CReportLine& WholeLine(const CItemOutcome& outcome);
  // Without a line for every item, an item whose removal left it gone (all
  // its parts) keeps no line and is counted instead. TRUE when so.
  bool Forget(const CItemOutcome& outcome);
  // The parts of an outcome that every line keeps.
  static void Take(CReportLine& line, const CItemOutcome& outcome);
  // What the clean-up at the end told of an item handed to it.
  void Settle(const CItemOutcome& outcome);

  const CUninstallInfo* m_pInfo = nullptr;
  bool m_bEveryLine = false;
  // By section and item number.
  std::map<std::pair<int, int>, CReportLine> m_items;
  // The lines on the whole and the clean-up's; a deque keeps them in place.
  std::deque<CReportLine> m_whole;
  // Recorded items that are gone and kept no line.
  int m_nForgottenGone = 0;
  mutable std::vector<CReportLine> m_lines;
  mutable bool m_bFlat = false;
};

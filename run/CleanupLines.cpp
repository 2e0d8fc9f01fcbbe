/*
 * Turns the end of an uninstall into report lines, passing them to the run's listener. While the
 * folders are being swept, OnItemDone forwards the lines that are final and keeps back two facts:
 * whether the uninstall folder is a link, and which entries stayed. One of Ran, Deferred or NotRun
 * then settles each item handed over and adds the folder's own line. The sweep has to report
 * before Ran is called, because the folder's line is built from those kept facts.
 */
#include "run/CleanupLines.h"

#include <utility>

CCleanupLines::CCleanupLines(CRemovalSystem& system, std::vector<CHandedOver> handedOver, COutcomeListener& report)
    : m_system(system), m_handedOver(std::move(handedOver)), m_report(report) {}

void CCleanupLines::OnItemDone(const CItemOutcome& outcome) {
  switch (outcome.kind) {
    case ItemKind::UninstallFolder:
      // Told where the folder is a junction or link; its line comes once
      // the clean-up is over.
      m_bFolderIsLink = outcome.isLink;
      // The result that comes with it is dropped; Ran asks the machine again.
      return;
    case ItemKind::StayingEntry:
      // Copied, because the outcome holds only a pointer to the path.
      if (outcome.path) m_staying.push_back(*outcome.path);
      return;
    case ItemKind::SweptFolder:
      return;
    case ItemKind::UninstallerFile:
    case ItemKind::SharedCount:
    case ItemKind::Component:
    case ItemKind::File:
    case ItemKind::Directory:
    case ItemKind::Key:
    case ItemKind::Value:
    case ItemKind::Shortcut:
    case ItemKind::Group:
    case ItemKind::UninstallEntry:
    case ItemKind::DescFolder:
      m_report.OnItemDone(outcome);
      return;
  }
}

// The order matters: an item already gone counts as removed before any schedule is looked at. The
// access-denied code is set here, not reported by the system.
RemovalResult CCleanupLines::AsFound(const CHandedOver& item) {
  const bool folder = item.kind == ItemKind::Directory || item.kind == ItemKind::Group ||
                      item.kind == ItemKind::DescFolder;
  if (!MayBeThere(m_system, item.path)) return RemovalResult::Of(Outcome::Removed);
  if (m_system.IsScheduled(item.path)) return RemovalResult::Of(Outcome::AtRestart);
  return folder ? RemovalResult::Of(Outcome::NotEmpty) : RemovalResult::Of(Outcome::Failed, ERROR_ACCESS_DENIED);
}

// The outcome points at the item's path and at end, so the listener must copy what it wants to
// keep after the call.
void CCleanupLines::Settle(const CHandedOver& item, const RemovalResult& result, const CCleanupEnd& end) {
  CItemOutcome outcome = CItemOutcome::Of(item.section, item.number, item.kind);
  outcome.path = &item.path;
  outcome.result = result;
  outcome.handedOver = true;
  outcome.cleanup = &end;
  m_report.OnItemDone(outcome);
}

void CCleanupLines::FolderLine(const CString* folder, const RemovalResult& result, const CCleanupEnd& end) {
  CItemOutcome outcome = CItemOutcome::Of(ItemSection::Cleanup, 0, ItemKind::UninstallFolder);
  outcome.path = folder;
  outcome.result = result;
  outcome.cleanup = &end;
  outcome.isLink = m_bFolderIsLink;
  std::vector<CString> holding;
  if (folder && result.outcome == Outcome::NotEmpty) {
    for (const CString& path : m_staying) {
      if (IsPathInFolder(path, *folder)) holding.push_back(path);
    }
    // Set only for a folder that is not empty; the list is local and lasts just for the call
    // below.
    outcome.holding = &holding;
  }
  m_report.OnItemDone(outcome);
}

void CCleanupLines::Ran(const CString& folder, const CString& movedTo, bool stranded, DWORD error) {
  CCleanupEnd end;
  end.way = CCleanupEnd::Way::Ran;
  end.folder = folder;
  end.movedTo = movedTo;
  end.movedToStays = stranded;
  for (const CHandedOver& item : m_handedOver) Settle(item, AsFound(item), end);
  RemovalResult result = RemovalResult::Of(Outcome::NotEmpty);
  if (!MayBeThere(m_system, folder))
    result = RemovalResult::Of(Outcome::Removed);
  else if (m_system.IsScheduled(folder))
    result = RemovalResult::Of(Outcome::AtRestart);
  FolderLine(&folder, result, end);
  if (!stranded) return;
  CItemOutcome program = CItemOutcome::Of(ItemSection::Cleanup, 0, ItemKind::UninstallerFile);
  program.path = &movedTo;
  program.result = RemovalResult::Of(Outcome::Failed, error);
  program.cleanup = &end;
  m_report.OnItemDone(program);
}

// Two ends are used: one for what is left to the copy or the restart, one for items settled now.
// With scheduled true, a handed-over folder that is still there but not scheduled is told as not
// empty, and one already gone as removed.
void CCleanupLines::Deferred(const CString& folder, bool copied, bool scheduled) {
  CCleanupEnd end;
  end.way = CCleanupEnd::Way::Deferred;
  end.folder = folder;
  end.copied = copied;
  end.scheduled = scheduled;
  CCleanupEnd ran;
  ran.way = CCleanupEnd::Way::Ran;
  ran.folder = folder;
  // What a copy removes after this program has ended is not known here;
  // what the next restart removes is.
  const RemovalResult result = scheduled ? RemovalResult::Of(Outcome::AtRestart)
                                         : RemovalResult::Of(Outcome::Failed, ERROR_ACCESS_DENIED);
  for (const CHandedOver& item : m_handedOver) {
    // Not scheduled with the folder: it holds something else, and neither
    // the copy nor the restart removes it.
    if (scheduled && !m_system.IsScheduled(item.path))
      Settle(item, AsFound(item), ran);
    else
      Settle(item, result, end);
  }
  FolderLine(&folder, result, end);
}

void CCleanupLines::NotRun(const CString& why, bool failed) {
  CCleanupEnd end;
  end.way = CCleanupEnd::Way::NotRun;
  end.why = why;
  end.failed = failed;
  // The items count as kept even when failed is true; only the folder's line, which has no path
  // here, carries the failure.
  for (const CHandedOver& item : m_handedOver) Settle(item, RemovalResult::Of(Outcome::Kept), end);
  FolderLine(nullptr, failed ? RemovalResult::Of(Outcome::Failed, ERROR_ACCESS_DENIED) : RemovalResult::Of(Outcome::Kept),
             end);
}

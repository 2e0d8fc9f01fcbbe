/*
 * Folds the events of a run into report lines, then derives figures and an exit code from them.
 * Events on a recorded item meet in one line of m_items, keyed by section and number, while steps
 * on the whole are appended to m_whole. An item that is simply gone shrinks to a count unless
 * m_bEveryLine asks for its line. Every change clears m_bFlat, so that Lines() rebuilds the joined
 * list that HandedOver() and Summary() read. Begin() comes before a run's events, and its info
 * must outlive later calls to Summary().
 */
#include "run/RunReport.h"

// A DescPath folder stops being a note once it is handed over, since the clean-up then owes a
// result for it.
bool CReportLine::IsNote() const {
  switch (kind) {
    case ItemKind::DescFolder: return !handedOver;
    case ItemKind::UninstallEntry: return recorded.IsEmpty();
    case ItemKind::SharedCount:
    case ItemKind::Component:
    case ItemKind::File:
    case ItemKind::Directory:
    case ItemKind::Key:
    case ItemKind::Value:
    case ItemKind::Shortcut:
    case ItemKind::Group:
    case ItemKind::SweptFolder:
    case ItemKind::StayingEntry:
    case ItemKind::UninstallerFile:
    case ItemKind::UninstallFolder: return false;
  }
  return false;
}

// Until the clean-up reports, a handed-over item's own result is ignored. A failed part outweighs
// a good result: a file deleted after its unregistration failed ends as Failed, not Gone.
ItemEnd CReportLine::End() const {
  ItemEnd end = handedOver && !cleanup ? ItemEnd::LeftToCleanup : EndOf(result.outcome);
  if (registration.IsFailure()) end = WorseEnd(end, ItemEnd::Failed);
  if (sharedCount.IsFailure()) end = WorseEnd(end, ItemEnd::Failed);
  return end;
}

// The order of the tests is the precedence: with failed 1 and atRestart 2 the code is 1, not 3010.
// Items still handed over count like failures, and items kept by the rules do not affect the code.
int CRunSummary::ExitCode() const {
  if (!readWhole) return ERROR_INSTALL_FAILURE;  // 1603
  if (failed > 0 || handedOver > 0) return 1;
  if (atRestart > 0) return ERROR_SUCCESS_REBOOT_REQUIRED;  // 3010
  return 0;
}

void CRunReport::Begin(const CUninstallInfo& info) {
  m_pInfo = &info;
  m_items.clear();
  m_whole.clear();
  m_nForgottenGone = 0;
  m_bFlat = false;
}

// The first event on an item creates its line; later ones get the same line and add to it.
CReportLine& CRunReport::ItemLine(const CItemOutcome& outcome) {
  m_bFlat = false;
  CReportLine& line = m_items[{static_cast<int>(outcome.section), outcome.number}];
  line.section = outcome.section;
  line.number = outcome.number;
  line.item = outcome.item;
  // A [CopyFile] item is a file, whichever of its parts is told.
  if (outcome.section != ItemSection::CopyFile) line.kind = outcome.kind;
  return line;
}

CReportLine& CRunReport::WholeLine(const CItemOutcome& outcome) {
  m_bFlat = false;
  m_whole.emplace_back();
  CReportLine& line = m_whole.back();
  line.section = outcome.section;
  line.kind = outcome.kind;
  if (outcome.recorded) line.recorded = *outcome.recorded;
  return line;
}

// Texts and fields the event lacks keep what an earlier part gave, but the verdict is always
// overwritten. That is why a component's verdict is also stored in registrationVerdict.
void CRunReport::Take(CReportLine& line, const CItemOutcome& outcome) {
  if (outcome.path) line.path = *outcome.path;
  line.verdict = outcome.verdict;
  if (outcome.systemFolder) line.systemFolder = *outcome.systemFolder;
  if (outcome.fields) line.fields = *outcome.fields;
}

// Returns true when the item needs no line and has been counted instead. A line holding a failed
// part stays, or that failure would vanish from the summary.
bool CRunReport::Forget(const CItemOutcome& outcome) {
  if (m_bEveryLine || EndOf(outcome.result.outcome) != ItemEnd::Gone) return false;
  auto line = m_items.find({static_cast<int>(outcome.section), outcome.number});
  if (line != m_items.end()) {
    if (line->second.registration.IsFailure() || line->second.sharedCount.IsFailure()) return false;
    m_items.erase(line);
  }
  ++m_nForgottenGone;
  m_bFlat = false;
  return true;
}

// Needs outcome.cleanup set, as the callers check. Steps on the whole have no number, so the last
// handed-over line of the same kind is taken; without a match the event is dropped. handedOver
// stays true, and End() turns to the new result because cleanup is now set.
void CRunReport::Settle(const CItemOutcome& outcome) {
  CReportLine* line = nullptr;
  if (outcome.number > 0) {
    auto found = m_items.find({static_cast<int>(outcome.section), outcome.number});
    if (found != m_items.end()) line = &found->second;
  } else {
    for (CReportLine& whole : m_whole) {
      if (whole.kind == outcome.kind && whole.handedOver) line = &whole;
    }
  }
  if (!line) return;
  m_bFlat = false;
  line->result = outcome.result;
  line->cleanup = *outcome.cleanup;
}

void CRunReport::OnItemDone(const CItemOutcome& outcome) {
  switch (outcome.kind) {
    case ItemKind::SharedCount: {
      CReportLine& line = ItemLine(outcome);
      Take(line, outcome);
      line.sharedCount = outcome.result;
      if (outcome.shared) line.shared = *outcome.shared;
      return;
    }
    case ItemKind::Component: {
      CReportLine& line = ItemLine(outcome);
      Take(line, outcome);
      line.registration = outcome.result;
      line.regType = outcome.regType;
      line.registrationVerdict = outcome.verdict;
      return;
    }
    case ItemKind::File:
    case ItemKind::Key:
    case ItemKind::Value:
      if (outcome.cleanup) return Settle(outcome);
      // An event without a decision tells how the item's turn went; one with a decision tells what
      // the rules chose.
      if (!outcome.decision) {
        if (Forget(outcome)) return;
      } else if (outcome.listed) {
        // An item the lists take has its line once it is done, where it
        // needs one.
        if (!m_bEveryLine) return;
      } else if (outcome.kind != ItemKind::File && Forget(outcome)) {
        // A file the rules keep keeps its line for its other parts.
        return;
      }
      {
        CReportLine& line = ItemLine(outcome);
        Take(line, outcome);
        if (outcome.decision) line.decision = *outcome.decision;
        // Only a listed item has its turn.
        line.listed = outcome.listed || !outcome.decision;
        // So far the item is merely due: its result stays at the default Kept until the event of
        // its turn arrives.
        if (outcome.listed) return;
        line.result = outcome.result;
        line.handedOver = outcome.handedOver;
        if (outcome.heldBy) line.heldBy = *outcome.heldBy;
      }
      return;
    case ItemKind::Directory:
    case ItemKind::Shortcut:
    case ItemKind::Group:
      if (outcome.cleanup) return Settle(outcome);
      if (Forget(outcome)) return;
      {
        CReportLine& line = ItemLine(outcome);
        Take(line, outcome);
        line.result = outcome.result;
        line.handedOver = outcome.handedOver;
      }
      return;
    case ItemKind::DescFolder:
      if (outcome.cleanup) return Settle(outcome);
      if (outcome.verdict == PathVerdict::Empty) return;
      {
        CReportLine& line = WholeLine(outcome);
        Take(line, outcome);
        line.result = outcome.result;
        line.handedOver = outcome.handedOver;
      }
      return;
    case ItemKind::UninstallEntry:
      WholeLine(outcome).result = outcome.result;
      return;
    case ItemKind::SweptFolder:
    case ItemKind::StayingEntry:
      // What a sweep comes upon is no item of its own: the folder swept has
      // its line.
      return;
    // These bring their clean-up result in the same event, so they need no Settle() and never set
    // handedOver.
    case ItemKind::UninstallerFile:
    case ItemKind::UninstallFolder: {
      CReportLine& line = WholeLine(outcome);
      Take(line, outcome);
      line.result = outcome.result;
      if (outcome.cleanup) line.cleanup = *outcome.cleanup;
      line.isLink = outcome.isLink;
      if (outcome.holding) line.holding = *outcome.holding;
      return;
    }
  }
}

// Recorded items come first, then the steps on the whole in the order told. The returned list is
// rewritten by the first call after a further event, so don't hold references into it across
// events.
const std::vector<CReportLine>& CRunReport::Lines() const {
  if (!m_bFlat) {
    m_lines.clear();
    m_lines.reserve(m_items.size() + m_whole.size());
    for (const auto& entry : m_items) m_lines.push_back(entry.second);
    m_lines.insert(m_lines.end(), m_whole.begin(), m_whole.end());
    m_bFlat = true;
  }
  return m_lines;
}

std::vector<CHandedOver> CRunReport::HandedOver() const {
  std::vector<CHandedOver> handed;
  for (const CReportLine& line : Lines()) {
    if (line.handedOver && !line.cleanup) handed.push_back({line.section, line.number, line.kind, line.path});
  }
  return handed;
}

// Forgotten items have no line, so both counts start from them: 5 forgotten, one kept and one
// failed item give recordedItems 7, gone 5, kept 1, failed 1.
CRunSummary CRunReport::Summary() const {
  CRunSummary summary;
  summary.readWhole = m_pInfo && m_pInfo->m_bReadWhole;
  summary.recordedItems = summary.gone = m_nForgottenGone;
  for (const CReportLine& line : Lines()) {
    if (line.kind == ItemKind::UninstallFolder && line.cleanup) summary.cleanup = line.cleanup;
    if (line.IsNote()) continue;
    if (line.number > 0)
      ++summary.recordedItems;
    else
      ++summary.wholeSteps;
    switch (line.End()) {
      case ItemEnd::Gone: ++summary.gone; break;
      case ItemEnd::KeptByRule: ++summary.kept; break;
      case ItemEnd::AtRestart:
        ++summary.atRestart;
        if (line.kind == ItemKind::UninstallFolder) summary.folderAtRestart = true;
        break;
      case ItemEnd::Failed: ++summary.failed; break;
      case ItemEnd::LeftToCleanup: ++summary.handedOver; break;
    }
  }
  return summary;
}

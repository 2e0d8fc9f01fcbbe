#include "run/RunReport.h"

#include "platform/PathParts.h"
#include "recordfile/RecordNames.h"
#include "run/OutcomeText.h"

namespace {

CString ValueOf(const CSetupItem* item, LPCSTR key) {
  const CString* value = item->FindValue(key);
  return value ? *value : CString();
}

CString Joined(const CString& first, const CString& second) {
  if (first.IsEmpty()) return second;
  if (second.IsEmpty()) return first;
  return first + "; " + second;
}

// Not there only on the system's word (SaysNotThere): a path it cannot
// reach may still hold the item.
bool IsThere(CRemovalSystem& system, const CString& path) { return MayBeThere(system, path); }

// The uninstall folder own lies in folder: the folder cannot go before the
// clean-up at the end has removed the uninstall folder.
bool HoldsUninstallFolder(const CString& folder, const CCheckedPath& own) {
  return own.IsUsable() && !folder.IsEmpty() && IsPathInFolder(own.Path(), folder);
}

// Why a line's item stayed, in everyday words: a part that failed first, as
// it is what the user may have to see to; then the rule that kept the item,
// where one did; else what its removal did.
CString PlainWhy(const CReportLine& line) {
  if (line.End() == ItemEnd::Gone) return CString();
  if (line.registration.IsFailure()) return DescribePlainly(ItemKind::Component, line.registration).c_str();
  if (line.sharedCount.IsFailure()) return DescribePlainly(ItemKind::SharedCount, line.sharedCount).c_str();
  if (line.result.outcome == Outcome::Kept && !line.plain.IsEmpty()) return line.plain;
  return DescribePlainly(line.kind, line.result, line.heldBy).c_str();
}

}  // namespace

const char* ReportSectionName(ReportSection section) {
  switch (section) {
    case ReportSection::CopyFile: return "CopyFile";
    case ReportSection::CreateDir: return "CreateDir";
    case ReportSection::RegItem: return "RegItem";
    case ReportSection::ShellObj: return "ShellObj";
    case ReportSection::Whole: return "Comm";
    case ReportSection::Cleanup: return "Clean-up";
  }
  return "?";
}

ItemEnd CReportLine::End() const {
  ItemEnd end = EndOf(result.outcome);
  if (registration.IsFailure()) end = WorseEnd(end, ItemEnd::Failed);
  if (sharedCount.IsFailure()) end = WorseEnd(end, ItemEnd::Failed);
  return end;
}

const char* CReportLine::Status() const {
  switch (End()) {
    case ItemEnd::Gone: return "gone";
    case ItemEnd::KeptByRule: return "kept";
    case ItemEnd::Failed: return "not removed";
    case ItemEnd::AtRestart: return "removed at the next restart";
    case ItemEnd::LeftToCleanup: return "handed to the clean-up";
  }
  return "?";
}

int CRunSummary::ExitCode() const {
  if (!readWhole) return ERROR_INSTALL_FAILURE;  // 1603
  if (failed > 0 || handedOver > 0) return 1;
  if (atRestart > 0) return ERROR_SUCCESS_REBOOT_REQUIRED;  // 3010
  return 0;
}

void CRunReport::Begin(const CUninstallInfo& info, CRemovalSystem& system) {
  m_pInfo = &info;
  m_pSystem = &system;
  m_items.clear();
  m_whole.clear();
  m_registration.clear();
  m_shared.clear();
  m_targets.clear();
  m_strDescFolder.Empty();
  m_nForgottenGone = 0;
  m_cleanupKept.clear();
  m_bFolderIsLink = false;
  m_strCleanup.Empty();
  m_bFlat = false;
}

CReportLine& CRunReport::Line(ReportSection section, int number) {
  m_bFlat = false;
  CReportLine& line = m_items[{static_cast<int>(section), number}];
  line.section = section;
  line.number = number;
  return line;
}

CReportLine& CRunReport::AddWholeLine(ReportSection section, ItemKind kind, const CString& item) {
  m_bFlat = false;
  m_whole.emplace_back();
  CReportLine& line = m_whole.back();
  line.section = section;
  line.kind = kind;
  line.item = item;
  return line;
}

void CRunReport::Done(CReportLine& line, ItemKind kind, const RemovalResult& result) {
  line.kind = kind;
  line.result = result;
  line.what = DescribeOutcome(kind, result).c_str();
}

bool CRunReport::Forget(ReportSection section, int number, const RemovalResult& result) {
  if (m_bEveryLine || EndOf(result.outcome) != ItemEnd::Gone) return false;
  auto line = m_items.find({static_cast<int>(section), number});
  if (line != m_items.end()) {
    if (line->second.registration.IsFailure() || line->second.sharedCount.IsFailure()) return false;
    m_items.erase(line);
  }
  if (section == ReportSection::CopyFile) {
    m_registration.erase(number);
    m_shared.erase(number);
  }
  ++m_nForgottenGone;
  m_bFlat = false;
  return true;
}

void CRunReport::HandOver(CReportLine& line, const CString& target) {
  line.result = RemovalResult::Of(Outcome::LeftToCleanup);
  m_targets[&line] = target;
}

void CRunReport::OnFileDecided(const CRunItem& entry, const RemovalDecision& decision) {
  // A file the run deletes has its line once it is done, where it needs one.
  if (decision.remove && !m_bEveryLine) return;
  CReportLine& line = Line(ReportSection::CopyFile, entry.number);
  const CString* recorded = entry.item->FindValue(item_key::kFileName);
  line.item = entry.path.IsUsable() ? entry.path.Path() : recorded ? *recorded : CString("(no FileName)");
  line.kind = ItemKind::File;
  line.what = DescribeDecision(decision, true).c_str();
  line.plain = DescribeDecisionPlainly(decision).c_str();
  // A file the run deletes has its result once it is done.
  if (decision.remove) return;
  if (decision.reason == RemovalReason::PathRefused) {
    if (decision.pathVerdict == PathVerdict::UninstallerFile) {
      // The clean-up deletes the uninstaller's own files once the run is over.
      HandOver(line, entry.path.Path());
    } else {
      line.result = RemovalResult::Of(entry.path.Verdict() == PathVerdict::Empty ? Outcome::PassedOver : Outcome::Kept);
    }
    return;
  }
  // Kept by its rule: it stays where it is there at all.
  bool there = entry.path.IsUsable() && m_pSystem && IsThere(*m_pSystem, entry.path.Path());
  line.result = RemovalResult::Of(there ? Outcome::Kept : Outcome::NotThere);
}

void CRunReport::OnRegItemDecided(const CRunItem& entry, const CRegItemFields& fields, const RemovalDecision& decision,
                                  bool listed) {
  // A key's default value goes only on its live value test: the log says
  // so, as it says why a file goes.
  if (listed && !(m_bEveryLine && decision.defaultValue)) return;
  CReportLine& line = Line(ReportSection::RegItem, entry.number);
  line.item = DescribeRegItem(fields);
  line.kind = fields.IsKey() ? ItemKind::Key : ItemKind::Value;
  if (listed) {
    line.what = DescribeDecision(decision, false).c_str();
    return;
  }
  const std::string reading = DescribeReading(fields);
  const CString readingNote = reading.empty() ? CString() : CString((" (" + reading + ")").c_str());
  if (decision.reason == RemovalReason::ReadingsAmbiguous) {
    // Due to go by its flags, and which key or value it means is not known:
    // it stays, and not by any rule.
    line.result = RemovalResult::Of(Outcome::Ambiguous);
    line.what = DescribeDecision(decision, false).c_str() + readingNote;
    line.plain = DescribeDecisionPlainly(decision).c_str();
    return;
  }
  if (decision.remove) {
    line.what = fields.reading == RegFieldsReading::Unsettled
                    ? DescribeOutcome(line.kind, RemovalResult::Of(Outcome::PassedOver)).c_str()
                    : "the rule would remove it, but its entry lacks a field, so nothing is touched";
    line.result = RemovalResult::Of(Outcome::PassedOver);
    return;
  }
  line.what = DescribeDecision(decision, false).c_str() + readingNote;
  line.plain = DescribeDecisionPlainly(decision).c_str();
  bool gone = false;
  if (fields.reading == RegFieldsReading::NoReading) {
    gone = true;
  } else if (fields.reading != RegFieldsReading::Ambiguous) {
    HKEY root = RootKeyFromName(fields.root);
    gone = root && m_pSystem &&
           !(fields.IsKey() ? m_pSystem->KeyExists(root, KeyItemPath(fields.path, fields.name))
                            : m_pSystem->ValueExists(root, fields.path, fields.name));
  }
  line.result = RemovalResult::Of(gone ? Outcome::NotThere : Outcome::Kept);
  Forget(ReportSection::RegItem, entry.number, line.result);
}

void CRunReport::OnSkipped(RunPhase phase, const CRunItem& entry, PathVerdict why) {
  CString systemFolder;
  if (why == PathVerdict::SystemFolder && m_pSystem)
    m_pSystem->SystemFolders().IsSystemFolderOrAbove(entry.path, &systemFolder);
  switch (phase) {
    case RunPhase::Components: {
      // The file's own line follows from its decision; its registration
      // stays with it.
      CReportLine& line = Line(ReportSection::CopyFile, entry.number);
      line.registration = RemovalResult::Of(Outcome::Kept);
      m_registration[entry.number] =
          ("not unregistered: " + DescribePathVerdict(why, "FileName", ValueOf(entry.item, item_key::kFileName),
                                                      systemFolder))
              .c_str();
      return;
    }
    case RunPhase::Dirs:
    case RunPhase::ShellObjs: {
      const bool dirs = phase == RunPhase::Dirs;
      const char* key = dirs ? item_key::kDirName : item_key::kPath;
      CReportLine& line = Line(dirs ? ReportSection::CreateDir : ReportSection::ShellObj, entry.number);
      line.item = ValueOf(entry.item, key);
      line.kind = dirs ? ItemKind::Directory : ItemKind::Shortcut;
      line.what = DescribePathVerdict(why, key, line.item, systemFolder).c_str();
      if (!dirs && why == PathVerdict::Empty && !entry.item->FindValue(item_key::kType))
        line.what = "it has no Type: nothing is touched";
      if (why == PathVerdict::UninstallerFile) {
        // The clean-up at the end deletes the uninstaller's own files.
        HandOver(line, entry.path.Path());
      } else {
        line.plain = "The uninstaller does not touch this place";
        line.result = RemovalResult::Of(why == PathVerdict::Empty ? Outcome::PassedOver : Outcome::Kept);
      }
      return;
    }
    default:
      return;
  }
}

void CRunReport::OnSharedReleased(const CRunItem& entry, const CSharedCount& shared, const RemovalResult& result) {
  CReportLine& line = Line(ReportSection::CopyFile, entry.number);
  if (line.item.IsEmpty()) line.item = entry.path.Path();
  line.sharedCount = result;
  CString text;
  if (result.IsFailure())
    text.Format("its count of users in SharedDLLs (%lu) could not be lowered (%s)", shared.count,
                DescribeError(result.error).c_str());
  else if (result.outcome == Outcome::Removed)
    text.Format("its count of users in SharedDLLs (%lu) is gone: this was the last", shared.count);
  else
    text.Format("its count of users in SharedDLLs goes from %lu to %lu", shared.count, CountAfterRelease(shared.count));
  m_shared[entry.number] = text;
}

void CRunReport::OnComponentDone(const CRunItem& entry, UINT kind, const RemovalResult& result) {
  CReportLine& line = Line(ReportSection::CopyFile, entry.number);
  if (line.item.IsEmpty()) line.item = entry.path.Path();
  line.registration = result;
  CString text;
  text.Format("%s (RegType %u)", DescribeOutcome(ItemKind::Component, result).c_str(), kind);
  m_registration[entry.number] = text;
}

void CRunReport::OnFileDone(const CRunItem& entry, const RemovalResult& result) {
  if (Forget(ReportSection::CopyFile, entry.number, result)) return;
  CReportLine& line = Line(ReportSection::CopyFile, entry.number);
  if (entry.path.IsUsable()) line.item = entry.path.Path();
  CString because = line.what;
  Done(line, ItemKind::File, result);
  // A program the user left running holds its own file until it ends.
  if (result.outcome == Outcome::AtRestart && m_pSystem) line.heldBy = m_pSystem->RunningProgramOf(line.item);
  if (result.IsGone() && !because.IsEmpty()) line.what = line.what + " (" + because + ")";
}

void CRunReport::OnDirDone(const CRunItem& entry, const RemovalResult& result) {
  if (Forget(ReportSection::CreateDir, entry.number, result)) return;
  CReportLine& line = Line(ReportSection::CreateDir, entry.number);
  line.item = entry.path.Path();
  Done(line, ItemKind::Directory, result);
  // A folder that holds the uninstall folder is handed to the clean-up at
  // the end, which removes the created folders that are empty once the
  // uninstall folder is gone; what it then finds decides.
  if (result.outcome == Outcome::NotEmpty && m_pInfo &&
      HoldsUninstallFolder(entry.path.Path(), CCheckedPath(PathDirPart(m_pInfo->m_strPath)))) {
    HandOver(line, entry.path.Path());
    line.what = DescribeOutcome(ItemKind::Directory, line.result).c_str();
  }
}

void CRunReport::OnRegItemDone(const CRunItem& entry, const CRegItemFields& fields, const RemovalResult& result) {
  if (Forget(ReportSection::RegItem, entry.number, result)) return;
  CReportLine& line = Line(ReportSection::RegItem, entry.number);
  line.item = DescribeRegItem(fields);
  CString because = line.what;
  Done(line, fields.IsKey() ? ItemKind::Key : ItemKind::Value, result);
  const std::string reading = DescribeReading(fields);
  if (!reading.empty()) because = Joined(because, reading.c_str());
  if (!because.IsEmpty()) line.what = line.what + " (" + because + ")";
}

void CRunReport::OnShellObjDone(const CRunItem& entry, const RemovalResult& result) {
  if (Forget(ReportSection::ShellObj, entry.number, result)) return;
  CReportLine& line = Line(ReportSection::ShellObj, entry.number);
  const CString type = ValueOf(entry.item, item_key::kType);
  ShellObjectKind kind = ShellObjectKindOf(type);
  line.item = (kind == ShellObjectKind::Group ? "program group " : "shortcut ") + entry.path.Path();
  if (kind == ShellObjectKind::Other) {
    line.item = entry.path.Path();
    line.kind = ItemKind::Shortcut;
    line.result = RemovalResult::Of(Outcome::PassedOver);
    line.what = "its type \"" + type + "\" is neither Group nor Shortcut: nothing is touched";
    return;
  }
  Done(line, kind == ShellObjectKind::Group ? ItemKind::Group : ItemKind::Shortcut, result);
}

void CRunReport::OnUninstallKeyDone(const CString& guid, const RemovalResult& result) {
  if (guid.IsEmpty()) {
    // No GUID, no Uninstall entry of the installation's: nothing to remove,
    // and nothing that stays.
    CReportLine& line = AddWholeLine(ReportSection::Whole, ItemKind::UninstallEntry, "Uninstall entry");
    line.note = true;
    line.what = "none: the record has no GUID, so there is no entry to remove";
    return;
  }
  CReportLine& line = AddWholeLine(ReportSection::Whole, ItemKind::UninstallEntry,
                                   "Uninstall entry HKEY_LOCAL_MACHINE\\" + CString(kUninstallKey) + "\\" + guid);
  Done(line, ItemKind::UninstallEntry, result);
}

void CRunReport::OnDescFolder(const CString& folder, PathVerdict verdict, const CString& systemFolder) {
  if (verdict == PathVerdict::Empty) return;
  CReportLine& line = AddWholeLine(ReportSection::Whole, ItemKind::Directory, "DescPath " + folder);
  line.note = true;
  if (verdict == PathVerdict::Usable) {
    line.what = "its empty folders are removed, itself too when nothing is left";
    m_strDescFolder = CCheckedPath(folder).Path();
  } else {
    line.what = ("not swept: " + DescribePathVerdict(verdict, "DescPath", folder, systemFolder)).c_str();
  }
}

void CRunReport::OnRunDone() {
  // The DescPath folder, when it is still there and holds the uninstall
  // folder, is swept again by the clean-up at the end.
  if (m_strDescFolder.IsEmpty() || !m_pInfo || !m_pSystem) return;
  if (!IsThere(*m_pSystem, m_strDescFolder) ||
      !HoldsUninstallFolder(m_strDescFolder, CCheckedPath(PathDirPart(m_pInfo->m_strPath))))
    return;
  CReportLine& line = AddWholeLine(ReportSection::Whole, ItemKind::Directory, "DescPath " + m_strDescFolder);
  HandOver(line, m_strDescFolder);
  line.what = DescribeOutcome(ItemKind::Directory, line.result).c_str();
}

void CRunReport::CCleanupLines::OnUninstallFolderIsLink(const CString&) { m_report.m_bFolderIsLink = true; }

void CRunReport::CCleanupLines::OnUninstallerFile(const CString& path, const RemovalResult& result) {
  CReportLine& line = m_report.AddWholeLine(ReportSection::Cleanup, ItemKind::File, path);
  m_report.Done(line, ItemKind::File, result);
}

void CRunReport::CCleanupLines::OnEntryKept(const CString& path, DWORD) { m_report.m_cleanupKept.push_back(path); }

void CRunReport::Settle(CReportLine& line, const CString& target, bool cleanupRan, const CString& why) {
  const bool folder = line.kind == ItemKind::Directory || line.kind == ItemKind::Group;
  RemovalResult settled;
  if (!cleanupRan) {
    settled = RemovalResult::Of(Outcome::Kept);
  } else if (!IsThere(*m_pSystem, target)) {
    settled = RemovalResult::Of(Outcome::Removed);
  } else if (m_pSystem->IsScheduled(target)) {
    settled = RemovalResult::Of(Outcome::AtRestart);
  } else {
    settled = RemovalResult::Of(folder ? Outcome::NotEmpty : Outcome::Failed, folder ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
  }
  line.result = settled;
  line.plain = cleanupRan ? CString() : CString("Left in place with the uninstaller's own files");
  CString what = ("handed to the clean-up at the end: " + DescribeOutcome(line.kind, settled)).c_str();
  if (!cleanupRan) what = "handed to the clean-up at the end, which does not run (" + why + "): it stays";
  line.what = what;
}

void CRunReport::SettleCleanup(const CString& folder, const CString& movedTo) {
  for (auto& target : m_targets) Settle(*target.first, target.second, true, CString());
  m_targets.clear();
  CReportLine& line = AddWholeLine(ReportSection::Cleanup, ItemKind::Directory, "uninstall folder " + folder);
  if (!m_pSystem || !IsThere(*m_pSystem, folder)) {
    line.result = RemovalResult::Of(Outcome::Removed);
    line.what = m_bFolderIsLink ? "a junction or link: the link is removed, what it leads to stays"
                                : DescribeOutcome(ItemKind::Directory, line.result).c_str();
  } else if (m_pSystem->IsScheduled(folder)) {
    line.result = RemovalResult::Of(Outcome::AtRestart);
    line.what = DescribeOutcome(ItemKind::Directory, line.result).c_str();
  } else {
    line.result = RemovalResult::Of(Outcome::NotEmpty);
    CString held;
    for (const CString& path : m_cleanupKept) {
      if (IsPathInFolder(path, folder)) held = held.IsEmpty() ? path : held + ", " + path;
    }
    line.what = "it still holds what the record does not list: it stays";
    if (!held.IsEmpty()) line.what = line.what + " (" + held + ")";
  }
  m_strCleanup = "the clean-up at the end ran for the uninstall folder " + folder;
  if (!movedTo.IsEmpty())
    m_strCleanup += "; the uninstaller left it as " + movedTo + ", deleted at the next restart";
}

void CRunReport::DeferCleanup(const CString& folder, bool copied, bool scheduled) {
  // What a copy removes after this program has ended is not known here;
  // what the next restart removes is.
  const RemovalResult result = scheduled ? RemovalResult::Of(Outcome::AtRestart)
                                         : RemovalResult::Of(Outcome::Failed, ERROR_ACCESS_DENIED);
  CString what;
  if (copied && scheduled)
    what = "the copy that runs once this program has ended removes it, the next restart at the latest";
  else if (copied)
    what = "the copy that runs once this program has ended is to remove it; it cannot be scheduled for the next "
           "restart as well, so whether it goes is not known";
  else
    what = "no copy of the program can start to remove it: it goes at the next restart";
  for (auto& target : m_targets) {
    // Not scheduled with the folder: it holds something else, and neither
    // the copy nor the restart removes it.
    if (scheduled && m_pSystem && !m_pSystem->IsScheduled(target.second)) {
      Settle(*target.first, target.second, true, CString());
      continue;
    }
    target.first->result = result;
    target.first->plain.Empty();
    target.first->what = "handed to the clean-up at the end: " + what;
  }
  m_targets.clear();
  CReportLine& line = AddWholeLine(ReportSection::Cleanup, ItemKind::Directory, "uninstall folder " + folder);
  line.result = result;
  line.what = what;
  m_strCleanup = "the uninstall folder " + folder + " is left to " +
                 (copied ? CString("the temporary copy") : CString("the next restart"));
}

void CRunReport::NoCleanup(const CString& why, bool failed) {
  for (auto& target : m_targets) Settle(*target.first, target.second, false, why);
  m_targets.clear();
  CReportLine& line = AddWholeLine(ReportSection::Cleanup, ItemKind::Directory, "uninstall folder");
  line.result = failed ? RemovalResult::Of(Outcome::Failed, ERROR_ACCESS_DENIED) : RemovalResult::Of(Outcome::Kept);
  line.what = "the uninstaller's own files stay: " + why;
  line.plain = "The uninstaller's own files stay";
  m_strCleanup = "no clean-up at the end: " + why;
}

void CRunReport::Flatten() const {
  if (m_bFlat) return;
  m_lines.clear();
  m_lines.reserve(m_items.size() + m_whole.size());
  for (const auto& entry : m_items) {
    CReportLine line = entry.second;
    if (line.section == ReportSection::CopyFile) {
      auto shared = m_shared.find(line.number);
      auto registration = m_registration.find(line.number);
      CString parts = Joined(shared != m_shared.end() ? shared->second : CString(),
                             registration != m_registration.end() ? registration->second : CString());
      line.what = Joined(parts, line.what);
    }
    m_lines.push_back(line);
  }
  m_lines.insert(m_lines.end(), m_whole.begin(), m_whole.end());
  for (CReportLine& line : m_lines) line.plain = PlainWhy(line);
  m_bFlat = true;
}

const std::vector<CReportLine>& CRunReport::Lines() const {
  Flatten();
  return m_lines;
}

CStayedList CRunReport::Stayed() const {
  CStayedList stayed;
  for (const CReportLine& line : Lines()) {
    if (line.note) continue;
    ItemEnd end = line.End();
    if (end == ItemEnd::Gone) continue;
    // An entry that names nothing leaves nothing behind to show.
    if (line.result.outcome == Outcome::PassedOver && line.item.IsEmpty()) continue;
    // Handed to a clean-up that has not run (a preview, a run without its
    // clean-up): it is there for now, as the rules leave it.
    if (end == ItemEnd::LeftToCleanup) end = ItemEnd::KeptByRule;
    stayed.push_back({end, line.item, line.what, line.plain});
  }
  return stayed;
}

CRunSummary CRunReport::Summary() const {
  CRunSummary summary;
  summary.readWhole = m_pInfo && m_pInfo->m_bReadWhole;
  summary.recordedItems = summary.gone = m_nForgottenGone;
  summary.cleanup = m_strCleanup;
  for (const CReportLine& line : Lines()) {
    if (line.note) continue;
    if (line.number > 0)
      ++summary.recordedItems;
    else
      ++summary.wholeSteps;
    switch (line.End()) {
      case ItemEnd::Gone: ++summary.gone; break;
      case ItemEnd::KeptByRule: ++summary.kept; break;
      case ItemEnd::AtRestart:
        ++summary.atRestart;
        if (line.section == ReportSection::Cleanup && line.kind == ItemKind::Directory) summary.folderAtRestart = true;
        break;
      case ItemEnd::Failed: ++summary.failed; break;
      case ItemEnd::LeftToCleanup: ++summary.handedOver; break;
    }
  }
  return summary;
}

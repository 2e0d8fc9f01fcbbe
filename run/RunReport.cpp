#include "run/RunReport.h"

#include "platform/PathParts.h"
#include "recordfile/RecordNames.h"
#include "run/OutcomeText.h"

namespace {

const char* const kSections[] = {"CopyFile", "CreateDir", "RegItem", "ShellObj"};

int SectionIndex(const char* section) {
  for (int i = 0; i < 4; ++i) {
    if (section == kSections[i]) return i;
  }
  return 4;
}

CString ValueOf(const CSetupItem* item, LPCSTR key) {
  const CString* value = item->FindValue(key);
  return value ? *value : CString();
}

struct RegFieldsOf {
  explicit RegFieldsOf(const CSetupItem* item)
      : type(ValueOf(item, item_key::kType)),
        root(ValueOf(item, item_key::kRoot)),
        path(ValueOf(item, item_key::kPath)),
        name(ValueOf(item, item_key::kName)) {}
  bool IsKey() const { return IsKeyItemType(type); }
  CString Text() const {
    if (IsKey()) return "key " + root + "\\" + path + "\\" + name;
    return "value \"" + name + "\" of " + root + "\\" + path;
  }
  CString type, root, path, name;
};

StayKind KindOf(const RemovalResult& result) {
  if (result.outcome == Outcome::Failed) return StayKind::Failed;
  if (result.outcome == Outcome::AtRestart) return StayKind::AtRestart;
  return StayKind::KeptByRule;
}

}  // namespace

void CRunReport::Begin(const CUninstallInfo& info, CRemovalSystem& system, bool everyItem) {
  m_pInfo = &info;
  m_pSystem = &system;
  m_bEveryItem = everyItem;
  m_lines.clear();
  m_whole.clear();
  m_unregistered.clear();
  m_shared.clear();
}

CReportLine& CRunReport::Line(const char* section, int number) {
  CReportLine& line = m_lines[{SectionIndex(section), number}];
  line.section = section;
  line.number = number;
  return line;
}

void CRunReport::Settle(const char* section, int number) {
  if (m_bEveryItem) return;
  auto line = m_lines.find({SectionIndex(section), number});
  if (line != m_lines.end() && !line->second.stayed) m_lines.erase(line);
}

void CRunReport::Done(CReportLine& line, ItemKind kind, const RemovalResult& result) {
  line.what = DescribeOutcome(kind, result).c_str();
  line.stayed = !result.IsGone() && result.outcome != Outcome::PassedOver;
  line.kind = KindOf(result);
}

void CRunReport::OnFileDecided(const CRunItem& entry, const RemovalDecision& decision) {
  // A file the run deletes has its line once it is done, where it stays.
  if (decision.remove && !m_bEveryItem) return;
  CReportLine& line = Line(kSections[0], entry.number);
  const CString* recorded = entry.item->FindValue(item_key::kFileName);
  line.item = recorded ? *recorded : CString("(no FileName)");
  line.what = DescribeDecision(decision, true).c_str();
  line.kind = StayKind::KeptByRule;
  if (decision.remove) {
    line.stayed = false;
  } else if (decision.reason == RemovalReason::PathRefused) {
    // The clean-up deletes the uninstaller's own files once it has ended;
    // any other path the run leaves alone stays as it is.
    line.stayed = decision.pathVerdict != PathVerdict::UninstallerFile;
  } else {
    // Kept by its rule: it stays where it is there at all.
    line.stayed = entry.path.IsUsable() && m_pSystem &&
                  m_pSystem->Attributes(entry.path.Path()) != INVALID_FILE_ATTRIBUTES;
  }
  Settle(kSections[0], entry.number);
}

void CRunReport::OnRegItemDecided(const CRunItem& entry, const RemovalDecision& decision, bool listed) {
  if (listed) return;
  CReportLine& line = Line(kSections[2], entry.number);
  RegFieldsOf fields(entry.item);
  line.item = fields.Text();
  line.kind = StayKind::KeptByRule;
  if (decision.remove) {
    line.what = "the rule would remove it, but its entry lacks a field, so nothing is touched";
    line.stayed = true;
    return;
  }
  line.what = DescribeDecision(decision, false).c_str();
  HKEY root = RootKeyFromName(fields.root);
  line.stayed = root && m_pSystem &&
                (fields.IsKey() ? m_pSystem->KeyExists(root, fields.path + "\\" + fields.name) != FALSE
                                : m_pSystem->ValueExists(root, fields.path, fields.name) != FALSE);
  Settle(kSections[2], entry.number);
}

void CRunReport::OnSkipped(RunPhase phase, const CRunItem& entry, PathVerdict why) {
  CString systemFolder;
  if (why == PathVerdict::SystemFolder) IsSystemFolderOrAbove(entry.path, &systemFolder);
  switch (phase) {
    case RunPhase::Components:
      if (!m_bEveryItem) return;
      m_unregistered[entry.number] =
          ("not unregistered: " + DescribePathVerdict(why, "FileName", ValueOf(entry.item, item_key::kFileName),
                                                      systemFolder))
              .c_str();
      return;
    case RunPhase::Dirs:
    case RunPhase::ShellObjs: {
      const bool dirs = phase == RunPhase::Dirs;
      const char* section = kSections[dirs ? 1 : 3];
      const char* key = dirs ? item_key::kDirName : item_key::kPath;
      CReportLine& line = Line(section, entry.number);
      line.item = ValueOf(entry.item, key);
      line.what = DescribePathVerdict(why, key, line.item, systemFolder).c_str();
      // The clean-up deletes the uninstaller's own files.
      line.stayed = why != PathVerdict::Empty && why != PathVerdict::UninstallerFile;
      line.kind = StayKind::KeptByRule;
      Settle(section, entry.number);
      return;
    }
    default:
      return;
  }
}

void CRunReport::OnSharedReleased(const CRunItem& entry, const CSharedCount& shared, const RemovalResult& result) {
  if (!m_bEveryItem) return;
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

void CRunReport::OnComponentDone(const CRunItem& entry, UINT kind) {
  if (!m_bEveryItem) return;
  CString text;
  text.Format("unregistered (RegType %u)", kind);
  m_unregistered[entry.number] = text;
}

void CRunReport::OnFileDone(const CRunItem& entry, const RemovalResult& result) {
  if (!m_bEveryItem && (result.IsGone() || result.outcome == Outcome::PassedOver)) return;
  CReportLine& line = Line(kSections[0], entry.number);
  line.item = entry.path.Path();
  CString because = line.what;
  Done(line, ItemKind::File, result);
  if (!line.stayed && !because.IsEmpty()) line.what = line.what + " (" + because + ")";
}

void CRunReport::OnDirDone(const CRunItem& entry, const RemovalResult& result) {
  CReportLine& line = Line(kSections[1], entry.number);
  line.item = entry.path.Path();
  Done(line, ItemKind::Directory, result);
  if (result.outcome != Outcome::NotEmpty || !m_pInfo) {
    Settle(kSections[1], entry.number);
    return;
  }
  // A folder that holds nothing but the uninstall folder goes with it: the
  // clean-up at the end removes the created folders that are empty by then.
  CCheckedPath own(PathDirPart(m_pInfo->m_strPath));
  bool onlyTheUninstallFolder = true;
  m_pSystem->ListFolder(entry.path.Path(), [&](const CString& name, DWORD attributes) {
    CCheckedPath child(entry.path.Path() + "\\" + name);
    onlyTheUninstallFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) && IsSamePath(child, own);
    return onlyTheUninstallFolder;
  });
  if (onlyTheUninstallFolder) {
    line.stayed = false;
    line.what = "it holds only the uninstall folder: the clean-up at the end removes both";
  }
  Settle(kSections[1], entry.number);
}

void CRunReport::OnRegItemDone(const CRunItem& entry, const CString&, const RemovalResult& result) {
  CReportLine& line = Line(kSections[2], entry.number);
  RegFieldsOf fields(entry.item);
  line.item = fields.Text();
  Done(line, fields.IsKey() ? ItemKind::Key : ItemKind::Value, result);
  Settle(kSections[2], entry.number);
}

void CRunReport::OnShellObjDone(const CRunItem& entry, const RemovalResult& result) {
  CReportLine& line = Line(kSections[3], entry.number);
  const CString type = ValueOf(entry.item, item_key::kType);
  ShellObjectKind kind = ShellObjectKindOf(type);
  line.item = (kind == ShellObjectKind::Group ? "program group " : "shortcut ") + entry.path.Path();
  if (kind == ShellObjectKind::Other) {
    line.item = entry.path.Path();
    line.what = "type \"" + type + "\" is neither Group nor Shortcut: nothing is removed";
    line.stayed = false;
    line.kind = StayKind::KeptByRule;
    Settle(kSections[3], entry.number);
    return;
  }
  Done(line, kind == ShellObjectKind::Group ? ItemKind::Group : ItemKind::Shortcut, result);
  Settle(kSections[3], entry.number);
}

void CRunReport::OnUninstallKeyDone(const CString& guid, const RemovalResult& result) {
  CReportLine line{"Comm", 0, CString(), CString(), false, StayKind::KeptByRule};
  line.item = "Uninstall entry HKEY_LOCAL_MACHINE\\" + CString(kUninstallKey) + "\\" + guid;
  Done(line, ItemKind::UninstallEntry, result);
  m_whole.push_back(line);
}

void CRunReport::OnDescFolder(const CString& folder, PathVerdict verdict, const CString& systemFolder) {
  if (verdict == PathVerdict::Empty) return;
  CReportLine line{"Comm", 0, "DescPath " + folder, CString(), false, StayKind::KeptByRule, true};
  if (verdict == PathVerdict::Usable)
    line.what = "its empty folders are removed, itself too when nothing is left";
  else
    line.what = ("not swept: " + DescribePathVerdict(verdict, "DescPath", folder, systemFolder)).c_str();
  m_whole.push_back(line);
}

std::vector<CReportLine> CRunReport::Lines() const {
  std::vector<CReportLine> lines;
  for (const auto& entry : m_lines) {
    CReportLine line = entry.second;
    if (entry.first.first == 0) {
      auto unregistered = m_unregistered.find(entry.first.second);
      if (unregistered != m_unregistered.end()) line.what = unregistered->second + "; " + line.what;
      auto shared = m_shared.find(entry.first.second);
      if (shared != m_shared.end()) line.what = shared->second + "; " + line.what;
    }
    lines.push_back(line);
  }
  lines.insert(lines.end(), m_whole.begin(), m_whole.end());
  return lines;
}

CStayedList CRunReport::Stayed() const {
  CStayedList stayed;
  for (const CReportLine& line : Lines()) {
    if (line.stayed) stayed.push_back({line.kind, line.item, line.what});
  }
  return stayed;
}

int CRunReport::FailedCount() const {
  int count = 0;
  for (const CReportLine& line : Lines()) count += line.stayed && line.kind == StayKind::Failed;
  return count;
}

int CRunReport::AtRestartCount() const {
  int count = 0;
  for (const CReportLine& line : Lines()) count += line.stayed && line.kind == StayKind::AtRestart;
  return count;
}

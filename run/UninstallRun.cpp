#include "run/UninstallRun.h"

#include "recordfile/RecordNames.h"
#include "removal/RemovalLists.h"
#include "run/CleanupStage.h"

namespace {

// Calls visit(item, number) for each item of a section, numbered from 1.
template <typename Visit>
void ForEachItem(const CSetupItemList& list, Visit visit) {
  int number = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;) visit(CRunItem{list.GetNext(pos), ++number, CCheckedPath()});
}

const CString kNoText;

}  // namespace

CUninstallRun::CUninstallRun(CUninstallInfo& info, CRemovalSystem& system, CRunObserver& observer)
    : m_info(info), m_system(system), m_observer(observer) {}

void CUninstallRun::Run() {
  BuildLists();
  m_observer.OnListsReady(GetTotal());
  if (!m_components.empty()) UnregisterComponents();
  if (!m_files.empty()) RemoveFiles();
  if (!m_dirs.empty()) RemoveDirectories();
  if (!m_regItems.empty()) RemoveRegItems();
  if (!m_shellObjs.empty()) RemoveShellObjs();
  // The final steps act on the installation as a whole: not on the word of
  // a record that was not read whole.
  if (m_info.m_bReadWhole) DeleteUninstallKey();
  m_observer.OnStep();
  if (m_info.m_bReadWhole) RemoveDescFolder();
  m_observer.OnStep();
}

int CUninstallRun::GetTotal() const {
  size_t items = m_components.size() + m_files.size() + m_dirs.size() + m_regItems.size() + m_shellObjs.size();
  return static_cast<int>(items) + 2;
}

void CUninstallRun::BuildLists() {
  m_observer.OnLoading();
  m_info.LoadSetupInfo();
  if (!m_info.m_bReadWhole) return;
  const CSetupInfo& doc = m_info.m_setupInfo;
  const CCheckedPath ownFolder(PathDirPart(m_info.m_strPath));
  // Every list is built before anything is removed, so that every rule
  // sees the installation as it was. Each path is checked once, here.
  ForEachItem(doc.m_lstCopyFile, [&](CRunItem entry) {
    entry.path = CheckItemPath(entry.item, item_key::kFileName);
    if (IsUninstallerFile(entry.path, ownFolder)) entry.path.Refuse(PathVerdict::UninstallerFile);
    UINT kind = 0;
    if (GetComponentKind(entry.item, kind)) {
      if (entry.path.IsUsable())
        m_components.push_back(entry);
      else
        m_observer.OnSkipped(RunPhase::Components, entry, entry.path.Verdict());
    }
    RemovalDecision decision = DecideFileRemoval(entry.item, entry.path);
    if (decision.remove) m_files.push_back(entry);
    m_observer.OnFileDecided(entry, decision);
  });
  ForEachItem(doc.m_lstCreateDir, [&](CRunItem entry) {
    entry.path = CheckItemFolder(entry.item, item_key::kDirName);
    if (entry.path.IsUsable())
      m_dirs.push_back(entry);
    else
      m_observer.OnSkipped(RunPhase::Dirs, entry, entry.path.Verdict());
  });
  ForEachItem(doc.m_lstRegItem, [&](const CRunItem& entry) {
    CString text;
    RemovalDecision decision;
    bool listed = GetRegItemEntry(entry.item, text, decision) != FALSE;
    if (listed) m_regItems.push_back(entry);
    m_observer.OnRegItemDecided(entry, decision, listed);
  });
  ForEachItem(doc.m_lstShellObj, [&](CRunItem entry) {
    entry.path = CheckShellObjPath(entry.item);
    if (entry.item->FindValue(item_key::kType) && entry.path.IsUsable())
      m_shellObjs.push_back(entry);
    else
      m_observer.OnSkipped(RunPhase::ShellObjs, entry,
                           entry.path.IsUsable() ? PathVerdict::Empty : entry.path.Verdict());
  });
}

void CUninstallRun::UnregisterComponents() {
  m_observer.OnPhaseBegin(RunPhase::Components);
  for (const CRunItem& entry : m_components) {
    UINT kind = 0;
    GetComponentKind(entry.item, kind);
    const CString& path = entry.path.Path();
    m_observer.OnItem(RunPhase::Components, path);
    // A component may hold the run for seconds (a server is waited for up
    // to its time-out).
    m_observer.OnBlockingStep();
    m_system.UnregisterComponent(path, kind);
    m_observer.OnComponentDone(entry, path, kind);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::Components);
}

void CUninstallRun::RemoveFiles() {
  m_observer.OnPhaseBegin(RunPhase::Files);
  for (const CRunItem& entry : m_files) {
    const CString& path = entry.path.Path();
    FileOutcome outcome = FileOutcome::NoPath;
    if (entry.path.IsUsable()) {
      m_observer.OnItem(RunPhase::Files, path);
      FileDeletion deletion = DeleteFileWithRetry(path, m_system);
      if (deletion == FileDeletion::FirstAttempt) {
        outcome = FileOutcome::Deleted;
      } else if (deletion == FileDeletion::AfterReset) {
        outcome = FileOutcome::DeletedAfterReset;
      } else if (m_system.Attributes(path) == INVALID_FILE_ATTRIBUTES) {
        outcome = FileOutcome::NotThere;
      } else {
        outcome = FileOutcome::Failed;
        ++m_nFailed;
      }
    }
    m_observer.OnFileDone(entry, path, outcome);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::Files);
}

void CUninstallRun::RemoveDirectories() {
  m_observer.OnPhaseBegin(RunPhase::Dirs);
  // Last to first, so that a folder recorded after its parent goes first.
  for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it) {
    const CString& path = it->path.Path();
    m_observer.OnItem(RunPhase::Dirs, path);
    DirOutcome outcome;
    // A folder that still holds anything stays: that is the rule, not a
    // failure. (A missing folder counts as empty, and then cannot be
    // removed.)
    if (!IsDirEmpty(path, m_system)) {
      outcome = DirOutcome::NotEmpty;
    } else if (m_system.EraseFolder(path)) {
      outcome = DirOutcome::Removed;
    } else if (m_system.Attributes(path) == INVALID_FILE_ATTRIBUTES) {
      outcome = DirOutcome::NotThere;
    } else {
      outcome = DirOutcome::Failed;
      ++m_nFailed;
    }
    m_observer.OnDirDone(*it, path, outcome);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::Dirs);
}

void CUninstallRun::RemoveRegItems() {
  m_observer.OnPhaseBegin(RunPhase::RegItems);
  // Last to first, so that the values recorded after their key go before
  // the key is tried.
  for (auto it = m_regItems.rbegin(); it != m_regItems.rend(); ++it) {
    m_observer.OnItem(RunPhase::RegItems, kNoText);
    // The entry is "Type,Root,Path,Name", taken apart again at its commas.
    CString entry, type, root, path, name;
    MakeRegItemEntry(it->item, entry);
    RegRemovalOutcome outcome = RegRemovalOutcome::NotAnEntry;
    BOOL failed = FALSE;
    if (SplitRegItemEntry(entry, type, root, path, name))
      RemoveRegEntry(type, root, path, name, &failed, m_system, &outcome);
    if (failed) ++m_nFailed;
    m_observer.OnRegItemDone(*it, entry, outcome);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::RegItems);
}

void CUninstallRun::RemoveShellObjs() {
  m_observer.OnPhaseBegin(RunPhase::ShellObjs);
  // Last to first, so that the shortcuts recorded after their group go
  // before the group folder is tried.
  for (auto it = m_shellObjs.rbegin(); it != m_shellObjs.rend(); ++it) {
    m_observer.OnItem(RunPhase::ShellObjs, kNoText);
    const CString& type = *it->item->FindValue(item_key::kType);
    const CString& path = it->path.Path();
    ShellRemovalOutcome outcome = ShellRemovalOutcome::NotAnEntry;
    BOOL failed = FALSE;
    RemoveShellObjectOfType(type, path, TRUE, &failed, m_system, &outcome);
    if (failed) ++m_nFailed;
    m_observer.OnShellObjDone(*it, type, path, outcome);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::ShellObjs);
}

void CUninstallRun::DeleteUninstallKey() {
  const CString& guid = m_info.m_setupInfo.m_strGUID;
  CString key;
  key.Format("%s\\%s", kUninstallKey, static_cast<LPCSTR>(guid));
  bool wasThere = !guid.IsEmpty() && m_system.KeyExists(HKEY_LOCAL_MACHINE, key);
  UninstallKeyOutcome outcome;
  if (!m_info.DeleteUninstallKey(m_system)) {
    outcome = guid.IsEmpty() ? UninstallKeyOutcome::NoGuid : UninstallKeyOutcome::ParentDoesNotOpen;
  } else if (!wasThere) {
    outcome = UninstallKeyOutcome::NotThere;
  } else {
    // The system deletes no key that has subkeys: the entry then stays by
    // the rule of this step.
    outcome = m_system.KeyExists(HKEY_LOCAL_MACHINE, key) ? UninstallKeyOutcome::HasSubkeys
                                                          : UninstallKeyOutcome::Deleted;
  }
  m_observer.OnUninstallKeyDone(guid, outcome);
}

void CUninstallRun::RemoveDescFolder() {
  CString recorded = m_info.GetDescPath();
  CCheckedPath folder(recorded);
  CString systemFolder;
  PathVerdict verdict = CheckFolder(folder, &systemFolder);
  m_observer.OnDescFolder(recorded, verdict, systemFolder);
  if (verdict == PathVerdict::Usable) SweepEmptyFolders(folder, m_system, &m_observer);
}

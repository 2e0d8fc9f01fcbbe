#include "run/UninstallRun.h"

#include "recordfile/RecordNames.h"
#include "removal/FolderGuards.h"
#include "removal/InstallationView.h"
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

// The path of an item as the record spells it, which is what the user knows
// it by; the checked path where the record has none.
const CString& RecordedPath(const CRunItem& entry, LPCSTR key) {
  const CString* recorded = entry.item->FindValue(key);
  return recorded ? *recorded : entry.path.Path();
}

}  // namespace

CUninstallRun::CUninstallRun(CUninstallInfo& info, CRemovalSystem& system, CRunObserver& observer)
    : m_info(info), m_system(system), m_observer(observer) {}

void CUninstallRun::Run() {
  BuildLists();
  m_observer.OnListsReady(GetTotal());
  ReleaseSharedFiles();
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
  m_observer.OnRunDone();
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
  CSharedCounts sharedCounts(m_system, doc.m_strGUID);
  // Room for every item at once: a list that grows by doubling copies its
  // items and keeps up to half again as much room as it uses.
  m_files.reserve(static_cast<size_t>(doc.m_lstCopyFile.GetCount()));
  m_dirs.reserve(static_cast<size_t>(doc.m_lstCreateDir.GetCount()));
  m_regItems.reserve(static_cast<size_t>(doc.m_lstRegItem.GetCount()));
  m_shellObjs.reserve(static_cast<size_t>(doc.m_lstShellObj.GetCount()));
  // Every list is built before anything is removed, so that every rule
  // sees the installation as it was. Each path is checked once, here.
  ForEachItem(doc.m_lstCopyFile, [&](CRunItem entry) {
    entry.path = CheckItemPath(entry.item, item_key::kFileName);
    if (IsUninstallerFile(entry.path, ownFolder)) entry.path.Refuse(PathVerdict::UninstallerFile);
    // A file other installations still use stays with its registration.
    CSharedCount shared;
    const CString* recorded = entry.item->FindValue(item_key::kFileName);
    bool sharedCounted = recorded && sharedCounts.Find(entry.path, *recorded, shared);
    // A count is released once: not where an interrupted run of this
    // installation lowered it, nor for a second entry of the same file.
    if (sharedCounted && !shared.releasedBefore && !shared.namedBefore) m_shared.push_back({entry, shared});
    bool othersUseIt = sharedCounted && shared.CountLeft() > 0;
    // Every component takes its step, whether it is unregistered or not.
    UINT kind = 0;
    if (GetComponentKind(entry.item, kind)) {
      m_components.push_back({entry, kind, entry.path.IsUsable() && !othersUseIt});
      if (!othersUseIt && !entry.path.IsUsable())
        m_observer.OnSkipped(RunPhase::Components, entry, entry.path.Verdict());
    }
    RemovalDecision decision = DecideFileRemoval(entry.item, entry.path, m_system);
    if (othersUseIt) {
      decision.remove = FALSE;
      decision.reason = RemovalReason::SharedFileKeeps;
      // The count with this installation's use in it.
      decision.sharedCount = shared.CountLeft() + 1;
    }
    if (decision.remove) m_files.push_back(entry);
    m_observer.OnFileDecided(entry, decision);
  });
  ForEachItem(doc.m_lstCreateDir, [&](CRunItem entry) {
    entry.path = CheckItemFolder(entry.item, item_key::kDirName, m_system.SystemFolders());
    if (IsUninstallerFile(entry.path, ownFolder)) entry.path.Refuse(PathVerdict::UninstallerFile);
    if (entry.path.IsUsable())
      m_dirs.push_back(entry);
    else
      m_observer.OnSkipped(RunPhase::Dirs, entry, entry.path.Verdict());
  });
  ForEachItem(doc.m_lstRegItem, [&](const CRunItem& entry) {
    // A Path and Name held as one text are settled here, before anything
    // is removed, so that the rule and its live value test see the fields
    // the removal acts on.
    CRegItemFields fields;
    RemovalDecision decision;
    bool listed = GetRegItemEntry(entry.item, fields, decision, m_system) != FALSE;
    if (listed) {
      m_regItems.push_back(entry);
      if (fields.reading == RegFieldsReading::Resolved) m_resolved[entry.number] = fields;
    }
    m_observer.OnRegItemDecided(entry, fields, decision, listed);
  });
  ForEachItem(doc.m_lstShellObj, [&](CRunItem entry) {
    entry.path = CheckShellObjPath(entry.item, m_system.SystemFolders());
    // A shortcut or group item naming the record would take it away before
    // the clean-up reads it.
    if (IsUninstallerFile(entry.path, ownFolder)) entry.path.Refuse(PathVerdict::UninstallerFile);
    m_shellObjs.push_back(entry);
    if (!entry.item->FindValue(item_key::kType) || !entry.path.IsUsable())
      m_observer.OnSkipped(RunPhase::ShellObjs, entry,
                           entry.path.IsUsable() ? PathVerdict::Empty : entry.path.Verdict());
  });
}

void CUninstallRun::ReleaseSharedFiles() {
  for (const auto& shared : m_shared) {
    RemovalResult result = ReleaseSharedFile(shared.second, m_system);
    m_observer.OnSharedReleased(shared.first, shared.second, result);
  }
}

void CUninstallRun::UnregisterComponents() {
  m_observer.OnPhaseBegin(RunPhase::Components);
  for (const CRunComponent& component : m_components) {
    if (component.unregister) {
      const CRunItem& entry = component.entry;
      m_observer.OnItem(RunPhase::Components, RecordedPath(entry, item_key::kFileName));
      // A component may hold the run for seconds (a server is waited for up
      // to its time-out).
      m_observer.OnBlockingStep();
      RemovalResult result = m_system.UnregisterComponent(entry.path.Path(), component.kind);
      m_observer.OnComponentDone(entry, component.kind, result);
    }
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::Components);
}

void CUninstallRun::RemoveFiles() {
  m_observer.OnPhaseBegin(RunPhase::Files);
  for (const CRunItem& entry : m_files) {
    RemovalResult result;
    if (entry.path.IsUsable()) {
      m_observer.OnItem(RunPhase::Files, RecordedPath(entry, item_key::kFileName));
      // A file in use goes when Windows next starts.
      result = DeleteFileOrSchedule(entry.path.Path(), m_system);
    }
    m_observer.OnFileDone(entry, result);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::Files);
}

void CUninstallRun::RemoveDirectories() {
  m_observer.OnPhaseBegin(RunPhase::Dirs);
  // Last to first, so that a folder recorded after its parent goes first.
  for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it) {
    m_observer.OnItem(RunPhase::Dirs, RecordedPath(*it, item_key::kDirName));
    // A folder that still holds anything stays: that is the rule, not a
    // failure.
    RemovalResult result = RemoveCreatedFolder(it->path.Path(), m_system);
    m_observer.OnDirDone(*it, result);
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
    const CRegItemFields fields = FieldsOf(*it);
    RemovalResult result = RemoveRegEntry(fields.type, fields.root, fields.path, fields.name, m_system);
    m_observer.OnRegItemDone(*it, fields, result);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::RegItems);
}

void CUninstallRun::RemoveShellObjs() {
  m_observer.OnPhaseBegin(RunPhase::ShellObjs);
  // Last to first, so that the shortcuts recorded after their group go
  // before the group folder is tried.
  for (auto it = m_shellObjs.rbegin(); it != m_shellObjs.rend(); ++it) {
    const CString* type = it->item->FindValue(item_key::kType);
    if (type && it->path.IsUsable()) {
      m_observer.OnItem(RunPhase::ShellObjs, kNoText);
      // The shell hears of the object as the record spells it.
      RemovalResult result =
          RemoveShellObjectOfType(*type, it->path.Path(), RecordedPath(*it, item_key::kPath), TRUE, m_system);
      m_observer.OnShellObjDone(*it, result);
    }
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::ShellObjs);
}

CRegItemFields CUninstallRun::FieldsOf(const CRunItem& entry) const {
  auto resolved = m_resolved.find(entry.number);
  return resolved != m_resolved.end() ? resolved->second : RecordedRegItemFields(entry.item);
}

void CUninstallRun::DeleteUninstallKey() {
  RemovalResult result = m_info.DeleteUninstallKey(m_system);
  m_observer.OnUninstallKeyDone(m_info.m_setupInfo.m_strGUID, result);
}

void CUninstallRun::RemoveDescFolder() {
  CString recorded = m_info.GetDescPath();
  CCheckedPath folder(recorded);
  CString systemFolder;
  PathVerdict verdict = CheckSweptFolder(folder, m_system.SystemFolders(), &systemFolder);
  m_observer.OnDescFolder(recorded, verdict, systemFolder);
  if (verdict == PathVerdict::Usable) SweepEmptyFolders(folder, m_system, &m_observer);
}

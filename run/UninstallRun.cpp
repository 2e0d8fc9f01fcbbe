#include "run/UninstallRun.h"

#include "platform/PathParts.h"
#include "recordfile/RecordNames.h"
#include "removal/FileRemoval.h"
#include "removal/FolderGuards.h"
#include "removal/RegistryRemoval.h"
#include "removal/ShellObjectRemoval.h"

namespace {

const CString kNoText;

// The path of an item as the record spells it, which is what the user knows
// it by; the checked path where the record has none.
const CString& RecordedPath(const CListItem& entry, LPCSTR key) {
  const CString* recorded = entry.item->FindValue(key);
  return recorded ? *recorded : entry.path.Path();
}

// What became of a listed item, at its turn.
CItemOutcome Done(ItemSection section, const CListItem& entry, ItemKind kind, const RemovalResult& result) {
  CItemOutcome outcome = CItemOutcome::Of(section, entry.number, kind);
  outcome.item = entry.item;
  outcome.path = &entry.path.Path();
  outcome.verdict = entry.path.Verdict();
  outcome.result = result;
  return outcome;
}

}  // namespace

CUninstallRun::CUninstallRun(CUninstallInfo& info, CRemovalSystem& system, CRunObserver& observer)
    : m_info(info), m_system(system), m_observer(observer) {}

void CUninstallRun::Run() {
  BuildLists();
  m_observer.OnListsReady(GetTotal());
  ReleaseSharedFiles();
  if (!m_lists.components.empty()) UnregisterComponents();
  if (!m_lists.files.empty()) RemoveFiles();
  if (!m_lists.dirs.empty()) RemoveDirectories();
  if (!m_lists.regItems.empty()) RemoveRegItems();
  if (!m_lists.shellObjs.empty()) RemoveShellObjs();
  // The final steps act on the installation as a whole: not on the word of
  // a record that was not read whole.
  if (m_info.m_bReadWhole) DeleteUninstallKey();
  m_observer.OnStep();
  if (m_info.m_bReadWhole) RemoveDescFolder();
  m_observer.OnStep();
  m_observer.OnRunDone();
}

int CUninstallRun::GetTotal() const { return static_cast<int>(m_lists.Count()) + 2; }

void CUninstallRun::BuildLists() {
  m_observer.OnLoading();
  m_info.LoadSetupInfo();
  if (!m_info.m_bReadWhole) return;
  BuildRemovalLists(m_info.m_setupInfo, PathDirPart(m_info.m_strPath), m_system, &m_observer, m_lists);
}

void CUninstallRun::ReleaseSharedFiles() {
  for (const auto& shared : m_lists.shared) {
    CItemOutcome outcome = Done(ItemSection::CopyFile, shared.first, ItemKind::SharedCount,
                                ReleaseSharedFile(shared.second, m_system));
    outcome.shared = &shared.second;
    m_observer.OnItemDone(outcome);
  }
}

void CUninstallRun::UnregisterComponents() {
  m_observer.OnPhaseBegin(RunPhase::Components);
  for (const CListedComponent& component : m_lists.components) {
    if (component.unregister) {
      const CListItem& entry = component.entry;
      m_observer.OnItem(ItemKind::Component, RecordedPath(entry, item_key::kFileName));
      // A component may hold the run for seconds (its process is waited for
      // up to its time-out): the dialog shows it whole first.
      m_observer.OnBlockingStep();
      CItemOutcome outcome = Done(ItemSection::CopyFile, entry, ItemKind::Component,
                                  m_system.UnregisterComponent(entry.path.Path(), component.kind));
      outcome.regType = component.kind;
      m_observer.OnItemDone(outcome);
    }
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::Components);
}

void CUninstallRun::RemoveFiles() {
  m_observer.OnPhaseBegin(RunPhase::Files);
  for (const CListItem& entry : m_lists.files) {
    RemovalResult result;
    if (entry.path.IsUsable()) {
      m_observer.OnItem(ItemKind::File, RecordedPath(entry, item_key::kFileName));
      // A file in use goes when Windows next starts, unless it is let go
      // while the run's wait lasts.
      result = DeleteFileOrSchedule(entry.path.Path(), m_system, &m_inUseWait);
    }
    CItemOutcome outcome = Done(ItemSection::CopyFile, entry, ItemKind::File, result);
    // A program the user left running holds its own file until it ends.
    CString heldBy;
    if (result.outcome == Outcome::AtRestart) {
      heldBy = m_system.RunningProgramOf(entry.path.Path());
      if (!heldBy.IsEmpty()) outcome.heldBy = &heldBy;
    }
    m_observer.OnItemDone(outcome);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::Files);
}

void CUninstallRun::RemoveDirectories() {
  m_observer.OnPhaseBegin(RunPhase::Dirs);
  // Last to first, so that a folder recorded after its parent goes first.
  for (auto it = m_lists.dirs.rbegin(); it != m_lists.dirs.rend(); ++it) {
    m_observer.OnItem(ItemKind::Directory, RecordedPath(*it, item_key::kDirName));
    // A folder that still holds anything stays: that is the rule, not a
    // failure.
    CItemOutcome outcome =
        Done(ItemSection::CreateDir, *it, ItemKind::Directory, RemoveCreatedFolder(it->path.Path(), m_system));
    // A folder that holds the uninstall folder is handed to the clean-up at
    // the end, which removes the created folders that are empty once the
    // uninstall folder is gone; what it then finds decides.
    outcome.handedOver = outcome.result.outcome == Outcome::NotEmpty && HoldsUninstallFolder(it->path.Path());
    m_observer.OnItemDone(outcome);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::Dirs);
}

void CUninstallRun::RemoveRegItems() {
  m_observer.OnPhaseBegin(RunPhase::RegItems);
  // Last to first, so that the values recorded after their key go before
  // the key is tried.
  for (auto it = m_lists.regItems.rbegin(); it != m_lists.regItems.rend(); ++it) {
    const CRegItemFields fields = m_lists.FieldsOf(*it);
    const ItemKind kind = fields.IsKey() ? ItemKind::Key : ItemKind::Value;
    m_observer.OnItem(kind, kNoText);
    CItemOutcome outcome =
        Done(ItemSection::RegItem, *it, kind, RemoveRegEntry(fields.type, fields.root, fields.path, fields.name, m_system));
    outcome.fields = &fields;
    m_observer.OnItemDone(outcome);
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::RegItems);
}

void CUninstallRun::RemoveShellObjs() {
  m_observer.OnPhaseBegin(RunPhase::ShellObjs);
  // Last to first, so that the shortcuts recorded after their group go
  // before the group folder is tried.
  for (auto it = m_lists.shellObjs.rbegin(); it != m_lists.shellObjs.rend(); ++it) {
    if (CRemovalLists::ActsOn(*it)) {
      const CString& type = *it->item->FindValue(item_key::kType);
      const ItemKind kind = ShellObjectKindOf(type) == ShellObjectKind::Group ? ItemKind::Group : ItemKind::Shortcut;
      m_observer.OnItem(kind, kNoText);
      // The shell hears of the object as the record spells it.
      m_observer.OnItemDone(Done(ItemSection::ShellObj, *it, kind,
                                 RemoveShellObjectOfType(type, it->path.Path(), RecordedPath(*it, item_key::kPath),
                                                         TRUE, m_system)));
    }
    m_observer.OnStep();
  }
  m_observer.OnPhaseEnd(RunPhase::ShellObjs);
}

void CUninstallRun::DeleteUninstallKey() {
  CItemOutcome outcome = CItemOutcome::Of(ItemSection::Comm, 0, ItemKind::UninstallEntry);
  outcome.recorded = &m_info.m_setupInfo.m_strGUID;
  outcome.result = m_info.DeleteUninstallKey(m_system);
  m_observer.OnItemDone(outcome);
}

void CUninstallRun::RemoveDescFolder() {
  const CString recorded = m_info.GetDescPath();
  if (recorded.IsEmpty()) return;
  const CCheckedPath folder(recorded);
  CString systemFolder;
  CItemOutcome outcome = CItemOutcome::Of(ItemSection::Comm, 0, ItemKind::DescFolder);
  outcome.recorded = &recorded;
  outcome.path = &folder.Path();
  outcome.verdict = CheckSweptFolder(folder, m_system.SystemFolders(), &systemFolder);
  if (outcome.verdict == PathVerdict::SystemFolder) outcome.systemFolder = &systemFolder;
  bool swept = false;
  if (outcome.verdict == PathVerdict::Usable) {
    CSweepOutcomes sweep(ItemSection::Comm, m_observer);
    swept = SweepEmptyFolders(folder, m_system, &sweep) != FALSE;
  }
  // Still there, it stays; and where the sweep ran and it holds the
  // uninstall folder, the clean-up at the end sweeps it again.
  const bool there = MayBeThere(m_system, folder.Path());
  outcome.result = RemovalResult::Of(there ? Outcome::NotEmpty : swept ? Outcome::Removed : Outcome::NotThere);
  outcome.handedOver = outcome.verdict == PathVerdict::Usable && there && HoldsUninstallFolder(folder.Path());
  m_observer.OnItemDone(outcome);
}

bool CUninstallRun::HoldsUninstallFolder(const CString& folder) const {
  const CCheckedPath own(PathDirPart(m_info.m_strPath));
  return own.IsUsable() && !folder.IsEmpty() && IsPathInFolder(own.Path(), folder);
}

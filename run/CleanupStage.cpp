#include "run/CleanupStage.h"

#include <optional>
#include <vector>

#include "recordfile/RecordNames.h"
#include "removal/CheckedPath.h"
#include "removal/FolderGuards.h"
#include "removal/ItemPaths.h"
#include "removal/ShellObjectRemoval.h"
#include "run/UninstallInfo.h"

namespace {

CString InFolder(const CString& folder, LPCSTR name) {
  CString path;
  path.Format("%s\\%s", static_cast<LPCSTR>(folder), name);
  return path;
}

// Not there only on the system's word (SaysNotThere): a file it cannot
// reach may still be there to delete.
bool IsThere(CRemovalSystem& system, const CString& path) { return MayBeThere(system, path); }

// The attributes of path; INVALID_FILE_ATTRIBUTES where the system cannot
// give them.
DWORD AttributesOf(CRemovalSystem& system, const CString& path) {
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  system.Attributes(path, attributes);
  return attributes;
}

// Deletes the uninstaller's files, again and again while one of them stays
// (the first process may still be ending). Files that are not there are
// passed over.
void TellUninstallerFile(COutcomeListener* listener, const CString& path, const RemovalResult& result) {
  if (!listener) return;
  CItemOutcome outcome = CItemOutcome::Of(ItemSection::Cleanup, 0, ItemKind::UninstallerFile);
  outcome.path = &path;
  outcome.result = result;
  listener->OnItemDone(outcome);
}

void DeleteUninstallerFiles(const CString& folder, CRemovalSystem& system, COutcomeListener* listener,
                            CleanupRetry retry) {
  std::vector<CString> left;
  for (LPCSTR name : kUninstallerFiles) {
    CString path = InFolder(folder, name);
    if (IsThere(system, path)) left.push_back(path);
  }
  for (int attempt = 0; attempt < retry.attempts && !left.empty(); ++attempt) {
    if (attempt > 0) ::Sleep(retry.intervalMs);
    std::vector<CString> stays;
    for (const CString& path : left) {
      RemovalResult result = DeleteFileWithRetry(path, system);
      if (result.IsGone()) {
        TellUninstallerFile(listener, path, RemovalResult::Of(Outcome::Removed));
      } else {
        stays.push_back(path);
      }
    }
    left.swap(stays);
  }
  // Still held: they go when Windows next starts, and the folder after them.
  for (const CString& path : left) {
    DWORD error = system.ScheduleRemoval(path);
    TellUninstallerFile(listener, path,
                        RemovalResult::Of(error == ERROR_SUCCESS ? Outcome::AtRestart : Outcome::Failed, error));
  }
}

// The created folders, last to first, each removed when it is empty now,
// with the guards of the run's own folder phase. A link is never removed
// here: it is not a folder the installation made.
void RemoveEmptyCreatedFolders(const CSetupInfo& record, CRemovalSystem& system, CFolderSweepListener* listener) {
  std::vector<CString> dirs;
  for (POSITION pos = record.m_lstCreateDir.GetHeadPosition(); pos;) {
    CCheckedPath dir = CheckItemFolder(record.m_lstCreateDir.GetNext(pos), item_key::kDirName, system.SystemFolders());
    if (dir.IsUsable()) dirs.push_back(dir.Path());
  }
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
    if (IsPlainFolder(AttributesOf(system, *it)) && RemoveCreatedFolder(*it, system).outcome == Outcome::Removed &&
        listener)
      listener->OnFolderRemoved(*it);
  }
}

}  // namespace

namespace {

BOOL IsUninstallFolder(const CCheckedPath& folder, CRemovalSystem& system) {
  if (!folder.IsUsable() || !IsOnLocalFixedDrive(folder.Path()) || IsVolumeRoot(folder.Path())) return FALSE;
  DWORD attributes = AttributesOf(system, InFolder(folder.Path(), kRecordFileName));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

BOOL IsUninstallFolder(const CString& folder, CRemovalSystem& system) {
  return IsUninstallFolder(CCheckedPath(folder), system);
}

BOOL ReadUninstallFolderRecord(const CString& folder, CRemovalSystem& system, CUninstallInfo& record) {
  CCheckedPath checked(folder);
  if (!IsUninstallFolder(checked, system)) return FALSE;
  record.m_strPath = InFolder(checked.Path(), kRecordFileName);
  record.LoadSetupInfo();
  return TRUE;
}

std::vector<CString> FoldersTheRunMayRemove(const CUninstallInfo& info, const CString& uninstallFolder,
                                            const CSystemFolders& systemFolders) {
  std::vector<CString> folders;
  CCheckedPath own(uninstallFolder);
  if (own.IsUsable()) folders.push_back(own.Path());
  const CSetupInfo& record = info.m_setupInfo;
  for (POSITION pos = record.m_lstCreateDir.GetHeadPosition(); pos;) {
    CCheckedPath dir = CheckItemFolder(record.m_lstCreateDir.GetNext(pos), item_key::kDirName, systemFolders);
    if (dir.IsUsable()) folders.push_back(dir.Path());
  }
  for (POSITION pos = record.m_lstShellObj.GetHeadPosition(); pos;) {
    const CSetupItem* item = record.m_lstShellObj.GetNext(pos);
    const CString* type = item->FindValue(item_key::kType);
    if (!type || ShellObjectKindOf(*type) != ShellObjectKind::Group) continue;
    CCheckedPath group = CheckShellObjPath(item, systemFolders);
    if (group.IsUsable()) folders.push_back(group.Path());
  }
  CString descPath = info.GetDescPath();
  if (!descPath.IsEmpty()) {
    CCheckedPath desc(descPath);
    if (CheckSweptFolder(desc, systemFolders) == PathVerdict::Usable) folders.push_back(desc.Path());
  }
  return folders;
}

CString ChooseCleanupFolder(const CString& recordedFolder, const CString& ownFolder) {
  if (recordedFolder.IsEmpty()) return CString();
  CCheckedPath own(ownFolder);
  if (!IsSamePath(CCheckedPath(recordedFolder), own)) return CString();
  return own.Path();
}

void RemoveUninstallFolder(const CString& folder, CRemovalSystem& system, COutcomeListener* listener,
                           CleanupRetry retry) {
  RemoveUninstallFolder(folder, nullptr, system, listener, retry);
}

void RemoveUninstallFolder(const CString& folder, const CUninstallInfo* loaded, CRemovalSystem& system,
                           COutcomeListener* listener, CleanupRetry retry) {
  CCheckedPath checked(folder);
  if (!IsUninstallFolder(checked, system)) return;
  const CString& full = checked.Path();
  DWORD attributes = AttributesOf(system, full);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // What lies behind the link belongs elsewhere; the link itself goes.
    const DWORD removed = system.RemoveFolder(full);
    if (listener) {
      CItemOutcome outcome = CItemOutcome::Of(ItemSection::Cleanup, 0, ItemKind::UninstallFolder);
      outcome.path = &full;
      outcome.isLink = true;
      outcome.result = removed == ERROR_SUCCESS ? RemovalResult::Of(Outcome::Removed)
                                                : RemovalResult::Of(Outcome::Failed, removed);
      listener->OnItemDone(outcome);
    }
    return;
  }

  // The record goes with the folder; what it names is needed after. The
  // run's own reading of it serves where there is one: a second copy of a
  // large record would double the program's size at its end.
  CUninstallInfo own;
  if (!loaded || !loaded->m_bReadWhole) {
    own.m_strPath = InFolder(full, kRecordFileName);
    own.LoadSetupInfo();
    loaded = &own;
  }
  const CUninstallInfo& info = *loaded;
  CString descPath = info.GetDescPath();

  DeleteUninstallerFiles(full, system, listener, retry);
  std::optional<CSweepOutcomes> told;
  if (listener) told.emplace(ItemSection::Cleanup, *listener);
  CFolderSweepListener* sweep = told ? &*told : nullptr;
  if (!SweepEmptyFolders(checked, system, sweep) && IsThere(system, full) && !system.IsScheduled(full) &&
      IsDirEmpty(full, system)) {
    // Empty, and still in use: another process stands in it. It goes at
    // the next restart, and the folders above it after.
    if (system.ScheduleRemoval(full) == ERROR_SUCCESS && sweep) sweep->OnFolderScheduled(full);
  }
  // Installers put the uninstall folder inside the application's folder,
  // which therefore stayed until now.
  RemoveEmptyCreatedFolders(info.m_setupInfo, system, sweep);
  if (!descPath.IsEmpty()) SweepEmptyFolders(CCheckedPath(descPath), system, sweep);
}

BOOL ScheduleUninstallFolder(const CString& folder, CRemovalSystem& system) {
  CCheckedPath checked(folder);
  if (!IsUninstallFolder(checked, system)) return FALSE;
  const CString& full = checked.Path();
  CUninstallInfo info;
  info.m_strPath = InFolder(full, kRecordFileName);
  info.LoadSetupInfo();

  for (LPCSTR name : kUninstallerFiles) {
    CString path = InFolder(full, name);
    if (IsThere(system, path)) system.ScheduleRemoval(path);
  }
  // The sweeps schedule each folder that holds nothing but what goes at the
  // next restart, after what it holds.
  SweepEmptyFolders(checked, system, nullptr);
  RemoveEmptyCreatedFolders(info.m_setupInfo, system, nullptr);
  CString descPath = info.GetDescPath();
  if (!descPath.IsEmpty()) SweepEmptyFolders(CCheckedPath(descPath), system, nullptr);
  return system.IsScheduled(full);
}

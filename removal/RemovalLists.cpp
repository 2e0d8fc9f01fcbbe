// The removal-list queries of the document. Every test they make reads the
// files and the registry as they are when the query runs, so the lists are
// built before anything is removed.
#include "removal/RemovalLists.h"

#include "recordfile/Numbers.h"
#include "recordfile/RecordNames.h"
#include "recordfile/SetupInfo.h"
#include "removal/FolderGuards.h"
#include "removal/RemovalDecision.h"
#include "removal/ShellObjectRemoval.h"
#include "removal/Win32RemovalSystem.h"

BOOL GetComponentKind(const CSetupItem* item, UINT& kind) {
  CString regType;
  if (!item->GetValue(item_key::kRegType, regType)) return FALSE;
  int number = ParseInt(regType);
  if (number <= 0) return FALSE;
  kind = static_cast<UINT>(number);
  return TRUE;
}

CCheckedPath CheckItemPath(const CSetupItem* item, LPCSTR key) {
  const CString* value = item->FindValue(key);
  return value ? CCheckedPath::OfRecordText(*value) : CCheckedPath(CString());
}

CCheckedPath CheckItemFolder(const CSetupItem* item, LPCSTR key, const CSystemFolders& systemFolders) {
  CCheckedPath folder = CheckItemPath(item, key);
  PathVerdict verdict = CheckFolder(folder, systemFolders);
  if (verdict != PathVerdict::Usable) folder.Refuse(verdict);
  return folder;
}

CCheckedPath CheckShellObjPath(const CSetupItem* item, const CSystemFolders& systemFolders) {
  const CString* type = item->FindValue(item_key::kType);
  if (type && ShellObjectKindOf(*type) == ShellObjectKind::Group)
    return CheckItemFolder(item, item_key::kPath, systemFolders);
  return CheckItemPath(item, item_key::kPath);
}

BOOL GetCreatedDir(const CSetupItem* item, CString& dir, const CSystemFolders& systemFolders) {
  if (!CheckItemFolder(item, item_key::kDirName, systemFolders).IsUsable()) return FALSE;
  item->GetValue(item_key::kDirName, dir);
  return TRUE;
}

BOOL MakeRegItemEntry(const CRegItemFields& fields, CString& entry) {
  if (!fields.Settled()) return FALSE;
  entry.Format("%s,%s,%s,%s", static_cast<LPCSTR>(fields.type), static_cast<LPCSTR>(fields.root),
               static_cast<LPCSTR>(fields.path), static_cast<LPCSTR>(fields.name));
  return TRUE;
}

BOOL MakeRegItemEntry(const CSetupItem* item, CString& entry) {
  return MakeRegItemEntry(RecordedRegItemFields(item), entry);
}

BOOL MakeShellObjEntry(const CSetupItem* item, CString& entry) {
  CString type, path;
  if (!item->GetValue(item_key::kType, type) || !item->GetValue(item_key::kPath, path)) return FALSE;
  entry.Format("%s,%s", static_cast<LPCSTR>(type), static_cast<LPCSTR>(path));
  return TRUE;
}

BOOL GetShellObjEntry(const CSetupItem* item, CString& entry, const CSystemFolders& systemFolders) {
  if (!CheckShellObjPath(item, systemFolders).IsUsable()) return FALSE;
  return MakeShellObjEntry(item, entry);
}

BOOL GetComponentEntry(const CSetupItem* item, CString& path, UINT& kind) {
  UINT number = 0;
  if (!GetComponentKind(item, number) || !CheckItemPath(item, item_key::kFileName).IsUsable()) return FALSE;
  item->GetValue(item_key::kFileName, path);
  kind = number;
  return TRUE;
}

BOOL GetFileEntry(const CSetupItem* item, CString& path, RemovalDecision& decision, CRemovalSystem& system) {
  decision = DecideFileRemoval(item, system);
  if (!decision.remove) return FALSE;
  item->GetValue(item_key::kFileName, path);
  return TRUE;
}

BOOL GetRegItemEntry(const CSetupItem* item, CRegItemFields& fields, RemovalDecision& decision, CRemovalSystem& system) {
  fields = ReadRegItemFields(item, system);
  // The rule first: its live value test runs even for an item that then
  // turns out to lack a field of its entry.
  decision = DecideRegItemRemoval(item, fields, system);
  return decision.remove && fields.Settled();
}

BOOL CSetupInfo::IsFileRemovable(const CSetupItem* item) const {
  CSystemFolders folders;
  CWin32RemovalSystem system(ViewOf(*this), folders);
  return DecideFileRemoval(item, system).remove;
}

BOOL CSetupInfo::IsRegItemRemovable(const CSetupItem* item) const {
  CSystemFolders folders;
  CWin32RemovalSystem system(ViewOf(*this), folders);
  return DecideRegItemRemoval(item, system).remove;
}

void CSetupInfo::GetComponentList(CStringArray& components, CUIntArray& kinds) const {
  POSITION pos = m_lstCopyFile.GetHeadPosition();
  while (pos) {
    CString path;
    UINT kind = 0;
    if (!GetComponentEntry(m_lstCopyFile.GetNext(pos), path, kind)) continue;
    components.Add(path);
    kinds.Add(kind);
  }
}

void CSetupInfo::GetFileList(CStringArray& files) const {
  CSystemFolders folders;
  CWin32RemovalSystem system(ViewOf(*this), folders);
  POSITION pos = m_lstCopyFile.GetHeadPosition();
  while (pos) {
    CString path;
    RemovalDecision decision;
    if (GetFileEntry(m_lstCopyFile.GetNext(pos), path, decision, system)) files.Add(path);
  }
}

void CSetupInfo::GetDirList(CStringArray& dirs) const {
  CSystemFolders folders;
  POSITION pos = m_lstCreateDir.GetHeadPosition();
  while (pos) {
    CString dir;
    if (GetCreatedDir(m_lstCreateDir.GetNext(pos), dir, folders)) dirs.Add(dir);
  }
}

void CSetupInfo::GetRegItemList(CStringArray& items) const {
  CSystemFolders folders;
  CWin32RemovalSystem system(ViewOf(*this), folders);
  POSITION pos = m_lstRegItem.GetHeadPosition();
  while (pos) {
    CRegItemFields fields;
    RemovalDecision decision;
    CString entry;
    if (GetRegItemEntry(m_lstRegItem.GetNext(pos), fields, decision, system) && MakeRegItemEntry(fields, entry))
      items.Add(entry);
  }
}

void CSetupInfo::GetShellObjList(CStringArray& items) const {
  CSystemFolders folders;
  POSITION pos = m_lstShellObj.GetHeadPosition();
  while (pos) {
    CString entry;
    if (GetShellObjEntry(m_lstShellObj.GetNext(pos), entry, folders)) items.Add(entry);
  }
}

/*
 * Reads the fields of record items and turns them into checked paths, a component number, or text
 * for display. Folder checks build on the plain path check and add the guards for system folders
 * and volume roots; shell objects take one or the other by their type. Functions that fill an
 * output argument write it only on success.
 */
#include "removal/ItemPaths.h"

#include "platform/PathParts.h"
#include "recordfile/Numbers.h"
#include "recordfile/RecordNames.h"
#include "removal/FolderGuards.h"
#include "removal/ShellObjectRemoval.h"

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
  // CheckFolder hands back the path's own verdict where it was already unusable, so that first
  // reason survives here.
  if (verdict != PathVerdict::Usable) folder.Refuse(verdict);
  return folder;
}

CCheckedPath CheckShellObjPath(const CSetupItem* item, const CSystemFolders& systemFolders) {
  const CString* type = item->FindValue(item_key::kType);
  // An item without a type is checked as a file path, without the folder guards.
  if (type && ShellObjectKindOf(*type) == ShellObjectKind::Group)
    return CheckItemFolder(item, item_key::kPath, systemFolders);
  return CheckItemPath(item, item_key::kPath);
}

bool IsUninstallerFile(const CCheckedPath& file, const CCheckedPath& folder) {
  if (!file.IsUsable() || !folder.IsUsable()) return false;
  // Asked of every file of the record: the name's length first.
  const CString& path = file.Path();
  // The first name that ends the path settles the answer, so the folders are compared at most once
  // per file.
  for (LPCSTR own : kUninstallerFiles) {
    int length = ::lstrlenA(own);
    // A path no longer than the name has no folder part and cannot match: a name of 9 characters
    // needs a path of at least 10.
    if (path.GetLength() <= length || path.Mid(path.GetLength() - length).CompareNoCase(own) != 0) continue;
    // The name must be the whole last part: the byte before it may be the
    // trail byte 0x5C of a double-byte character, which no search for the
    // last backslash takes for one.
    return PathNamePart(path).CompareNoCase(own) == 0 && IsSamePath(CCheckedPath(PathDirPart(path)), folder);
  }
  return false;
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
  // Read into locals, so that a missing path leaves entry untouched even when the type was found.
  CString type, path;
  if (!item->GetValue(item_key::kType, type) || !item->GetValue(item_key::kPath, path)) return FALSE;
  entry.Format("%s,%s", static_cast<LPCSTR>(type), static_cast<LPCSTR>(path));
  return TRUE;
}

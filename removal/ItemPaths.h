// The paths and entry texts of the record's items, as the lists and every
// check of them read them: a path is checked once, where the item enters
// the lists; composite entries join their fields with "," as they stand,
// without escaping, to be shown: the run acts on the fields themselves.
#pragma once

#include "platform/CString.h"
#include "recordfile/SetupItem.h"
#include "removal/CheckedPath.h"
#include "removal/RegItemFields.h"
#include "removal/SystemFolders.h"

// A [CopyFile] item is a self-registering component when its "RegType"
// reads as a number above 0; kind becomes that number. kind is untouched
// otherwise.
BOOL GetComponentKind(const CSetupItem* item, UINT& kind);

// The path under key of an item, checked as a file path: Empty when the
// key is absent. The checked path may refer to the item's own text, so the
// item must outlive it.
CCheckedPath CheckItemPath(const CSetupItem* item, LPCSTR key);

// A folder the record names as a whole: the "DirName" of a [CreateDir]
// item, the "Path" of a program group. Checked as a path, and refused when
// it is the root of a drive or share or one of the system's own folders (or
// above one, as systemFolders has them): such a folder is never the
// installation's to remove.
CCheckedPath CheckItemFolder(const CSetupItem* item, LPCSTR key, const CSystemFolders& systemFolders);

// The "Path" of a [ShellObj] item, checked as a folder for a group and as
// a file for any other type.
CCheckedPath CheckShellObjPath(const CSetupItem* item, const CSystemFolders& systemFolders);

// file is one of the uninstaller's own files in folder. Named in the record
// with the program's own folder, by any section (a file, a created folder,
// a shortcut or program group), it is left to the clean-up: the program
// runs from there and the record is read again after the run.
bool IsUninstallerFile(const CCheckedPath& file, const CCheckedPath& folder);

// "Type,Root,Path,Name" of a [RegItem] item's fields as they stand; FALSE
// (entry untouched) unless all four are present. Empty values are allowed.
// The text is for showing a list: a comma may stand inside a field, so the
// run never takes it apart again.
BOOL MakeRegItemEntry(const CSetupItem* item, CString& entry);
BOOL MakeRegItemEntry(const CRegItemFields& fields, CString& entry);

// "Type,Path" of a [ShellObj] item; FALSE (entry untouched) unless both are
// present.
BOOL MakeShellObjEntry(const CSetupItem* item, CString& entry);

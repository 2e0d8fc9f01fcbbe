// What makes an item of the record file an entry of one of the removal
// lists, and the entry's text. The list queries of CSetupInfo (declared with
// the document) are built on these and on RemovalDecision.h; composite
// entries join their fields with "," as they stand, without escaping, to be
// shown: the run acts on the fields themselves.
#pragma once

#include "platform/CString.h"
#include "recordfile/SetupItem.h"
#include "removal/CheckedPath.h"
#include "removal/RegItemFields.h"
#include "removal/RemovalDecision.h"
#include "removal/RemovalSystem.h"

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

// The "DirName" of a [CreateDir] item; FALSE when it is absent or empty, or
// a path the run does not act on (CheckItemFolder).
BOOL GetCreatedDir(const CSetupItem* item, CString& dir, const CSystemFolders& systemFolders);

// "Type,Root,Path,Name" of a [RegItem] item's fields as they stand; FALSE
// (entry untouched) unless all four are present. Empty values are allowed.
// The text is for showing a list: a comma may stand inside a field, so the
// run never takes it apart again.
BOOL MakeRegItemEntry(const CSetupItem* item, CString& entry);
BOOL MakeRegItemEntry(const CRegItemFields& fields, CString& entry);

// "Type,Path" of a [ShellObj] item; FALSE (entry untouched) unless both are
// present.
BOOL MakeShellObjEntry(const CSetupItem* item, CString& entry);

// A shell object to remove: "Type,Path", when both are present and the
// run acts on the path (CheckShellObjPath).
BOOL GetShellObjEntry(const CSetupItem* item, CString& entry, const CSystemFolders& systemFolders);

// Each of the following decides one item's part in its list, the way the
// list query does: TRUE when the item is an entry, with the entry's text.
// They are what the queries are built on, so anything that explains a list
// sees the same decisions.

// A component: its "FileName" and its kind. FALSE when the run does not act
// on the path (or it is absent): no library is loaded and no program is
// started from a path that the current folder would complete, or that names
// a device.
BOOL GetComponentEntry(const CSetupItem* item, CString& path, UINT& kind);

// An installed file to delete: its "FileName" (empty when absent). decision
// tells why it goes or stays; the file is read through system.
BOOL GetFileEntry(const CSetupItem* item, CString& path, RemovalDecision& decision, CRemovalSystem& system);

// A registry item to remove: its fields as the run reads them (a Path and
// Name held as one text settled against the registry through system), and
// the rule's decision on them. An item the rule removes is still no entry
// where its fields are not settled: it lacks one, or its Path and Name have
// no one reading on the machine.
BOOL GetRegItemEntry(const CSetupItem* item, CRegItemFields& fields, RemovalDecision& decision, CRemovalSystem& system);

// Removal of the program groups and shortcuts that the installation made. An
// entry of the shell-object list reads "Type,Path"; the type is "Group" or
// "Shortcut" in any letter case. After each recognised object the shell is
// told, so that open views drop it at once.
#pragma once

#include "platform/CString.h"
#include "removal/RemovalSystem.h"

// The two fields of an entry: the Type before the first "," and the Path,
// which ends at the next ",". FALSE when there is no Path.
BOOL SplitShellObjEntry(CString entry, CString& type, CString& path);

enum class ShellObjectKind { Group, Shortcut, Other };
// "Group" or "Shortcut" in any letter case; Other for every other type,
// which is not removed.
ShellObjectKind ShellObjectKindOf(const CString& type);

// What became of one shell object.
enum class ShellRemovalOutcome {
  NotAnEntry,       // no Path: nothing is touched
  OtherType,        // neither "Group" nor "Shortcut": nothing is touched
  GroupRemoved,
  GroupKept,        // the group folder still holds something: it stays by rule
  GroupIsLink,      // the group folder is a junction or link: what it leads to is not the group's
  ShortcutDeleted,
  NotThere,         // the shortcut or group was missing already
  Failed,           // the shortcut could not be deleted (read-only, in use) and is still there
};

// Removes the object an entry describes. FALSE when the entry has no Path
// (no "," or nothing after it) or names another type; TRUE otherwise, also
// when nothing could be removed. pFailed, when given, tells whether a
// shortcut could not be deleted and is still there (a group that still
// holds something stays by rule: no failure).
BOOL RemoveShellObject(CString entry, BOOL notify, BOOL* pFailed = nullptr,
                       CRemovalSystem& system = Win32RemovalSystem());

// The same from the two fields. For a recognised type, notify sends the two
// notifications whether or not the object went. outcome, when given, says
// what happened.
BOOL RemoveShellObjectOfType(CString type, CString path, BOOL notify, BOOL* pFailed = nullptr,
                             CRemovalSystem& system = Win32RemovalSystem(), ShellRemovalOutcome* outcome = nullptr);

// Deletes a shortcut file as it is: a read-only one stays. TRUE when it went.
BOOL DeleteShortcut(CString path, CRemovalSystem& system = Win32RemovalSystem());

// Removes the group folder when it holds nothing; a folder with anything in
// it, such as a shortcut the user added, stays with its contents, and so
// does a junction or link in the group's place. Always TRUE.
BOOL RemoveGroupFolder(CString path, CRemovalSystem& system = Win32RemovalSystem());

// Tells the shell that path is gone (events with SHCNF_PATHA | SHCNF_FLUSH),
// then cuts path in place at its last backslash and tells it that this
// parent folder changed (SHCNE_UPDATEDIR | SHCNE_INTERRUPT). A path without a
// backslash has no parent to name and gets only the first notification.
void NotifyShellRemoved(LONG events, LPSTR path, CRemovalSystem& system = Win32RemovalSystem());

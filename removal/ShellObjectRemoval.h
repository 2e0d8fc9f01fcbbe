// Removal of the program groups and shortcuts that the installation made,
// each named by the Type and Path of its [ShellObj] item (the Path may hold
// commas); the type is "Group" or "Shortcut" in any letter case. After each
// recognised object the shell is told, so that open views drop it at once.
#pragma once

#include "platform/CString.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalSystem.h"

enum class ShellObjectKind { Group, Shortcut, Other };
// "Group" or "Shortcut" in any letter case; Other for every other type,
// which is not removed.
ShellObjectKind ShellObjectKindOf(const CString& type);

// Removes the object of a type at path, the path the run checked: a
// shortcut as DeleteShortcut, a group as RemoveGroupFolder, PassedOver for
// any other type. For a recognised type, notify sends the two
// notifications (NotifyShellRemoved) whether or not the object went, about
// recorded, the path as the record spells it: the shell is told of the
// object it was told of when it was made, and a group recorded with a
// trailing backslash names itself, not its parent, as the folder that
// changed.
RemovalResult RemoveShellObjectOfType(const CString& type, const CString& path, const CString& recorded, BOOL notify,
                                      CRemovalSystem& system);

// Deletes a shortcut file as it is: a read-only one stays. Removed,
// NotThere, or Failed.
RemovalResult DeleteShortcut(CString path, CRemovalSystem& system);

// Removes the group folder when it holds nothing: Removed, NotThere,
// NotEmpty (a folder with anything in it, such as a shortcut the user added,
// stays with its contents), IsLink (a junction or link in the group's place
// stays, with what it leads to), or Failed.
RemovalResult RemoveGroupFolder(CString path, CRemovalSystem& system);

// Tells the shell that path is gone (events with SHCNF_PATHA | SHCNF_FLUSH),
// then cuts path in place at its last backslash and tells it that this
// parent folder changed (SHCNE_UPDATEDIR | SHCNE_INTERRUPT). A path without a
// backslash has no parent to name and gets only the first notification.
void NotifyShellRemoved(LONG events, LPSTR path, CRemovalSystem& system);

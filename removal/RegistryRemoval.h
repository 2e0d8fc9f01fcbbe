// Removal of the registry items that the installation wrote, each named by
// its fields (RegItemFields.h), never by a text joined from them: a comma
// may stand inside a Path or a Name. A "Key" item goes only when it holds
// neither a subkey nor a value; any other item is a value and is deleted
// outright (an empty Name: the key's default value). A parent key is never
// touched.
#pragma once

#include "platform/CString.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalSystem.h"

// HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT or HKEY_CURRENT_USER for their exact
// names (case counts); null for any other text.
HKEY RootKeyFromName(CString name);

// A "Key" item (the type in any letter case), as opposed to a value.
bool IsKeyItemType(const CString& type);

// The key a "Key" item names: its Name below its Path.
CString KeyItemPath(const CString& path, const CString& name);

// Removes the item the four fields name. A value: Removed, NotThere, or
// Failed (with the error of the deletion, or of opening its key for
// writing while the value is there). A "Key": Removed when it held nothing
// and went, NotEmpty when it still holds a value or subkey (it stays by
// rule), NotThere, or Failed. PassedOver for a root that names no
// predefined key, and (with ERROR_INVALID_DATA) for a "Key" whose Name is
// empty, which would name its parent. NotSignedIn for either where the
// machine reaches no user's registry for its root (RegistryUser.h).
RemovalResult RemoveRegEntry(CString type, CString root, CString path, CString name, CRemovalSystem& system);

// True when path opens below root and has neither a subkey nor a value. An
// item too large for the 255-byte name or 1024-byte data buffer still counts.
bool IsRegKeyEmpty(HKEY root, CString path, CRemovalSystem& system);

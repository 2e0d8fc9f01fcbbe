// Removal of the registry items that the installation wrote. An entry of the
// registry-item list reads "Type,Root,Path,Name". A "Key" item goes only
// when it holds neither a subkey nor a value; any other item is a value and
// is deleted outright. A parent key is never touched.
#pragma once

#include "platform/CString.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalSystem.h"

// HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT or HKEY_CURRENT_USER for their exact
// names (case counts); null for any other text.
HKEY RootKeyFromName(CString name);

// The four fields of an entry, taken off the front at each ",": the Name
// ends at the next "," and anything after it is ignored. FALSE when the
// entry runs out first (fewer than four fields, or an empty Name).
BOOL SplitRegItemEntry(CString entry, CString& type, CString& root, CString& path, CString& name);

// A "Key" item (the type in any letter case), as opposed to a value.
bool IsKeyItemType(const CString& type);

// Removes the item an entry describes: PassedOver when the entry has fewer
// than four fields (an empty Name included); otherwise as RemoveRegEntry.
RemovalResult RemoveRegItem(CString entry, CRemovalSystem& system);

// The same from the four fields. A value: Removed, NotThere, or Failed
// (with the error of the deletion, or of opening its key for writing while
// the value is there). A "Key": Removed when it held nothing and went,
// NotEmpty when it still holds a value or subkey (it stays by rule),
// NotThere, or Failed. PassedOver for a root that names no predefined key.
RemovalResult RemoveRegEntry(CString type, CString root, CString path, CString name, CRemovalSystem& system);

// True when path opens below root and has neither a subkey nor a value. An
// item too large for the 255-byte name or 1024-byte data buffer still counts.
bool IsRegKeyEmpty(HKEY root, CString path, CRemovalSystem& system);

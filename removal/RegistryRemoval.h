// Removal of the registry items that the installation wrote. An entry of the
// registry-item list reads "Type,Root,Path,Name". A "Key" item goes only
// when it holds neither a subkey nor a value; any other item is a value and
// is deleted outright. A parent key is never touched.
#pragma once

#include "platform/CString.h"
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

// What became of one registry item.
enum class RegRemovalOutcome {
  NotAnEntry,      // the entry has fewer than four fields (an empty Name): nothing is touched
  KeyDoesNotOpen,  // the key path does not open with write access: nothing is deleted
  ValueDeleted,
  ValueNotThere,   // the value was missing already
  KeyDeleted,
  KeyKept,         // the "Key" still holds something, or does not open: it stays by rule
  KeyNotThere,     // the "Key" was missing already
  Failed,          // a deletion was due and the item is still there
};

// Removes the item an entry describes. FALSE when the entry has fewer than
// four fields (an empty Name included) or its key does not open; TRUE
// otherwise, also when nothing could be deleted. pFailed, when given, tells
// whether the item was due to go and is still there: a deletion that
// failed, or a key path that does not open with write access while the item
// is there (a "Key" that still holds something stays by rule: no failure).
BOOL RemoveRegItem(CString entry, BOOL* pFailed = nullptr, CRemovalSystem& system = Win32RemovalSystem());

// The same from the four fields; outcome, when given, says what happened.
BOOL RemoveRegEntry(CString type, CString root, CString path, CString name, BOOL* pFailed = nullptr,
                    CRemovalSystem& system = Win32RemovalSystem(), RegRemovalOutcome* outcome = nullptr);

// True when path opens below root and has neither a subkey nor a value. An
// item too large for the 255-byte name or 1024-byte data buffer still counts.
bool IsRegKeyEmpty(HKEY root, CString path);

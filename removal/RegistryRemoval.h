// Removal of the registry items that the installation wrote. An entry of the
// registry-item list reads "Type,Root,Path,Name". A "Key" item goes only
// when it holds neither a subkey nor a value; any other item is a value and
// is deleted outright. A parent key is never touched.
#pragma once

#include "platform/CString.h"

// HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT or HKEY_CURRENT_USER for their exact
// names (case counts); null for any other text.
HKEY RootKeyFromName(CString name);

// The four fields of an entry, taken off the front at each ",": the Name
// ends at the next "," and anything after it is ignored. FALSE when the
// entry runs out first (fewer than four fields, or an empty Name).
BOOL SplitRegItemEntry(CString entry, CString& type, CString& root, CString& path, CString& name);

// What removal does with an item whose key opened, decided on the registry
// as it is now.
enum class RegRemovalStep {
  DeleteValue,  // any Type but "Key": the value name is deleted
  DeleteKey,    // "Key" (any case) whose subkey name holds nothing: it is deleted
  KeepKey,      // "Key" whose subkey name holds a subkey or a value, or does not open: it stays
};
RegRemovalStep DecideRegEntryRemoval(const CString& type, HKEY root, const CString& path, const CString& name);

// Removes the item an entry describes. FALSE when the entry has fewer than
// four fields (an empty Name included) or its key does not open; TRUE
// otherwise, also when nothing could be deleted. pFailed, when given, tells
// whether a deletion was tried, failed, and left the item in place (a "Key"
// that still holds something stays by rule: no failure).
BOOL RemoveRegItem(CString entry, BOOL* pFailed = nullptr);

// The same from the four fields.
BOOL RemoveRegEntry(CString type, CString root, CString path, CString name, BOOL* pFailed = nullptr);

// True when path opens below root and has neither a subkey nor a value. An
// item too large for the 255-byte name or 1024-byte data buffer still counts.
bool IsRegKeyEmpty(HKEY root, CString path);

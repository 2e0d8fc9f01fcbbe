// The deletions Windows carries out when it next starts
// (PendingFileRenameOperations). A deletion stays scheduled after its file
// or folder is gone, and is then carried out on whatever is at that path by
// then: an application installed again into the same folder before the
// restart would lose its files at boot.
#pragma once

#include <vector>

#include "platform/CString.h"

// Takes back the scheduled deletions of those of paths that are no longer
// there; renames, and the deletions of anything else, stay as they are.
// Only an administrator may change the list. The number taken back; -1 when
// the list cannot be read or written.
int TakeBackPendingDeletions(const std::vector<CString>& paths);

// File-system operations on which the removal of folders rests. Paths are
// absolute, with "\\" as separator; one trailing backslash is ignored.
#pragma once

#include "platform/CString.h"

// Cuts one trailing backslash off dir, if it has one (of two, one stays).
void CutOneTrailingBackslash(CString& dir);

// Deletes dir with everything below it, depth first, as far as it can: a
// file that cannot be deleted (even after its attributes are reset) stays,
// and so does every folder above it. A junction or directory link inside
// the tree is removed as a link and never followed. Does nothing for an
// empty path.
void DeleteDirTree(CString dir);

// True when dir holds nothing but "." and "..", or cannot be listed (a
// missing directory counts as empty). False for an empty path.
bool IsDirEmpty(CString dir);

// TRUE when the name or wildcard pattern matches at least one entry that is
// not a directory. Hidden and system files count.
BOOL FileExists(CString nameOrPattern);

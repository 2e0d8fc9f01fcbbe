// Splitting a path at its last backslash. The search is code-page aware: a
// backslash byte that is the trail byte of a double-byte character does not
// count.
#pragma once

#include "platform/CString.h"

// The text before the last backslash; empty when path is empty or holds
// none ("C:\App\UnInstall.exe" gives "C:\App").
CString PathDirPart(const CString& path);

// The text after the last backslash when that backslash stands at position
// 1 or later; the whole path when it has none or only a leading one.
CString PathNamePart(const CString& path);

// True when the last character of path is a backslash: a backslash byte that
// is the trail byte of a double-byte character (as in the folder name "表")
// is no separator.
bool EndsWithBackslash(const CString& path);

// Cuts one trailing backslash off path, if its last character is one (of
// two, one stays).
void CutOneTrailingBackslash(CString& path);

// Cuts every trailing backslash off path.
void CutTrailingBackslashes(CString& path);

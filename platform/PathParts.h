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

// The clean-up stage: the temporary copy of the program deletes the
// uninstall folder it was started for.
#pragma once

#include "platform/CString.h"

// TRUE when folder may be deleted as an uninstall folder: it holds the
// record file Setup.qxf, and it is neither a drive root nor the root of a
// network share. An argument that is wrong or hostile must not wipe a
// user's data.
BOOL IsUninstallFolder(const CString& folder);

// Deletes folder with everything in it if it is an uninstall folder. The
// first process may still be ending (its executable cannot be deleted while
// it runs), so while the folder stays, tries again for a few seconds.
void RemoveUninstallFolder(const CString& folder);

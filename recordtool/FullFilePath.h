// The full path of a file that the command line names, as the tool hands it
// to the uninstaller's code: the record's folder, and the profile reader,
// which would read a relative name against the Windows folder.
#pragma once

#include "platform/CString.h"

// path made full against the current folder; empty when the system cannot
// (a path of MAX_PATH * 2 characters or more).
CString FullFilePath(const CString& path);

// What a path in the record must be before the uninstall acts on it. The
// record is outside input: a relative path would be read against whatever
// the current folder is, and a folder sweep at the wrong place would empty
// folders that belong to the system or to other programs.
#pragma once

#include "platform/CString.h"

// A drive letter, a colon and a backslash ("C:\..."), or a network path
// "\\server\share" (with anything below it). A path without a drive or
// share ("notes.txt", "bin\app.exe", "\Temp\x", "C:x") is not absolute.
// "." and ".." parts are allowed: the system reads them.
bool IsAbsolutePath(const CString& path);

// path made full by the system (".", ".." and doubled separators
// resolved), without trailing backslashes; empty when that fails.
CString FullPath(const CString& path);

// A full path that names a drive root ("C:"), the root of a network share
// ("\\server\share") or of a mounted volume, or the empty path.
bool IsVolumeRoot(const CString& fullPath);

// A full path that is one of the system's own folders, or a folder above
// one: the Windows and system folders, Program Files and Common Files (both
// views), ProgramData, the folder of user profiles, the user's profile and
// its standard folders, the temporary folder, the Start menu and its
// Programs folder. which, when given, becomes the system folder concerned.
bool IsSystemFolderOrAbove(const CString& fullPath, CString* which = nullptr);

// Why a folder may not be swept of its empty subfolders, or nothing: the
// folder as given (absolute or not), in plain words for a report.
enum class SweepRefusal { None, NotAbsolute, VolumeRoot, SystemFolder };
SweepRefusal CheckSweepFolder(const CString& folder, CString* which = nullptr);

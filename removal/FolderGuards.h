// The guards for a folder that the record names as a whole: a folder sweep
// at the wrong place would empty folders that belong to the system or to
// other programs. They decide on the folder a path names (CheckedPath.h),
// never on how the record spells it.
#pragma once

#include "platform/CString.h"
#include "removal/CheckedPath.h"
#include "removal/SystemFolders.h"

// The guard for a folder that the record names as a whole (a created
// folder, a program group, DescPath, the uninstall folder): the path's own
// verdict, else VolumeRoot or SystemFolder (one of systemFolders, or above
// one), else Usable. which, when given, becomes the system folder concerned.
PathVerdict CheckFolder(const CCheckedPath& folder, const CSystemFolders& systemFolders, CString* which = nullptr);

// A canonical drive path whose volume is one of this computer's own fixed
// drives. False for a network path of any kind.
bool IsOnLocalFixedDrive(const CString& canonical);

// The guard for a folder that is swept of its empty folders or cleaned up
// as an uninstall folder (DescPath, the uninstall folder): NotFixedDrive
// where it is not on this computer's own fixed drives, else CheckFolder.
PathVerdict CheckSweptFolder(const CCheckedPath& folder, const CSystemFolders& systemFolders,
                             CString* which = nullptr);

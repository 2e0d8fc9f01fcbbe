// The installation's programs that are running now. Removed while they run,
// their files could only go at the next restart, and the programs would fail
// under their users: the uninstall asks for them to be closed first.
#pragma once

#include <vector>

#include "recordfile/SetupInfo.h"
#include "removal/RunningImages.h"
#include "removal/SystemFolders.h"

// The processes whose file is one of the record's [CopyFile] files or lies
// in one of its [CreateDir] folders (as far as the run acts on them). The
// uninstaller's own files in ownFolder are no programs to close, whichever
// process runs them: this one, or a second uninstall started beside it.
// systemFolders guards the folders as the run's guards do.
std::vector<CRunningImage> FindRunningPrograms(const CSetupInfo& record, const CString& ownFolder,
                                               const CSystemFolders& systemFolders);

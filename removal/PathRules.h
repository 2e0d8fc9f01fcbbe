// The checked paths from the record and their guards, in three parts:
// canonical paths (CheckedPath.h), the inventory of the system's own
// folders (SystemFolders.h) and the folder guards (FolderGuards.h). New code
// includes the part it uses; this header only gathers them for the files
// that still include it.
#pragma once

#include "removal/CheckedPath.h"
#include "removal/FolderGuards.h"
#include "removal/SystemFolders.h"

// Where a module of the running process lies.
#pragma once

#include "platform/CString.h"

// The full path of module (the executable when NULL), as GetModuleFileNameA
// gives it; empty when it cannot be read or does not fit MAX_PATH, since a
// path cut short would name another file.
CString GetModulePath(HMODULE module = nullptr);

// A function of a system DLL looked up at run time, where older systems
// lack it: the function's own pointer type (calling convention included)
// names what is expected, and FARPROC's generic signature is cast through.
#pragma once

#include <windows.h>

// Null when module is null or lacks the export.
template <typename Function>
Function ProcAddress(HMODULE module, LPCSTR name) {
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

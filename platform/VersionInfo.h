// The version-resource functions of version.dll, which is loaded at run
// time from the system folder (see SystemLibrary.h) rather than imported.
#pragma once

#include <vector>

#include "platform/Afx.h"

namespace versioninfo {

// As GetFileVersionInfoSizeA; 0 also when version.dll cannot be loaded.
DWORD GetSize(LPCSTR path, DWORD* handle);
// As GetFileVersionInfoA.
BOOL Get(LPCSTR path, DWORD handle, DWORD length, void* data);
// As VerQueryValueA.
BOOL QueryValue(const void* block, LPCSTR subBlock, void** buffer, UINT* length);

// The file's whole version information, to be queried with QueryValue;
// empty when the file has none or it cannot be read.
std::vector<BYTE> ReadBlock(LPCSTR path);

}  // namespace versioninfo

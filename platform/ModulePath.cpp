/*
 * Gets a module's path through a fixed buffer, taking a returned length of MAX_PATH as truncation.
 */
#include "platform/ModulePath.h"

CString GetModulePath(HMODULE module) {
  char path[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return CString();
  return CString(path, static_cast<int>(length));
}

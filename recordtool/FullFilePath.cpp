/*
 * Turns a failed or overlong answer from GetFullPathNameA into an empty string.
 */
#include "recordtool/FullFilePath.h"

CString FullFilePath(const CString& path) {
  char full[MAX_PATH * 2];
  DWORD length = ::GetFullPathNameA(path, sizeof full, full, nullptr);
  return (length > 0 && length < sizeof full) ? CString(full) : CString();
}

/*
 * Splits and trims paths at the backslash that CString's ReverseFind reports; a position of -1
 * means there is none.
 */
#include "platform/PathParts.h"

CString PathDirPart(const CString& path) {
  int slash = path.ReverseFind('\\');
  if (slash < 0) return CString();
  return path.Left(slash);
}

CString PathNamePart(const CString& path) {
  int slash = path.ReverseFind('\\');
  if (slash < 1) return path;
  // For "C:\App\" the last backslash is the final character, so the name is empty.
  return path.Mid(slash + 1);
}

bool EndsWithBackslash(const CString& path) {
  int length = path.GetLength();
  return length > 0 && path.ReverseFind('\\') == length - 1;
}

void CutOneTrailingBackslash(CString& path) {
  if (EndsWithBackslash(path)) path = path.Left(path.GetLength() - 1);
}

void CutTrailingBackslashes(CString& path) { path.TrimRight('\\'); }

#include "platform/PathParts.h"

CString PathDirPart(const CString& path) {
  int slash = path.ReverseFind('\\');
  if (slash < 0) return CString();
  return path.Left(slash);
}

CString PathNamePart(const CString& path) {
  int slash = path.ReverseFind('\\');
  if (slash < 1) return path;
  return path.Mid(slash + 1);
}

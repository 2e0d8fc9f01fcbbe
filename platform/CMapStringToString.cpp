#include "platform/CMapStringToString.h"

#include <cstring>

BOOL CMapStringToString::Lookup(LPCSTR key, CString& value) const {
  for (const auto& entry : m_entries) {
    if (std::strcmp(entry.first, key) == 0) {
      value = entry.second;
      return TRUE;
    }
  }
  return FALSE;
}

void CMapStringToString::SetAt(LPCSTR key, LPCSTR value) {
  for (auto& entry : m_entries) {
    if (std::strcmp(entry.first, key) == 0) {
      entry.second = value;
      return;
    }
  }
  m_entries.emplace_back(CString(key), CString(value));
}

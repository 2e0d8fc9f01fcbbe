#include "recordfile/SetupItem.h"

#include <cstring>

BOOL CSetupItem::GetValue(CString key, CString& value) const {
  value.Empty();
  return m_mapValues.Lookup(key, value);
}

void CSetupItem::SetValue(const CString& key, const CString& value) { m_mapValues.SetAt(key, value); }

const CString* CSetupItem::FindValue(LPCSTR key) const {
  const size_t length = std::strlen(key);
  for (const auto& entry : m_mapValues.Entries()) {
    if (entry.first.Str().size() == length && std::memcmp(entry.first, key, length) == 0) return &entry.second;
  }
  return nullptr;
}

#include "recordfile/SetupItem.h"

BOOL CSetupItem::GetValue(CString key, CString& value) const {
  value.Empty();
  return m_mapValues.Lookup(key, value);
}

void CSetupItem::SetValue(const CString& key, const CString& value) { m_mapValues.SetAt(key, value); }

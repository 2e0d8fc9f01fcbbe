#include "recordfile/SetupItem.h"

BOOL CSetupItem::GetValue(CString key, CString& value) const {
  value.Empty();
  return m_mapValues.Lookup(key, value);
}

void CSetupItem::SetValue(CString key, CString value) { m_mapValues.SetAt(key, value); }

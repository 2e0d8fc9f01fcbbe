// One item of a record-file section: named text values. A key is present
// only if its line was in the file; a present value may be empty.
#pragma once

#include "platform/CMapStringToString.h"
#include "platform/CObject.h"

class CSetupItem : public CObject {
 public:
  // The keys the record file names (RecordNames.h) are shared by all items.
  CSetupItem();
  ~CSetupItem() override = default;

  // Empties value, then fills it when key is present. TRUE when present.
  BOOL GetValue(CString key, CString& value) const;
  // The stored value of key, not copied; NULL when key is absent.
  const CString* FindValue(LPCSTR key) const { return m_mapValues.Find(key); }
  // Adds key or replaces its value.
  void SetValue(const CString& key, const CString& value);
  // Removes key and its value, when present.
  void RemoveValue(LPCSTR key);

  CMapStringToString m_mapValues;
};

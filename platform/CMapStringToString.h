// Map from text keys to text values; keys compare with regard to case.
// Tuned for the small maps the program holds (a record item carries a
// handful of keys): entries sit in one vector and are looked up in turn.
#pragma once

#include <utility>
#include <vector>

#include "platform/CString.h"

class CMapStringToString {
 public:
  CMapStringToString() = default;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_entries.size()); }
  BOOL IsEmpty() const { return m_entries.empty(); }

  // TRUE and the value when key is present; value is untouched otherwise.
  BOOL Lookup(LPCSTR key, CString& value) const;
  // Adds key, or replaces its value.
  void SetAt(LPCSTR key, LPCSTR value);
  void RemoveAll() { m_entries.clear(); }

  // Entries in the order they were first added.
  const std::vector<std::pair<CString, CString>>& Entries() const { return m_entries; }

 private:
  std::vector<std::pair<CString, CString>> m_entries;
};

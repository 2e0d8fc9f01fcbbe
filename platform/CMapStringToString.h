// Map from text keys to text values; keys compare with regard to case.
// Tuned for the many small maps the program holds (a record item carries one
// to eight keys, nearly all of them from a fixed set of names): the entries
// sit in one block, sized to what they need, and are looked up in turn; a
// key from the set of names the owner gives is not stored again in each map.
#pragma once

#include <vector>

#include "platform/CString.h"

// Key names that many maps share, as texts that outlive every map using
// them.
struct CMapKeyNames {
  const CString* names;
  int count;
};

class CMapStringToString {
 public:
  // One key and its value, both as the map holds them.
  struct CEntry {
    const CString& first;
    const CString& second;
  };
  class CEntryIterator;
  class CEntryRange;

  CMapStringToString() = default;
  // Keys among names are kept as references to them.
  explicit CMapStringToString(const CMapKeyNames* names) : m_pNames(names) {}
  CMapStringToString(const CMapStringToString& other);
  CMapStringToString& operator=(const CMapStringToString& other);
  ~CMapStringToString() { RemoveAll(); }

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_entries.size()); }
  BOOL IsEmpty() const { return m_entries.empty(); }

  // TRUE and the value when key is present; value is untouched otherwise.
  BOOL Lookup(LPCSTR key, CString& value) const;
  // The stored value of key, not copied; NULL when key is absent. Valid
  // until the map next changes.
  const CString* Find(LPCSTR key) const;
  // Adds key, or replaces its value.
  void SetAt(LPCSTR key, LPCSTR value);
  void RemoveAll();

  // Entries in the order they were first added.
  CEntryRange Entries() const;

 private:
  struct CSlot {
    const CString* key;  // one of m_pNames, or a copy of the map's own
    CString value;
  };

  // The entry of key, key being length bytes long; -1 when there is none.
  int IndexOf(LPCSTR key, size_t length) const;
  // The name in m_pNames equal to key, or a new copy owned by the map.
  const CString* KeepKey(LPCSTR key, size_t length) const;
  bool OwnsKey(const CString* key) const;
  void CopyFrom(const CMapStringToString& other);

  std::vector<CSlot> m_entries;
  const CMapKeyNames* m_pNames = nullptr;
};

class CMapStringToString::CEntryIterator {
 public:
  explicit CEntryIterator(const CSlot* slot) : m_slot(slot) {}
  CEntry operator*() const { return CEntry{*m_slot->key, m_slot->value}; }
  CEntryIterator& operator++() {
    ++m_slot;
    return *this;
  }
  bool operator!=(const CEntryIterator& other) const { return m_slot != other.m_slot; }

 private:
  const CSlot* m_slot;
};

class CMapStringToString::CEntryRange {
 public:
  CEntryRange(const CSlot* begin, const CSlot* end) : m_begin(begin), m_end(end) {}
  CEntryIterator begin() const { return CEntryIterator(m_begin); }
  CEntryIterator end() const { return CEntryIterator(m_end); }

 private:
  const CSlot* m_begin;
  const CSlot* m_end;
};

inline CMapStringToString::CEntryRange CMapStringToString::Entries() const {
  const CSlot* first = m_entries.data();
  return CEntryRange(first, first + m_entries.size());
}

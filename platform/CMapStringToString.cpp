/*
 * Maps strings to strings in a vector that is searched from the front, so entries keep the order
 * in which they were added. A key is either borrowed from the name table at m_pNames or a heap
 * CString that the map owns. OwnsKey tells the two apart by address alone, and copying and
 * clearing rely on it.
 */
#include "platform/CMapStringToString.h"

#include <cstring>
#include <functional>
#include <utility>

namespace {

bool SameText(const CString& text, LPCSTR key, size_t length) {
  return static_cast<size_t>(text.GetLength()) == length && std::memcmp(static_cast<LPCSTR>(text), key, length) == 0;
}

}  // namespace

CMapStringToString::CMapStringToString(const CMapStringToString& other) : m_pNames(other.m_pNames) {
  CopyFrom(other);
}

CMapStringToString& CMapStringToString::operator=(const CMapStringToString& other) {
  if (this != &other) {
    // The old keys must go while m_pNames still names the old table, since OwnsKey judges them by
    // it.
    RemoveAll();
    m_pNames = other.m_pNames;
    CopyFrom(other);
  }
  return *this;
}

void CMapStringToString::CopyFrom(const CMapStringToString& other) {
  m_entries.reserve(other.m_entries.size());
  for (const CSlot& slot : other.m_entries) {
    // Owned keys are duplicated so that each map deletes its own; borrowed ones are shared, so the
    // table must outlive both maps.
    const CString* key = other.OwnsKey(slot.key) ? new CString(*slot.key) : slot.key;
    m_entries.push_back(CSlot{key, slot.value});
  }
}

bool CMapStringToString::OwnsKey(const CString* key) const {
  if (!m_pNames) return true;
  // std::less orders even unrelated pointers, which a plain < does not guarantee.
  std::less<const CString*> before;
  return before(key, m_pNames->names) || !before(key, m_pNames->names + m_pNames->count);
}

int CMapStringToString::IndexOf(LPCSTR key, size_t length) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (SameText(*m_entries[i].key, key, length)) return static_cast<int>(i);
  }
  return -1;
}

BOOL CMapStringToString::Lookup(LPCSTR key, CString& value) const {
  const int index = IndexOf(key, std::strlen(key));
  if (index < 0) return FALSE;
  value = m_entries[static_cast<size_t>(index)].value;
  return TRUE;
}

const CString* CMapStringToString::Find(LPCSTR key) const {
  const int index = IndexOf(key, std::strlen(key));
  // The pointer holds only until the entries are moved or cleared, as SetAt can do when it grows
  // the vector.
  return index < 0 ? nullptr : &m_entries[static_cast<size_t>(index)].value;
}

const CString* CMapStringToString::KeepKey(LPCSTR key, size_t length) const {
  if (m_pNames) {
    for (int i = 0; i < m_pNames->count; ++i) {
      if (SameText(m_pNames->names[i], key, length)) return &m_pNames->names[i];
    }
  }
  return new CString(key, static_cast<int>(length));
}

void CMapStringToString::SetAt(LPCSTR key, LPCSTR value) {
  const size_t length = std::strlen(key);
  const int index = IndexOf(key, length);
  if (index >= 0) {
    m_entries[static_cast<size_t>(index)].value = value;
    return;
  }
  // Grown a little at a time: most maps stop at a few entries, and room
  // for more would stay unused for the life of the map. The new entry is
  // made first: value may lie in the block that growing replaces.
  CSlot added{KeepKey(key, length), CString(value)};
  const size_t count = m_entries.size();
  // Capacity goes 1, 2, 3, 4, then by half: 6, 9, 13.
  if (count == m_entries.capacity()) m_entries.reserve(count < 4 ? count + 1 : count + count / 2);
  m_entries.push_back(std::move(added));
}

void CMapStringToString::RemoveAll() {
  for (const CSlot& slot : m_entries) {
    if (OwnsKey(slot.key)) delete slot.key;
  }
  m_entries.clear();
  m_entries.shrink_to_fit();
}

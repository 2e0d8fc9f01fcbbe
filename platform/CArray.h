// The framework's growable arrays, as the program uses them: appended to in
// order, indexed from 0.
#pragma once

#include <vector>

#include "platform/CString.h"

template <typename T>
class CArrayOf {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_items.empty(); }
  // Appends and returns the new element's index.
  INT_PTR Add(const T& item) {
    m_items.push_back(item);
    return GetSize() - 1;
  }
  const T& GetAt(INT_PTR index) const { return m_items[static_cast<size_t>(index)]; }
  void SetAt(INT_PTR index, const T& item) { m_items[static_cast<size_t>(index)] = item; }
  const T& operator[](INT_PTR index) const { return GetAt(index); }
  T& operator[](INT_PTR index) { return m_items[static_cast<size_t>(index)]; }
  void RemoveAll() { m_items.clear(); }

 private:
  std::vector<T> m_items;
};

using CStringArray = CArrayOf<CString>;
using CUIntArray = CArrayOf<UINT>;

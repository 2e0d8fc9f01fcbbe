// An ordered list that owns its objects, in the framework's list interface
// (head-to-tail walk with a POSITION) and with constant-time access by
// index. Objects are only ever appended; RemoveAll deletes them. The
// pointers sit in blocks of fixed size: a long list (a record of many
// thousand items) never holds room it does not use, nor copies itself
// while it grows.
#pragma once

#include <deque>
#include <memory>

#include "platform/Afx.h"

#ifndef POSITION
struct __POSITION {};
typedef __POSITION* POSITION;
#endif

template <typename T>
class COwningList {
 public:
  COwningList() = default;
  COwningList(const COwningList&) = delete;
  COwningList& operator=(const COwningList&) = delete;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
  BOOL IsEmpty() const { return m_items.empty(); }

  // Takes ownership of item and appends it.
  void AddTail(T* item) { m_items.emplace_back(item); }
  // The item at a 0-based index.
  T* GetAt(INT_PTR index) const { return m_items[static_cast<size_t>(index)].get(); }
  // Deletes every item, from head to tail, and empties the list.
  void RemoveAll() {
    for (auto& item : m_items) item.reset();
    m_items.clear();
    m_items.shrink_to_fit();
  }

  // Head-to-tail walk: POSITION pos = list.GetHeadPosition();
  // while (pos) { T* item = list.GetNext(pos); ... }
  POSITION GetHeadPosition() const { return m_items.empty() ? nullptr : ToPosition(0); }
  T* GetNext(POSITION& pos) const {
    size_t index = FromPosition(pos);
    pos = index + 1 < m_items.size() ? ToPosition(index + 1) : nullptr;
    return m_items[index].get();
  }

 private:
  static POSITION ToPosition(size_t index) { return reinterpret_cast<POSITION>(index + 1); }
  static size_t FromPosition(POSITION pos) { return reinterpret_cast<size_t>(pos) - 1; }

  std::deque<std::unique_ptr<T>> m_items;
};

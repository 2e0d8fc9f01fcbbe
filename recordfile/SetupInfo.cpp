/*
 * Keeps the four item lists: empties them, finds or appends an item by its number, and reads an
 * item's update type.
 */
#include "recordfile/SetupInfo.h"

#include "recordfile/Numbers.h"
#include "recordfile/RecordNames.h"

CSetupInfo::~CSetupInfo() { RemoveAllItems(); }

void CSetupInfo::RemoveAllItems() {
  m_lstCopyFile.RemoveAll();
  m_lstCreateDir.RemoveAll();
  m_lstRegItem.RemoveAll();
  m_lstShellObj.RemoveAll();
}

CSetupItem* CSetupInfo::GetItem(CSetupItemList& list, int index, BOOL create) {
  if (index < 1) return nullptr;
  if (index <= list.GetCount()) return list.GetAt(index - 1);
  // Only the next number is created, which keeps the numbering free of gaps: with 2 items, 3
  // appends and 4 gives NULL.
  if (create && index == list.GetCount() + 1) {
    CSetupItem* item = new CSetupItem;
    list.AddTail(item);
    return item;
  }
  return nullptr;
}

BOOL CSetupInfo::GetUpdateType(const CSetupItem* item, int& type) const {
  CString value;
  if (!item->GetValue(item_key::kUpdateType, value)) return FALSE;
  type = ParseInt(value);
  return TRUE;
}

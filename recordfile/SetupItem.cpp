/*
 * Keeps an item's text values in a string map, with one static table of the usual key names handed
 * to every map, and removes a key by rebuilding the map without it.
 */
#include "recordfile/SetupItem.h"

#include "recordfile/RecordNames.h"

namespace {

const CMapKeyNames* ItemKeyNames() {
  using namespace item_key;
  static const CString names[] = {kFileName, kRegType, kUninstall, kFileGroup, kModifyDate, kUpdateType, kDirName,
                                  kType,     kRoot,    kPath,      kName,      kDataType,   kData,      kPathAndName};
  // Static, so the pointer each map receives still points to a live table after this function
  // returns.
  static const CMapKeyNames keyNames{names, static_cast<int>(sizeof names / sizeof names[0])};
  return &keyNames;
}

}  // namespace

CSetupItem::CSetupItem() : m_mapValues(ItemKeyNames()) {}

BOOL CSetupItem::GetValue(CString key, CString& value) const {
  value.Empty();
  return m_mapValues.Lookup(key, value);
}

void CSetupItem::SetValue(const CString& key, const CString& value) { m_mapValues.SetAt(key, value); }

void CSetupItem::RemoveValue(LPCSTR key) {
  if (!m_mapValues.Find(key)) return;
  // The map keeps no gaps; a key goes rarely enough to build it anew.
  CMapStringToString kept(ItemKeyNames());
  // Removing "Path" from Type, Path and Name copies Type and Name only.
  for (const auto& entry : m_mapValues.Entries()) {
    if (entry.first != key) kept.SetAt(entry.first, entry.second);
  }
  m_mapValues = kept;
}

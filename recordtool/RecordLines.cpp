#include "recordtool/RecordLines.h"

namespace {

// The slot of a key among an item's lines: 0 for the main line (the empty
// key, or any of its fields), 1 + i for the i-th listed suffix; -1 for any
// other key.
int LineSlot(const CItemSectionFormat& format, const CString& key) {
  if (key.IsEmpty()) return 0;
  const int slot = KeySlot(format, key);
  if (slot < 0) return -1;
  // KeySlot counts the main line's fields first. With 4 such fields, slots 0 to 3 share line slot
  // 0, and key slot 5 becomes 1 + 5 - 4 = 2, the second suffix.
  return slot < format.mainFieldCount ? 0 : 1 + slot - format.mainFieldCount;
}

// The index comes from the address, so format must be the element of kItemSections itself; a copy
// of it would give a meaningless index.
size_t SectionOf(const CItemSectionFormat& format) { return static_cast<size_t>(&format - kItemSections); }

size_t SlotsOf(const CItemSectionFormat& format) { return 1 + static_cast<size_t>(format.suffixCount); }

}  // namespace

void CRecordLines::NoteHeader(const CString& section, int line) { m_headerLines.insert({section, line}); }

int CRecordLines::HeaderLine(const CString& section) const {
  auto found = m_headerLines.find(section);
  return found != m_headerLines.end() ? found->second : 0;
}

int CRecordLines::NoteCommHeader(int line) {
  // Taken before the push, or the first header would be reported as its own predecessor.
  const int first = CommLine();
  m_commHeaders.push_back(line);
  return first;
}

int CRecordLines::CommLine() const { return m_commHeaders.empty() ? 0 : m_commHeaders.front(); }

int CRecordLines::NoteCommKey(const CString& key, int line) {
  std::vector<int>& lines = m_commKeyLines[key];
  const int first = lines.empty() ? 0 : lines.front();
  if (first) m_repeatedCommKeys.insert(key);
  lines.push_back(line);
  return first;
}

bool CRecordLines::IsCommKeyGiven(const CString& key) const { return m_commKeyLines.count(key) != 0; }

bool CRecordLines::IsCommKeyRepeated(const CString& key) const { return m_repeatedCommKeys.count(key) != 0; }

int CRecordLines::CommKeyLine(const CString& key) const {
  auto found = m_commKeyLines.find(key);
  return found != m_commKeyLines.end() ? found->second.back() : 0;
}

void CRecordLines::NoteItemMade(const CItemSectionFormat& format, int index, int line) {
  std::vector<int>& firstLines = m_itemFirstLines[SectionOf(format)];
  // The resize also cuts the array down to index entries, so items have to be noted in ascending
  // order.
  firstLines.resize(static_cast<size_t>(index), 0);
  firstLines[static_cast<size_t>(index - 1)] = line;
}

int CRecordLines::NoteItemKey(const CItemSectionFormat& format, int index, const CString& storedKey, int line) {
  // The first and the last line of every key of every item are kept in one
  // array per section, a slot per key.
  const size_t slots = SlotsOf(format);
  std::vector<KeyLines>& keyLines = m_itemKeyLines[SectionOf(format)];
  // With 2 suffixes an item has 3 slots, so slot 2 of item 2 lies at 1 * 3 + 2 = 5. storedKey must
  // be a key of this section, since a slot of -1 would address another item's entry.
  const size_t at = static_cast<size_t>(index - 1) * slots + static_cast<size_t>(LineSlot(format, storedKey));
  if (keyLines.size() <= at) keyLines.resize(static_cast<size_t>(index) * slots);
  KeyLines& lines = keyLines[at];
  lines.last = line;
  if (lines.first == 0) {
    lines.first = line;
    return 0;
  }
  return lines.first;
}

int CRecordLines::ItemKeyLine(const CItemSectionFormat& format, int index, const CString& key) const {
  const size_t section = SectionOf(format);
  const int slot = LineSlot(format, key);
  const size_t at = static_cast<size_t>(index - 1) * SlotsOf(format) + static_cast<size_t>(slot);
  // The slot is tested first: for an unknown key it is -1, and the position computed from it
  // belongs to no slot of this item.
  if (slot >= 0 && at < m_itemKeyLines[section].size() && m_itemKeyLines[section][at].last)
    return m_itemKeyLines[section][at].last;
  const std::vector<int>& firstLines = m_itemFirstLines[section];
  return static_cast<size_t>(index) <= firstLines.size() ? firstLines[static_cast<size_t>(index - 1)] : 0;
}

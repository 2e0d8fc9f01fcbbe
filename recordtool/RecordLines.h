// Where the lines of a record stand, as an editor numbers them: each
// section's first header, the [Comm] headers and keys, and every key of
// every item. The line checks note them while the reader reads; the checks
// of the whole document then name the line a finding is about.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/CString.h"
#include "recordfile/RecordFormat.h"

class CRecordLines {
 public:
  // A section header. The first of each name is kept.
  void NoteHeader(const CString& section, int line);
  // The first header of section; 0 when there is none.
  int HeaderLine(const CString& section) const;

  // A [Comm] header; the line of the first one before it, 0 when there is
  // none.
  int NoteCommHeader(int line);
  // The first [Comm] header; 0 when there is none.
  int CommLine() const;

  // A [Comm] key line; the line where the key was first given, 0 when it
  // was not.
  int NoteCommKey(const CString& key, int line);
  bool IsCommKeyGiven(const CString& key) const;
  bool IsCommKeyRepeated(const CString& key) const;
  // The last line that gives key; 0 when none does.
  int CommKeyLine(const CString& key) const;

  // The line that made item index of format's section.
  void NoteItemMade(const CItemSectionFormat& format, int index, int line);
  // A line that stored the value of an item's key (the empty key for its
  // main line, else a suffix); the line that stored it first, 0 when none
  // did.
  int NoteItemKey(const CItemSectionFormat& format, int index, const CString& storedKey, int line);
  // The last line that stored an item key's value (any field of the main
  // line stands for its line), or the line that made the item when the key
  // has none; 0 when neither is known.
  int ItemKeyLine(const CItemSectionFormat& format, int index, const CString& key) const;

 private:
  struct KeyLines {
    int first = 0;
    int last = 0;
  };

  std::vector<int> m_commHeaders;
  std::map<CString, int> m_headerLines;
  std::map<CString, std::vector<int>> m_commKeyLines;
  std::set<CString> m_repeatedCommKeys;
  // Per section, one slot per item and key of the main line or a suffix.
  std::vector<KeyLines> m_itemKeyLines[kItemSectionCount];
  std::vector<int> m_itemFirstLines[kItemSectionCount];
};

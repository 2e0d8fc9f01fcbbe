#include "recordfile/WriteCheck.h"

#include <cstring>

#include "platform/CrtScan.h"
#include "recordfile/RecordNames.h"
#include "recordfile/RecordText.h"
#include "recordfile/SetupInfoParse.h"

namespace {

// What the reader takes back from a line "<key>=<value>": the line trimmed,
// split at its first "=", and the value's blanks cut. The key is plain
// ASCII, so the first "=" is the one after it in any code page.
CString ReadBack(const CString& value) {
  CString line = "I=" + value;
  TrimWhiteSpace(line);
  CString key, back;
  SplitKeyValue(line, key, back);
  return back;
}

// What a value holds, found in one pass over its bytes.
struct ByteScan {
  bool lineBreak = false;  // a carriage return or line feed
  bool nul = false;
  bool comma = false;
  bool sevenBit = true;
};

ByteScan ScanBytes(const CString& text) {
  unsigned char bits = 0;
  unsigned controls = 0;
  bool comma = false;
  for (char ch : text.Str()) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    bits |= byte;
    if (byte < 0x20) controls |= 1u << byte;
    comma = comma || byte == ',';
  }
  ByteScan scan;
  scan.lineBreak = (controls & ((1u << '\r') | (1u << '\n'))) != 0;
  scan.nul = (controls & 1u) != 0;
  scan.comma = comma;
  scan.sevenBit = bits < 0x80;
  return scan;
}

// Line breaks and NUL bytes: what no line can hold, whatever its place.
BOOL FindByteProblem(const ByteScan& scan, UnwritableReason& reason) {
  if (scan.lineBreak) {
    reason = UnwritableReason::LineBreak;
    return TRUE;
  }
  if (scan.nul) {
    reason = UnwritableReason::NulByte;
    return TRUE;
  }
  return FALSE;
}

void Add(std::vector<CUnwritableValue>& found, const CItemSectionFormat& format, int index, LPCSTR key,
         UnwritableReason reason) {
  found.push_back({format.name, index, key, reason});
}

// The fields of a compound main line, which the reader takes off the front
// of the value one at a time, each up to the next comma.
void FindMainLineProblem(const CItemSectionFormat& format, const CString* const* fields, int index,
                         std::vector<CUnwritableValue>& found) {
  const int count = format.mainFieldCount;
  UnwritableReason reason;
  ByteScan scans[4];
  bool sevenBit = true;
  for (int i = 0; i < count; ++i) {
    scans[i] = ScanBytes(*fields[i]);
    if (FindByteProblem(scans[i], reason)) {
      Add(found, format, index, format.mainKeys[i], reason);
      return;
    }
    sevenBit = sevenBit && scans[i].sevenBit;
  }
  // The value starts with the first field and ends with the last one or the
  // closing comma, so only a blank at the very start can be trimmed away.
  if (!fields[0]->IsEmpty() && (*fields[0])[0] == ' ') {
    Add(found, format, index, format.mainKeys[0], UnwritableReason::EdgeWhiteSpace);
    return;
  }
  if (sevenBit) {
    for (int i = 0; i < count; ++i) {
      if (scans[i].comma) {
        Add(found, format, index, format.mainKeys[i], UnwritableReason::FieldSplit);
        return;
      }
    }
    return;
  }
  // Double-byte characters: split as the reader splits, which steps over
  // them, and compare.
  CString joined;
  for (int i = 0; i < count; ++i) joined += (i ? "," : "") + *fields[i];
  if (NeedsClosingComma(*fields[count - 1])) joined += ",";
  CString value = ReadBack(joined);
  CString back[4];
  CString* const targets[] = {&back[0], &back[1], &back[2], &back[3]};
  int taken = 0;
  TakeFields(value, targets, count, taken);
  for (int i = 0; i < count; ++i) {
    if (i >= taken || back[i] != *fields[i]) {
      Add(found, format, index, format.mainKeys[i], UnwritableReason::FieldSplit);
      return;
    }
  }
}

// Where a key's value goes among an item's main fields and listed
// suffixes, in that order; -1 for a key the section has no line for.
int KeySlot(const CItemSectionFormat& format, const CString& key) {
  // The first letters mostly differ, and comparing one byte costs far less
  // than a call.
  auto same = [&key](LPCSTR name) { return key[0] == name[0] && std::strcmp(key, name) == 0; };
  if (key.IsEmpty()) return -1;
  for (int i = 0; i < format.mainFieldCount; ++i) {
    if (same(format.mainKeys[i])) return i;
  }
  for (int i = 0; i < format.suffixCount; ++i) {
    if (same(format.suffixes[i])) return format.mainFieldCount + i;
  }
  return -1;
}

}  // namespace

BOOL FindLineValueProblem(const CString& value, UnwritableReason& reason) {
  const ByteScan scan = ScanBytes(value);
  if (FindByteProblem(scan, reason)) return TRUE;
  const int length = value.GetLength();
  if (length == 0) return FALSE;
  const bool trimmed = scan.sevenBit ? value[0] == ' ' || IsCSpace(value[length - 1]) : ReadBack(value) != value;
  if (!trimmed) return FALSE;
  reason = UnwritableReason::EdgeWhiteSpace;
  return TRUE;
}

BOOL NeedsClosingComma(const CString& lastField) {
  return lastField.IsEmpty() || IsCSpace(lastField[lastField.GetLength() - 1]);
}

void FindUnwritableInItem(const CItemSectionFormat& format, const CSetupItem* item, int index,
                          std::vector<CUnwritableValue>& found) {
  // One pass puts each value in its place: the main fields, then the listed
  // suffixes. A key with no place is one the section has no line for.
  const int mainCount = format.mainFieldCount;
  const CString* values[4 + 5] = {};
  bool unlisted = false;
  for (const auto& entry : item->m_mapValues.Entries()) {
    const int slot = KeySlot(format, entry.first);
    if (slot < 0)
      unlisted = true;
    else
      values[slot] = &entry.second;
  }
  for (int i = 0; i < mainCount; ++i) {
    if (!values[i]) {
      Add(found, format, index, format.mainKeys[i], UnwritableReason::MainFieldMissing);
      return;
    }
  }
  UnwritableReason reason;
  if (mainCount > 1)
    FindMainLineProblem(format, values, index, found);
  else if (FindLineValueProblem(*values[0], reason))
    Add(found, format, index, format.mainKeys[0], reason);

  for (int i = 0; i < format.suffixCount; ++i) {
    const CString* value = values[mainCount + i];
    if (!value) continue;
    const LPCSTR key = format.suffixes[i];
    // An empty "UpdateType" reads as 0 and an empty "ModifyDate" as a date
    // no file has, while an absent one decides otherwise: no line the
    // writer could write says which was meant.
    if (value->IsEmpty() && (std::strcmp(key, item_key::kModifyDate) == 0 || std::strcmp(key, item_key::kUpdateType) == 0))
      Add(found, format, index, key, UnwritableReason::EmptyNotWritten);
    else if (FindLineValueProblem(*value, reason))
      Add(found, format, index, key, reason);
  }
  if (!unlisted) return;
  for (const auto& entry : item->m_mapValues.Entries()) {
    if (KeySlot(format, entry.first) < 0)
      found.push_back({format.name, index, entry.first, UnwritableReason::UnlistedKey});
  }
}

BOOL FindUnwritable(const CSetupInfo& info, std::vector<CUnwritableValue>& found, size_t limit) {
  const size_t before = found.size();
  auto full = [&] { return limit > 0 && found.size() - before >= limit; };
  for (const CItemSectionFormat& format : kItemSections) {
    const CSetupItemList& list = info.*format.list;
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos && !full();)
      FindUnwritableInItem(format, list.GetNext(pos), ++index, found);
  }
  UnwritableReason reason;
  for (const CCommKeyFormat& comm : kCommKeys) {
    if (full()) break;
    if (comm.text && FindLineValueProblem(info.*comm.text, reason))
      found.push_back({kCommSection, 0, comm.key, reason});
  }
  if (limit > 0 && found.size() - before > limit) found.resize(before + limit);
  return found.size() == before;
}

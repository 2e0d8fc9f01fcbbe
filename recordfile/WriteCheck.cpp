#include "recordfile/WriteCheck.h"

#include <cstring>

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

bool HasByte(const CString& text, char byte) {
  return std::memchr(static_cast<LPCSTR>(text), byte, static_cast<size_t>(text.GetLength())) != nullptr;
}

// Line breaks and NUL bytes: what no line can hold, whatever its place.
BOOL FindByteProblem(const CString& value, UnwritableReason& reason) {
  if (HasByte(value, '\r') || HasByte(value, '\n')) {
    reason = UnwritableReason::LineBreak;
    return TRUE;
  }
  if (HasByte(value, '\0')) {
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
  bool sevenBit = true;
  for (int i = 0; i < count; ++i) {
    if (FindByteProblem(*fields[i], reason)) {
      Add(found, format, index, format.mainKeys[i], reason);
      return;
    }
    sevenBit = sevenBit && IsSevenBit(*fields[i], fields[i]->GetLength());
  }
  // The value starts with the first field and ends with the last one or the
  // closing comma, so only a blank at the very start can be trimmed away.
  if (!fields[0]->IsEmpty() && (*fields[0])[0] == ' ') {
    Add(found, format, index, format.mainKeys[0], UnwritableReason::EdgeWhiteSpace);
    return;
  }
  if (sevenBit) {
    for (int i = 0; i < count; ++i) {
      if (HasByte(*fields[i], ',')) {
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

bool IsMainKey(const CItemSectionFormat& format, const CString& key) {
  for (int i = 0; i < format.mainFieldCount; ++i) {
    if (key == format.mainKeys[i]) return true;
  }
  return false;
}

}  // namespace

BOOL FindLineValueProblem(const CString& value, UnwritableReason& reason) {
  if (FindByteProblem(value, reason)) return TRUE;
  const int length = value.GetLength();
  if (length == 0) return FALSE;
  const bool trimmed = IsSevenBit(value, length) ? value[0] == ' ' || IsWhiteSpace(value[length - 1])
                                                 : ReadBack(value) != value;
  if (!trimmed) return FALSE;
  reason = UnwritableReason::EdgeWhiteSpace;
  return TRUE;
}

BOOL NeedsClosingComma(const CString& lastField) {
  return lastField.IsEmpty() || IsWhiteSpace(lastField[lastField.GetLength() - 1]);
}

void FindUnwritableInItem(const CItemSectionFormat& format, const CSetupItem* item, int index,
                          std::vector<CUnwritableValue>& found) {
  const CString* fields[4] = {};
  for (int i = 0; i < format.mainFieldCount; ++i) {
    fields[i] = item->FindValue(format.mainKeys[i]);
    if (!fields[i]) {
      Add(found, format, index, format.mainKeys[i], UnwritableReason::MainFieldMissing);
      return;
    }
  }
  UnwritableReason reason;
  if (format.mainFieldCount > 1)
    FindMainLineProblem(format, fields, index, found);
  else if (FindLineValueProblem(*fields[0], reason))
    Add(found, format, index, format.mainKeys[0], reason);

  for (int i = 0; i < format.suffixCount; ++i) {
    const LPCSTR key = format.suffixes[i];
    const CString* value = item->FindValue(key);
    if (!value) continue;
    // An empty "UpdateType" reads as 0 and an empty "ModifyDate" as a date
    // no file has, while an absent one decides otherwise: no line the
    // writer could write says which was meant.
    if (value->IsEmpty() && (std::strcmp(key, "ModifyDate") == 0 || std::strcmp(key, "UpdateType") == 0))
      Add(found, format, index, key, UnwritableReason::EmptyNotWritten);
    else if (FindLineValueProblem(*value, reason))
      Add(found, format, index, key, reason);
  }
  for (const auto& entry : item->m_mapValues.Entries()) {
    if (!IsMainKey(format, entry.first) && !IsListedSuffix(format, entry.first))
      found.push_back({format.name, index, entry.first, UnwritableReason::UnlistedKey});
  }
}

BOOL FindUnwritable(const CSetupInfo& info, std::vector<CUnwritableValue>& found, size_t limit) {
  const size_t before = found.size();
  auto full = [&] { return limit > 0 && found.size() - before >= limit; };
  for (const CItemSectionFormat& format : kItemSections) {
    const CSetupItemList& list = info.*format.list;
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos && !full();) FindUnwritableInItem(format, list.GetNext(pos), ++index, found);
  }
  UnwritableReason reason;
  for (const CCommKeyFormat& comm : kCommKeys) {
    if (full()) break;
    if (comm.text && FindLineValueProblem(info.*comm.text, reason)) found.push_back({kCommSection, 0, comm.key, reason});
  }
  if (limit > 0 && found.size() - before > limit) found.resize(before + limit);
  return found.size() == before;
}

#include "recordfile/WriteCheck.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/CrtScan.h"
#include "recordfile/ReaderAgreement.h"
#include "recordfile/RecordEncoding.h"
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

// Nothing but white space, or nothing at all.
bool IsBlank(const CString& text) {
  for (char ch : text.Str()) {
    if (!IsCSpace(ch)) return false;
  }
  return true;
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

// The fields of a compound main line as the writer writes them: every main
// field, or for an item whose Path and Name have more than one reading,
// Type, Root and the text of both as it was read.
struct MainLine {
  const CString* texts[4] = {};
  LPCSTR keys[4] = {};
  int count = 0;
  bool ambiguous = false;
};

// The line's text after "Item<n>=", as the writer writes it.
CString JoinMainLine(const MainLine& line) {
  CString joined;
  for (int i = 0; i < line.count; ++i) joined += (i ? "," : "") + *line.texts[i];
  if (!line.ambiguous && NeedsClosingComma(*line.texts[line.count - 1])) joined += ",";
  return joined;
}

// What the reader makes of the line as the writer writes it, compared with
// what it was made of. Commas are found character by character, so a field
// that ends in a lone lead byte takes the comma after it for its trail byte.
BOOL FindReadBackProblem(const CItemSectionFormat& format, const MainLine& line, LPCSTR& key,
                         UnwritableReason& reason) {
  const CString joined = JoinMainLine(line);
  std::vector<int> commas;
  for (int at = FindChar(joined, ','); at >= 0; at = FindChar(joined, ',', at + 1)) commas.push_back(at);
  auto isComma = [&commas](int at) { return std::binary_search(commas.begin(), commas.end(), at); };
  int start = 0;
  for (int i = 0; i < line.count; ++i) {
    const int end = start + line.texts[i]->GetLength();
    const bool mayHoldCommas = i == line.count - 1 && (line.ambiguous || !format.ambiguousKey);
    const auto firstInside = std::lower_bound(commas.begin(), commas.end(), start);
    const bool commaInside = !mayHoldCommas && firstInside != commas.end() && *firstInside < end;
    if (commaInside || (i < line.count - 1 && !isComma(end))) {
      key = line.keys[i];
      reason = UnwritableReason::FieldSplit;
      return TRUE;
    }
    start = end + 1;
  }
  const CString value = ReadBack(joined);
  CString back[4];
  int found = 0;
  MainLineReading reading = MainLineReading::NotCompound;
  const bool read = ReadMainLine(format, value, back, found, reading) != FALSE;
  if (!read || (reading == MainLineReading::PathAndName) != line.ambiguous) {
    // Too few commas in the text of Path and Name.
    key = line.keys[line.count - 1];
    reason = line.ambiguous ? UnwritableReason::PathAndNameSplits : UnwritableReason::FieldSplit;
    return TRUE;
  }
  for (int i = 0; i < line.count; ++i) {
    if (back[i] == *line.texts[i]) continue;
    key = line.keys[i];
    // The line's own end is trimmed; a field boundary moved otherwise.
    reason = value != joined && i == line.count - 1 ? UnwritableReason::EdgeWhiteSpace : UnwritableReason::FieldSplit;
    return TRUE;
  }
  return FALSE;
}

// The fields of a compound main line, which the reader splits at commas
// (SetupInfoParse.h says how).
void FindMainLineProblem(const CItemSectionFormat& format, const MainLine& line, int index,
                         std::vector<CUnwritableValue>& found) {
  UnwritableReason reason;
  ByteScan scans[4];
  bool sevenBit = true;
  for (int i = 0; i < line.count; ++i) {
    scans[i] = ScanBytes(*line.texts[i]);
    if (FindByteProblem(scans[i], reason)) {
      Add(found, format, index, line.keys[i], reason);
      return;
    }
    sevenBit = sevenBit && scans[i].sevenBit;
  }
  // The value starts with the first field and ends with the last one or the
  // closing comma, so only a blank at the very start can be trimmed away,
  // and, where no closing comma follows, white space at the very end.
  const CString& first = *line.texts[0];
  if (!first.IsEmpty() && first[0] == ' ') {
    Add(found, format, index, line.keys[0], UnwritableReason::EdgeWhiteSpace);
    return;
  }
  if (!sevenBit) {
    LPCSTR key = nullptr;
    if (FindReadBackProblem(format, line, key, reason)) Add(found, format, index, key, reason);
    return;
  }
  // Only the last field of a line without more than one reading may hold
  // commas, and only where no field after it can take them: a [ShellObj]
  // Path.
  const int commaFree = line.ambiguous ? line.count - 1 : format.ambiguousKey ? line.count : line.count - 1;
  for (int i = 0; i < commaFree; ++i) {
    if (scans[i].comma) {
      Add(found, format, index, line.keys[i], UnwritableReason::FieldSplit);
      return;
    }
  }
  if (!line.ambiguous) return;
  const CString& rest = *line.texts[line.count - 1];
  if (!rest.IsEmpty() && IsCSpace(rest[rest.GetLength() - 1])) {
    Add(found, format, index, line.keys[line.count - 1], UnwritableReason::EdgeWhiteSpace);
    return;
  }
  const int commas = CountChar(rest, ',') - (ReadLastComma(format, rest) == LastComma::Closing ? 1 : 0);
  if (commas < 2) Add(found, format, index, line.keys[line.count - 1], UnwritableReason::PathAndNameSplits);
}

// How the reader's trimming bears on a suffixed value, per section and
// suffix, worked out once.
struct SuffixRules {
  bool readTrimmedAlike = false;        // IsReadWithoutEdgeWhiteSpace
  bool absentDecidesOtherwise = false;  // ModifyDate and UpdateType: empty is not absent
};

const SuffixRules& RulesOf(const CItemSectionFormat& format, int suffix) {
  static const auto table = [] {
    std::array<std::array<SuffixRules, 5>, kItemSectionCount> rules{};
    for (int section = 0; section < kItemSectionCount; ++section) {
      const CItemSectionFormat& each = kItemSections[section];
      for (int i = 0; i < each.suffixCount; ++i) {
        const LPCSTR key = each.suffixes[i];
        rules[section][i].readTrimmedAlike = IsReadWithoutEdgeWhiteSpace(key) != FALSE;
        rules[section][i].absentDecidesOtherwise =
            std::strcmp(key, item_key::kModifyDate) == 0 || std::strcmp(key, item_key::kUpdateType) == 0;
      }
    }
    return rules;
  }();
  return table[static_cast<size_t>(&format - kItemSections)][static_cast<size_t>(suffix)];
}

// The record is written in the ANSI code page, and the reader takes a text
// without a mark that is well-formed UTF-8 beyond ASCII for UTF-8. The
// structure of the text is ASCII, so the text is so exactly where every
// value is well-formed UTF-8 and one holds more than ASCII. Each such value
// is then named, up to limit (0: all).
void FindUtf8Reading(const CSetupInfo& info, std::vector<CUnwritableValue>& found, size_t limit) {
  // In UTF-8 as the ANSI code page, the two readings are one.
  if (::GetACP() == CP_UTF8) return;
  std::vector<CUnwritableValue> beyondAscii;
  auto scan = [&beyondAscii](LPCSTR section, int index, const CString& key, const CString& value) {
    if (ScanBytes(value).sevenBit) return true;
    CUtf8Scan utf8;
    utf8.Feed(value, static_cast<size_t>(value.GetLength()));
    if (!utf8.IsUtf8()) return false;
    beyondAscii.push_back({section, index, key, UnwritableReason::ReadsAsUtf8});
    return true;
  };
  for (const CItemSectionFormat& format : kItemSections) {
    const CSetupItemList& list = info.*format.list;
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      const CSetupItem* item = list.GetNext(pos);
      ++index;
      for (const auto& entry : item->m_mapValues.Entries()) {
        if (!scan(format.name, index, entry.first, entry.second)) return;
      }
    }
  }
  for (const CCommKeyFormat& comm : kCommKeys) {
    if (comm.text && !scan(kCommSection, 0, comm.key, info.*comm.text)) return;
  }
  if (limit > 0 && beyondAscii.size() > limit) beyondAscii.resize(limit);
  found.insert(found.end(), beyondAscii.begin(), beyondAscii.end());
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
  return lastField.IsEmpty() || IsCSpace(lastField[lastField.GetLength() - 1]) || EndsWithChar(lastField, ',');
}

BOOL IsReadWithoutEdgeWhiteSpace(const CString& key) {
  using namespace item_key;
  static const LPCSTR kKeys[] = {kRegType, kUninstall, kUpdateType, kDataType, kModifyDate, kFileGroup,
                                 comm_key::kAppName, comm_key::kCompent};
  for (LPCSTR name : kKeys) {
    if (key == name) return TRUE;
  }
  return FALSE;
}

void FindUnwritableInItem(const CItemSectionFormat& format, const CSetupItem* item, int index,
                          std::vector<CUnwritableValue>& found) {
  // One pass puts each value in its place: the main fields, then the listed
  // suffixes. A key with no place is one the section has no line for.
  const int mainCount = format.mainFieldCount;
  const CString* values[4 + 5] = {};
  const CString* ambiguous = nullptr;
  bool unlisted = false;
  for (const auto& entry : item->m_mapValues.Entries()) {
    const int slot = KeySlot(format, entry.first);
    if (slot >= 0)
      values[slot] = &entry.second;
    else if (format.ambiguousKey && entry.first == format.ambiguousKey)
      ambiguous = &entry.second;
    else
      unlisted = true;
  }
  MainLine line;
  line.ambiguous = ambiguous != nullptr;
  // With Path and Name in one text, the line holds Type, Root and that.
  const int written = line.ambiguous ? 2 : mainCount;
  for (int i = 0; i < written; ++i) {
    if (!values[i]) {
      Add(found, format, index, format.mainKeys[i], UnwritableReason::MainFieldMissing);
      return;
    }
    line.texts[line.count] = values[i];
    line.keys[line.count++] = format.mainKeys[i];
  }
  if (line.ambiguous) {
    for (int i = written; i < mainCount; ++i) {
      if (values[i]) {
        Add(found, format, index, format.ambiguousKey, UnwritableReason::PathAndNameBeside);
        return;
      }
    }
    line.texts[line.count] = ambiguous;
    line.keys[line.count++] = format.ambiguousKey;
  }
  UnwritableReason reason;
  if (mainCount > 1)
    FindMainLineProblem(format, line, index, found);
  else if (FindLineValueProblem(*values[0], reason))
    Add(found, format, index, format.mainKeys[0], reason);

  for (int i = 0; i < format.suffixCount; ++i) {
    const CString* value = values[mainCount + i];
    if (!value) continue;
    const LPCSTR key = format.suffixes[i];
    const SuffixRules& rules = RulesOf(format, i);
    // An empty "UpdateType" reads as 0 and an empty "ModifyDate" as a date
    // no file has, while an absent one decides otherwise: no line the
    // writer could write says which was meant. White space alone reads
    // back empty.
    if (rules.absentDecidesOtherwise && IsBlank(*value))
      Add(found, format, index, key, UnwritableReason::EmptyNotWritten);
    else if (rules.readTrimmedAlike ? FindByteProblem(ScanBytes(*value), reason) : FindLineValueProblem(*value, reason))
      Add(found, format, index, key, reason);
  }
  if (!unlisted) return;
  for (const auto& entry : item->m_mapValues.Entries()) {
    if (KeySlot(format, entry.first) < 0 && !(format.ambiguousKey && entry.first == format.ambiguousKey))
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
    if (!comm.text) continue;
    const CString& value = info.*comm.text;
    if (IsReadWithoutEdgeWhiteSpace(comm.key) ? FindByteProblem(ScanBytes(value), reason)
                                              : FindLineValueProblem(value, reason))
      found.push_back({kCommSection, 0, comm.key, reason});
    else if ((comm.profile == ProfileRead::Compared || comm.profile == ProfileRead::Taken) &&
             !ProfileReadsAsWritten(value))
      found.push_back({kCommSection, 0, comm.key, UnwritableReason::ProfileReadsOtherwise});
  }
  if (!full()) FindUtf8Reading(info, found, limit > 0 ? limit - (found.size() - before) : 0);
  if (limit > 0 && found.size() - before > limit) found.resize(before + limit);
  return found.size() == before;
}

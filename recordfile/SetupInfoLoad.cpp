// Reading a record file into the document.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/CrtScan.h"
#include "recordfile/Numbers.h"
#include "recordfile/RecordFormat.h"
#include "recordfile/RecordText.h"
#include "recordfile/SectionFileReader.h"
#include "recordfile/SetupInfo.h"
#include "recordfile/SetupInfoParse.h"

ItemKeyForm ReadItemKey(const CString& key, int& index, CString& suffix, CString* numberText) {
  int at = FindChar(key, '_');
  int prefixLength = at < 0 ? key.GetLength() : at;
  suffix.Empty();
  if (at >= 0) suffix.Append(static_cast<LPCSTR>(key) + at + 1, key.GetLength() - at - 1);
  if (prefixLength <= 4) return ItemKeyForm::NotItemKey;
  if (std::strncmp(key, "Item", 4) != 0) return ItemKeyForm::NotItemKey;
  // Reading the number stops at the first character that is not a digit,
  // so it never runs past the "_" that ends the prefix.
  index = ParseInt(static_cast<LPCSTR>(key) + 4);
  if (numberText) {
    numberText->Empty();
    numberText->Append(static_cast<LPCSTR>(key) + 4, prefixLength - 4);
  }
  return index > 0 ? ItemKeyForm::ItemKey : ItemKeyForm::NumberNotPositive;
}

BOOL ParseItemKey(const CString& key, int& index, CString& suffix) {
  return ReadItemKey(key, index, suffix) == ItemKeyForm::ItemKey;
}

namespace {

// The text of value between two offsets.
CString Between(const CString& value, int first, int last) {
  CString part;
  part.Append(static_cast<LPCSTR>(value) + first, last - first);
  return part;
}

}  // namespace

LastComma ReadLastComma(const CItemSectionFormat& format, const CString& value) {
  if (!EndsWithChar(value, ',')) return LastComma::None;
  const int length = value.GetLength();
  // A lead byte of a double-byte character is never 0x2C or white space, so
  // the byte before the comma is a character of its own where it is one of
  // these.
  const char before = length >= 2 ? value[length - 2] : '\0';
  if (!format.ambiguousKey || before == ',' || IsCSpace(before)) return LastComma::Closing;
  return LastComma::ClosingOrBefore;
}

BOOL ReadMainLine(const CItemSectionFormat& format, const CString& value, CString (&fields)[4], int& found,
                  MainLineReading& reading) {
  const int length = value.GetLength();
  if (!format.ambiguousKey) {
    // Type, then the Path with every comma after the first.
    const int comma = FindChar(value, ',');
    found = length == 0 ? 0 : 1;
    if (comma < 0 || comma + 1 == length) return FALSE;
    found = 2;
    const int pathEnd = EndsWithChar(value, ',') ? length - 1 : length;
    fields[0] = Between(value, 0, comma);
    fields[1] = Between(value, comma + 1, pathEnd);
    reading = MainLineReading::Fields;
    return TRUE;
  }
  // The fields end before a closing comma.
  const bool closed = ReadLastComma(format, value) == LastComma::Closing;
  const int end = closed ? length - 1 : length;
  found = end == 0 ? 0 : CountChar(value, ',') - (closed ? 1 : 0) + 1;
  if (found < format.mainFieldCount) return FALSE;
  const int typeEnd = FindChar(value, ',');
  const int rootEnd = FindChar(value, ',', typeEnd + 1);
  fields[0] = Between(value, 0, typeEnd);
  fields[1] = Between(value, typeEnd + 1, rootEnd);
  if (found > format.mainFieldCount) {
    fields[2] = Between(value, rootEnd + 1, length);
    reading = MainLineReading::PathAndName;
    return TRUE;
  }
  const int pathEnd = FindChar(value, ',', rootEnd + 1);
  fields[2] = Between(value, rootEnd + 1, pathEnd);
  fields[3] = Between(value, pathEnd + 1, end);
  reading = MainLineReading::Fields;
  return TRUE;
}

std::vector<std::pair<CString, CString>> PathAndNameSplits(const CString& text) {
  const CItemSectionFormat& regItems = *FindItemSection("RegItem");
  const LastComma last = ReadLastComma(regItems, text);
  std::vector<std::pair<CString, CString>> splits;
  auto splitAtEachComma = [&splits](const CString& rest) {
    for (int at = FindChar(rest, ','); at >= 0; at = FindChar(rest, ',', at + 1))
      splits.emplace_back(rest.Left(at), rest.Mid(at + 1));
  };
  const CString dropped = last == LastComma::None ? text : text.Left(text.GetLength() - 1);
  if (last == LastComma::ClosingOrBefore) splitAtEachComma(text);
  splitAtEachComma(dropped);
  return splits;
}

namespace {

// A key line of an item section whose item did not exist yet where it
// stood: kept, in the order of the text, until a line makes that item.
struct CLateLine {
  ULONGLONG offset;
  CString section;
  CString key;
  CString value;
  int itemsBefore;  // the items of its section where it stood
};

// The lines waiting for their items, per item section and item number.
class CLateLines {
 public:
  void Keep(const CItemSectionFormat& format, int index, const CRecordKeyLine& line) {
    m_lines[&format - kItemSections][index].push_back(
        {line.offset, line.section, line.key, line.value, line.itemsBefore});
  }
  // The lines that wait for item index of format, taken out.
  std::vector<CLateLine> Take(const CItemSectionFormat& format, int index) {
    std::map<int, std::vector<CLateLine>>& waiting = m_lines[&format - kItemSections];
    std::vector<CLateLine> lines;
    if (waiting.empty()) return lines;
    auto found = waiting.find(index);
    if (found == waiting.end()) return lines;
    lines.swap(found->second);
    waiting.erase(found);
    return lines;
  }
  // The lines whose items never came, in the order of the text.
  std::vector<CLateLine> TakeRest() {
    std::vector<CLateLine> rest;
    for (auto& section : m_lines) {
      for (auto& entry : section) rest.insert(rest.end(), entry.second.begin(), entry.second.end());
      section.clear();
    }
    std::sort(rest.begin(), rest.end(), [](const CLateLine& a, const CLateLine& b) { return a.offset < b.offset; });
    return rest;
  }

 private:
  std::map<int, std::vector<CLateLine>> m_lines[kItemSectionCount];
};

// Stores what one key line gives in its item and tells line what became
// of it.
void StoreInItem(const CItemSectionFormat& format, CSetupItem* item, CRecordKeyLine& line) {
  if (!line.suffix.IsEmpty()) {
    if (IsListedSuffix(format, line.suffix)) {
      item->SetValue(line.suffix, line.value);
      line.use = RecordLineUse::ItemValue;
    } else {
      line.use = RecordLineUse::SuffixUnlisted;
    }
    return;
  }

  if (format.mainFieldCount == 1) {
    item->SetValue(format.mainKeys[0], line.value);
    line.use = RecordLineUse::ItemValue;
    return;
  }
  // A compound value gives the item all its fields or none of them, and
  // replaces what an earlier main line gave, whichever way that was read.
  CString fields[4];
  line.fieldsNeeded = format.mainFieldCount;
  if (!ReadMainLine(format, line.value, fields, line.fieldsFound, line.reading)) {
    line.use = RecordLineUse::TooFewFields;
    return;
  }
  if (line.reading == MainLineReading::PathAndName) {
    item->SetValue(format.mainKeys[0], fields[0]);
    item->SetValue(format.mainKeys[1], fields[1]);
    for (int i = 2; i < format.mainFieldCount; ++i) item->RemoveValue(format.mainKeys[i]);
    item->SetValue(format.ambiguousKey, fields[2]);
  } else {
    for (int i = 0; i < format.mainFieldCount; ++i) item->SetValue(format.mainKeys[i], fields[i]);
    if (format.ambiguousKey) item->RemoveValue(format.ambiguousKey);
  }
  line.use = RecordLineUse::ItemValue;
}

// Stores one key line of an item section in the item it names. A line
// whose item does not exist yet is kept in late and read when a line makes
// the item, just before that line. FALSE when the line is kept: it is told
// of then.
bool StoreItemLine(CSetupInfo& info, const CItemSectionFormat& format, CRecordKeyLine& line, CLateLines& late,
                   CRecordLoadObserver* observer) {
  ItemKeyForm form = ReadItemKey(line.key, line.index, line.suffix, observer ? &line.numberText : nullptr);
  if (form == ItemKeyForm::NotItemKey) {
    line.use = RecordLineUse::NotItemKey;
    return true;
  }
  if (form == ItemKeyForm::NumberNotPositive) {
    line.use = RecordLineUse::ItemNumberNotPositive;
    return true;
  }
  CSetupItemList& list = info.*format.list;
  line.itemsBefore = static_cast<int>(list.GetCount());
  if (line.index > line.itemsBefore + 1) {
    late.Keep(format, line.index, line);
    return false;
  }
  CSetupItem* item = info.GetItem(list, line.index, TRUE);
  line.createdItem = line.index > line.itemsBefore;
  if (line.createdItem) {
    for (const CLateLine& kept : late.Take(format, line.index)) {
      CString numberText, suffix;
      CRecordKeyLine lateLine(kept.offset, kept.section, kept.key, kept.value, numberText, suffix);
      ReadItemKey(kept.key, lateLine.index, suffix, observer ? &numberText : nullptr);
      lateLine.itemsBefore = kept.itemsBefore;
      lateLine.readLate = TRUE;
      lateLine.itemMadeAt = line.offset;
      StoreInItem(format, item, lateLine);
      if (observer) observer->OnKeyLine(lateLine);
    }
  }
  StoreInItem(format, item, line);
  return true;
}

void StoreCommLine(CSetupInfo& info, CRecordKeyLine& line) {
  const CCommKeyFormat* comm = FindCommKey(line.key);
  if (!comm) {
    line.use = RecordLineUse::CommKeyUnlisted;
    return;
  }
  if (comm->text)
    info.*comm->text = line.value;
  else
    info.*comm->number = ParseInt(line.value);
  line.use = RecordLineUse::CommValue;
}

}  // namespace

BOOL CSetupInfo::Load(CString path) { return Load(path, nullptr); }

BOOL CSetupInfo::Load(CString path, CRecordLoadObserver* observer) {
  RemoveAllItems();
  m_strFilePath = path;
  m_reading = CRecordTextReading();

  CSectionFileReader reader;
  reader.SetObserver(observer);
  if (!reader.Open(m_strFilePath)) {
    m_reading.form = reader.GetTextForm();
    return FALSE;
  }

  CLateLines late;
  CString line, key, value, numberText, suffix;
  while (!reader.IsEOF()) {
    if (!reader.ReadDataLine(line)) break;
    if (!SplitKeyValue(line, key, value)) continue;

    const CString& section = reader.m_strSection;
    CRecordKeyLine keyLine(reader.GetLineOffset(), section, key, value, numberText, suffix);
    suffix.Empty();
    numberText.Empty();
    bool tell = true;
    if (section == kCommSection) {
      StoreCommLine(*this, keyLine);
    } else if (const CItemSectionFormat* format = FindItemSection(section)) {
      tell = StoreItemLine(*this, *format, keyLine, late, observer);
    } else {
      keyLine.use = RecordLineUse::OutsideSections;
    }
    if (observer && tell) observer->OnKeyLine(keyLine);
  }

  // Lines for items that never came stay ignored.
  if (observer) {
    for (const CLateLine& kept : late.TakeRest()) {
      CString keptNumber, keptSuffix;
      CRecordKeyLine keyLine(kept.offset, kept.section, kept.key, kept.value, keptNumber, keptSuffix);
      ReadItemKey(kept.key, keyLine.index, keptSuffix, &keptNumber);
      const CItemSectionFormat* format = FindItemSection(kept.section);
      keyLine.itemsBefore = format ? static_cast<int>((this->*format->list).GetCount()) : 0;
      keyLine.use = RecordLineUse::ItemNumberNotNext;
      observer->OnKeyLine(keyLine);
    }
  }

  m_reading.form = reader.GetTextForm();
  m_reading.sections = reader.GetSectionNames();
  // A failed read ends the load early; the items read so far stay.
  BOOL complete = !reader.HasReadError();
  reader.Close();
  return complete;
}

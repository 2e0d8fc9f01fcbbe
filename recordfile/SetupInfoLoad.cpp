// Reading a record file into the document.
#include <cstring>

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

BOOL TakeFields(CString& value, CString* const* fields, int count, int& taken) {
  for (taken = 0; taken < count; ++taken) {
    if (!SplitFirst(value, *fields[taken], ",")) return FALSE;
  }
  return TRUE;
}

BOOL SplitFields(CString value, CString& first, CString& second, CString& third, CString& fourth) {
  CString* const fields[] = {&first, &second, &third, &fourth};
  int taken = 0;
  return TakeFields(value, fields, 4, taken);
}

BOOL SplitFields(CString value, CString& first, CString& second) {
  CString* const fields[] = {&first, &second};
  int taken = 0;
  return TakeFields(value, fields, 2, taken);
}

namespace {

// Stores one key line of an item section in the item it names and tells
// line what became of it.
void StoreItemLine(CSetupInfo& info, const CItemSectionFormat& format, CRecordKeyLine& line, bool listened) {
  ItemKeyForm form = ReadItemKey(line.key, line.index, line.suffix, listened ? &line.numberText : nullptr);
  if (form == ItemKeyForm::NotItemKey) {
    line.use = RecordLineUse::NotItemKey;
    return;
  }
  if (form == ItemKeyForm::NumberNotPositive) {
    line.use = RecordLineUse::ItemNumberNotPositive;
    return;
  }
  CSetupItemList& list = info.*format.list;
  line.itemsBefore = static_cast<int>(list.GetCount());
  CSetupItem* item = info.GetItem(list, line.index, TRUE);
  if (!item) {
    line.use = RecordLineUse::ItemNumberNotNext;
    return;
  }
  line.createdItem = line.index > line.itemsBefore;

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
  // A compound value gives the item all its fields or none of them.
  CString fields[4];
  CString* const targets[] = {&fields[0], &fields[1], &fields[2], &fields[3]};
  line.droppedRest = line.value;
  line.fieldsNeeded = format.mainFieldCount;
  if (!TakeFields(line.droppedRest, targets, format.mainFieldCount, line.fieldsTaken)) {
    line.use = RecordLineUse::TooFewFields;
    return;
  }
  for (int i = 0; i < format.mainFieldCount; ++i) item->SetValue(format.mainKeys[i], fields[i]);
  line.use = RecordLineUse::ItemValue;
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
  m_bJoinedLines = FALSE;

  CSectionFileReader reader;
  reader.SetObserver(observer);
  if (!reader.Open(m_strFilePath)) return FALSE;

  CString line, key, value, numberText, suffix, droppedRest;
  while (!reader.IsEOF()) {
    if (!reader.ReadDataLine(line)) break;
    if (!SplitKeyValue(line, key, value)) continue;

    const CString& section = reader.m_strSection;
    CRecordKeyLine keyLine(reader.GetLineOffset(), section, key, value, numberText, suffix, droppedRest);
    suffix.Empty();
    numberText.Empty();
    droppedRest.Empty();
    if (section == kCommSection) {
      StoreCommLine(*this, keyLine);
    } else if (const CItemSectionFormat* format = FindItemSection(section)) {
      StoreItemLine(*this, *format, keyLine, observer != nullptr);
    } else {
      keyLine.use = RecordLineUse::OutsideSections;
    }
    if (observer) observer->OnKeyLine(keyLine);
  }

  // A failed read ends the load early; the items read so far stay.
  BOOL complete = !reader.HasReadError();
  m_bJoinedLines = reader.HasJoinedLines();
  reader.Close();
  return complete;
}

#include "recordtool/RecordFormatter.h"

#include "recordfile/RecordFormat.h"
#include "recordfile/SetupInfo.h"
#include "recordtool/TextQuote.h"

namespace {

std::string ItemName(const CItemSectionFormat& format, int number) {
  return "[" + std::string(format.name) + "] item " + std::to_string(number);
}

bool IsMainKey(const CItemSectionFormat& format, const CString& key) {
  for (int i = 0; i < format.mainFieldCount; ++i) {
    if (key == format.mainKeys[i]) return true;
  }
  return false;
}

// Why a value came back as another: the format has no escapes.
std::string ChangeHint(const CString& value) {
  if (value.Find('\n') >= 0) return " (a line feed inside a value)";
  if (value.Find(',') >= 0) return " (a comma inside a field)";
  return std::string();
}

void CompareItem(const CItemSectionFormat& format, int number, const CSetupItem* before, const CSetupItem* after,
                 std::vector<std::string>& dropped) {
  const std::string name = ItemName(format, number);
  CString type;
  before->GetValue("Type", type);
  for (const auto& entry : before->m_mapValues.Entries()) {
    const CString& key = entry.first;
    const CString& value = entry.second;
    CString back;
    if (after->GetValue(key, back)) {
      if (back != value)
        dropped.push_back(name + ": " + std::string(key) + " " + Quoted(value) + " reads back as " + Quoted(back) +
                          ChangeHint(value));
    } else if (value.IsEmpty() && (key == "ModifyDate" || key == "UpdateType")) {
      dropped.push_back(name + ": its empty " + std::string(key) +
                        " is not written, and an absent one can make the removal rule decide differently");
    } else if (!IsMainKey(format, key) && format.list == &CSetupInfo::m_lstRegItem &&
               type.CompareNoCase("Value") != 0) {
      dropped.push_back(name + ": its " + std::string(key) + " " + Quoted(value) +
                        " is not written: only items of Type \"Value\" get their suffixed lines, and this one is " +
                        Quoted(type));
    } else {
      dropped.push_back(name + ": its " + std::string(key) + " " + Quoted(value) + " is lost on reading back" +
                        ChangeHint(value));
    }
  }
  for (const auto& entry : after->m_mapValues.Entries()) {
    CString value;
    if (!before->GetValue(entry.first, value))
      dropped.push_back(name + ": reads back with a " + std::string(entry.first) + " " + Quoted(entry.second) +
                        " it did not have");
  }
}

void CompareSection(const CItemSectionFormat& format, const CSetupInfo& before, const CSetupInfo& after,
                    std::vector<std::string>& dropped) {
  const CSetupItemList& listBefore = before.*format.list;
  const CSetupItemList& listAfter = after.*format.list;
  int firstUnwritten = 0;
  for (INT_PTR i = 0; i < listBefore.GetCount(); ++i) {
    const int number = static_cast<int>(i + 1);
    const CSetupItem* item = listBefore.GetAt(i);
    CString missing;
    for (int k = 0; k < format.mainFieldCount && missing.IsEmpty(); ++k) {
      CString value;
      if (!item->GetValue(format.mainKeys[k], value)) missing = format.mainKeys[k];
    }
    if (!missing.IsEmpty()) {
      dropped.push_back(ItemName(format, number) + " has no " + std::string(missing) +
                        ": the canonical form does not write it, though it keeps its number");
      if (!firstUnwritten) firstUnwritten = number;
      continue;
    }
    if (i >= listAfter.GetCount()) {
      std::string why = firstUnwritten ? ": item " + std::to_string(firstUnwritten) +
                                             " was not written, so on reading back this number is not the next one"
                                       : "";
      dropped.push_back(ItemName(format, number) + " is lost on reading back" + why);
      continue;
    }
    CompareItem(format, number, item, listAfter.GetAt(i), dropped);
  }
}

void CompareComm(const CSetupInfo& before, const CSetupInfo& after, std::vector<std::string>& dropped) {
  for (const CCommKeyFormat& comm : kCommKeys) {
    if (comm.text) {
      const CString& value = before.*comm.text;
      const CString& back = after.*comm.text;
      if (value != back)
        dropped.push_back("[Comm] " + std::string(comm.key) + " " + Quoted(value) + " reads back as " + Quoted(back) +
                          ChangeHint(value));
    } else if (before.*comm.number != after.*comm.number) {
      dropped.push_back("[Comm] " + std::string(comm.key) + " " + std::to_string(before.*comm.number) +
                        " reads back as " + std::to_string(after.*comm.number));
    }
  }
}

}  // namespace

FormatResult FormatRecordFile(const CString& in, const CString& out, std::vector<std::string>& dropped,
                              DWORD& error) {
  CSetupInfo document;
  if (!document.Load(in)) {
    error = ::GetLastError();
    return FormatResult::CannotRead;
  }
  if (!document.Save(out)) {
    error = ::GetLastError();
    return FormatResult::CannotWrite;
  }
  CSetupInfo readBack;
  if (!readBack.Load(out)) {
    error = ::GetLastError();
    return FormatResult::CannotRead;
  }
  for (const CItemSectionFormat& format : kItemSections) CompareSection(format, document, readBack, dropped);
  CompareComm(document, readBack, dropped);
  return FormatResult::Saved;
}

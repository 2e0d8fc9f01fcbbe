// Reading a record file into the document.
#include <cstring>

#include "recordfile/Numbers.h"
#include "recordfile/RecordText.h"
#include "recordfile/SectionFileReader.h"
#include "recordfile/SetupInfo.h"
#include "recordfile/SetupInfoParse.h"

BOOL ParseItemKey(const CString& key, int& index, CString& suffix) {
  int at = FindChar(key, '_');
  int prefixLength = at < 0 ? key.GetLength() : at;
  suffix.Empty();
  if (at >= 0) suffix.Append(static_cast<LPCSTR>(key) + at + 1, key.GetLength() - at - 1);
  if (prefixLength <= 4) return FALSE;
  if (std::strncmp(key, "Item", 4) != 0) return FALSE;
  // Reading the number stops at the first character that is not a digit,
  // so it never runs past the "_" that ends the prefix.
  index = ParseInt(static_cast<LPCSTR>(key) + 4);
  return index > 0;
}

BOOL SplitFields(CString value, CString& first, CString& second, CString& third, CString& fourth) {
  return SplitFirst(value, first, ",") && SplitFirst(value, second, ",") &&
         SplitFirst(value, third, ",") && SplitFirst(value, fourth, ",");
}

BOOL SplitFields(CString value, CString& first, CString& second) {
  return SplitFirst(value, first, ",") && SplitFirst(value, second, ",");
}

namespace {

bool IsOneOf(const CString& text, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (text == name) return true;
  }
  return false;
}

void StoreCopyFileLine(CSetupItem* item, const CString& suffix, const CString& value) {
  if (suffix.IsEmpty()) {
    item->SetValue("FileName", value);
  } else if (IsOneOf(suffix, {"RegType", "Uninstall", "FileGroup", "ModifyDate", "UpdateType"})) {
    item->SetValue(suffix, value);
  }
}

void StoreCreateDirLine(CSetupItem* item, const CString& suffix, const CString& value) {
  if (suffix.IsEmpty()) item->SetValue("DirName", value);
}

void StoreRegItemLine(CSetupItem* item, const CString& suffix, const CString& value) {
  if (suffix.IsEmpty()) {
    CString type, root, path, name;
    if (SplitFields(value, type, root, path, name)) {
      item->SetValue("Type", type);
      item->SetValue("Root", root);
      item->SetValue("Path", path);
      item->SetValue("Name", name);
    }
  } else if (IsOneOf(suffix, {"DataType", "Data", "Uninstall", "UpdateType"})) {
    item->SetValue(suffix, value);
  }
}

void StoreShellObjLine(CSetupItem* item, const CString& suffix, const CString& value) {
  if (suffix.IsEmpty()) {
    CString type, path;
    if (SplitFields(value, type, path)) {
      item->SetValue("Type", type);
      item->SetValue("Path", path);
    }
  }
}

}  // namespace

BOOL CSetupInfo::Load(CString path) {
  RemoveAllItems();
  m_strFilePath = path;

  CSectionFileReader reader;
  if (!reader.Open(m_strFilePath)) return FALSE;

  CString line, key, value, suffix;
  while (!reader.IsEOF()) {
    if (!reader.ReadDataLine(line)) break;
    if (!SplitKeyValue(line, key, value)) continue;

    const CString& section = reader.m_strSection;
    if (section == "Comm") {
      if (key == "UnInstallFolder") m_strUnInstallFolder = value;
      else if (key == "AppName") m_strAppName = value;
      else if (key == "GUID") m_strGUID = value;
      else if (key == "DescPath") m_strDescPath = value;
      else if (key == "Compent") m_strCompent = value;
      else if (key == "FileGroup") m_strFileGroup = value;
      else if (key == "SetupType") m_nSetupType = ParseInt(value);
      continue;
    }

    CSetupItemList* list = nullptr;
    void (*store)(CSetupItem*, const CString&, const CString&) = nullptr;
    if (section == "CopyFile") {
      list = &m_lstCopyFile;
      store = StoreCopyFileLine;
    } else if (section == "CreateDir") {
      list = &m_lstCreateDir;
      store = StoreCreateDirLine;
    } else if (section == "RegItem") {
      list = &m_lstRegItem;
      store = StoreRegItemLine;
    } else if (section == "ShellObj") {
      list = &m_lstShellObj;
      store = StoreShellObjLine;
    } else {
      continue;
    }

    int index = 0;
    if (!ParseItemKey(key, index, suffix)) continue;
    CSetupItem* item = GetItem(*list, index, TRUE);
    if (!item) continue;
    store(item, suffix, value);
  }

  // A failed read ends the load early; the items read so far stay.
  BOOL complete = !reader.HasReadError();
  reader.Close();
  return complete;
}

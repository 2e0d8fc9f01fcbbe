#include "RecordFileTesting.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "recordfile/RecordEncoding.h"

namespace recordfile_testing {

namespace {

using Item = std::map<std::string, std::string>;

std::string DumpItem(const char* section, int number, const Item& item) {
  std::string text = std::string(section) + " " + std::to_string(number) + " {";
  bool first = true;
  for (const auto& [key, value] : item) {
    if (!first) text += "|";
    first = false;
    text += Printable(key) + "=" + Printable(value);
  }
  return text + "}";
}

void DumpList(std::string& text, const char* section, const CSetupItemList& list) {
  int number = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const CSetupItem* item = list.GetNext(pos);
    Item values;
    for (const auto& entry : item->m_mapValues.Entries()) values[entry.first.Str()] = entry.second.Str();
    if (!text.empty()) text += "\n";
    text += DumpItem(section, ++number, values);
  }
}

std::string CommText(const std::string values[6], int setupType) {
  static const char* const kKeys[6] = {"UnInstallFolder", "AppName", "GUID", "DescPath", "Compent", "FileGroup"};
  std::string text;
  for (int i = 0; i < 6; ++i) text += std::string(kKeys[i]) + "=" + Printable(values[i]) + "|";
  return text + "SetupType=" + std::to_string(setupType);
}

bool IsWhite(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

// atoi with a defined result for every text: strtoll saturates, then the
// result is brought into the range of an int.
int ReadNumber(const std::string& text) {
  errno = 0;
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// One closing comma off the end of text, when it ends in one.
std::string WithoutClosingComma(const std::string& text) {
  return !text.empty() && text.back() == ',' ? text.substr(0, text.size() - 1) : text;
}

// A [RegItem] main line: Type, Root, Path and Name, or Type, Root and the
// text after Root as written when there are more than four fields; false
// when there are fewer. A last comma after a comma or white space is the
// writer's closing one; after anything else it ends the Path before an
// empty Name, and counts as a comma between fields.
bool ReadRegItemLine(const std::string& value, Item& item) {
  const bool closing = value.size() >= 2 && value.back() == ',' && (value[value.size() - 2] == ',' ||
                                                                    IsWhite(value[value.size() - 2]));
  std::string text = closing ? WithoutClosingComma(value) : value;
  std::vector<std::string> fields;
  size_t start = 0;
  while (!text.empty()) {
    size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (fields.size() < 4) return false;
  item["Type"] = fields[0];
  item["Root"] = fields[1];
  if (fields.size() == 4) {
    item["Path"] = fields[2];
    item["Name"] = fields[3];
    item.erase("PathAndName");
  } else {
    item["PathAndName"] = value.substr(fields[0].size() + fields[1].size() + 2);
    item.erase("Path");
    item.erase("Name");
  }
  return true;
}

// A [ShellObj] main line: Type before the first comma, Path all after it.
bool ReadShellObjLine(const std::string& value, Item& item) {
  size_t comma = value.find(',');
  if (comma == std::string::npos || comma + 1 == value.size()) return false;
  item["Type"] = value.substr(0, comma);
  item["Path"] = WithoutClosingComma(value.substr(comma + 1));
  return true;
}

// What one key line of list, "Item<n>" with the suffix, stores in item.
void StoreLine(int list, const std::string& suffix, const std::string& value, Item& item) {
  if (list == 0) {
    if (suffix.empty()) {
      item["FileName"] = value;
    } else if (suffix == "RegType" || suffix == "Uninstall" || suffix == "FileGroup" || suffix == "ModifyDate" ||
               suffix == "UpdateType") {
      item[suffix] = value;
    }
  } else if (list == 1) {
    if (suffix.empty()) item["DirName"] = value;
  } else if (list == 2) {
    if (suffix.empty()) {
      ReadRegItemLine(value, item);
    } else if (suffix == "DataType" || suffix == "Data" || suffix == "Uninstall" || suffix == "UpdateType") {
      item[suffix] = value;
    }
  } else if (suffix.empty()) {
    ReadShellObjLine(value, item);
  }
}

}  // namespace

std::string Printable(const std::string& bytes) {
  std::string text;
  for (unsigned char ch : bytes) {
    if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
      text += static_cast<char>(ch);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", ch);
      text += escape;
    }
  }
  return text;
}

std::string DumpItems(const CSetupInfo& info) {
  std::string text;
  DumpList(text, "CopyFile", info.m_lstCopyFile);
  DumpList(text, "CreateDir", info.m_lstCreateDir);
  DumpList(text, "RegItem", info.m_lstRegItem);
  DumpList(text, "ShellObj", info.m_lstShellObj);
  return text;
}

std::string DumpComm(const CSetupInfo& info) {
  std::string values[6] = {info.m_strUnInstallFolder.Str(), info.m_strAppName.Str(), info.m_strGUID.Str(),
                           info.m_strDescPath.Str(),        info.m_strCompent.Str(), info.m_strFileGroup.Str()};
  return CommText(values, info.m_nSetupType);
}

std::string DumpAll(const CSetupInfo& info) { return DumpItems(info) + "\n--\n" + DumpComm(info); }

std::string ReferenceLoad(const std::string& record) {
  // The text as the reader decides and converts it (RecordEncoding.h,
  // tested on its own); the rules of the lines below apply to the result.
  std::string bytes = record;
  size_t markLength = 0;
  const RecordTextForm form = DecideTextForm(bytes.data(), bytes.size(), markLength);
  bytes.erase(0, markLength);
  DWORD error = 0;
  if (!ConvertToAnsi(form, bytes, error)) return kNotConverted;
  // Lines end at carriage returns; NUL bytes are dropped.
  std::vector<std::string> lines(1);
  for (char ch : bytes) {
    if (ch == '\r') {
      lines.emplace_back();
    } else if (ch != '\0') {
      lines.back() += ch;
    }
  }

  static const char* const kSections[4] = {"CopyFile", "CreateDir", "RegItem", "ShellObj"};
  std::vector<Item> lists[4];
  std::map<int, std::vector<std::pair<std::string, std::string>>> waiting[4];
  std::string comm[6];
  int setupType = 0;
  std::string section;
  for (std::string line : lines) {
    size_t first = 0;
    while (first < line.size() && IsWhite(line[first])) ++first;
    size_t last = line.size();
    while (last > first && IsWhite(line[last - 1])) --last;
    line = line.substr(first, last - first);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }

    size_t equals = line.find('=');
    std::string key = line.substr(0, equals);
    std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.back() == ' ') value.pop_back();
    size_t valueStart = value.find_first_not_of(' ');
    value = valueStart == std::string::npos ? std::string() : value.substr(valueStart);

    if (section == "Comm") {
      static const char* const kKeys[6] = {"UnInstallFolder", "AppName", "GUID", "DescPath", "Compent", "FileGroup"};
      for (int i = 0; i < 6; ++i) {
        if (key == kKeys[i]) comm[i] = value;
      }
      if (key == "SetupType") setupType = ReadNumber(value);
      continue;
    }
    int list = -1;
    for (int i = 0; i < 4; ++i) {
      if (section == kSections[i]) list = i;
    }
    if (list < 0) continue;

    size_t underscore = key.find('_');
    std::string prefix = key.substr(0, underscore);
    std::string suffix = underscore == std::string::npos ? std::string() : key.substr(underscore + 1);
    if (prefix.size() <= 4 || prefix.compare(0, 4, "Item") != 0) continue;
    int number = ReadNumber(prefix.substr(4));
    if (number <= 0) continue;
    std::vector<Item>& items = lists[list];
    // A line for an item that does not exist yet waits for the line that
    // makes it, and is read just before that one.
    if (static_cast<size_t>(number) > items.size() + 1) {
      waiting[list][number].push_back({suffix, value});
      continue;
    }
    if (static_cast<size_t>(number) == items.size() + 1) {
      items.emplace_back();
      for (const auto& [waitingSuffix, waitingValue] : waiting[list][number])
        StoreLine(list, waitingSuffix, waitingValue, items.back());
      waiting[list].erase(number);
    }
    StoreLine(list, suffix, value, items[static_cast<size_t>(number) - 1]);
  }

  std::string text;
  for (int list = 0; list < 4; ++list) {
    for (size_t i = 0; i < lists[list].size(); ++i) {
      if (!text.empty()) text += "\n";
      text += DumpItem(kSections[list], static_cast<int>(i + 1), lists[list][i]);
    }
  }
  return text + "\n--\n" + CommText(comm, setupType);
}

bool IsDoubleByteCodePage() {
  CPINFO info{};
  return GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
}

}  // namespace recordfile_testing

#include "demo/RemovalForecast.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "demo/FolderModel.h"
#include "demo/KeyModel.h"
#include "demo/SampleNames.h"
#include "demo/UpperName.h"
#include "recordfile/Numbers.h"
#include "removal/RegistryRemoval.h"
#include "removal/RemovalDecision.h"

namespace {

std::string Value(const CSetupItem* item, const char* key) {
  CString value;
  item->GetValue(key, value);
  return value.Str();
}

bool Has(const CSetupItem* item, const char* key) {
  CString value;
  return item->GetValue(key, value) != FALSE;
}

std::string LastPart(const std::string& path) {
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
  return text;
}

std::string FormatTime(const CTime& time) {
  struct tm t {};
  if (!time.GetLocalTm(t)) return "?";
  char text[64];
  snprintf(text, sizeof text, "%d-%d-%d %d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
           t.tm_sec);
  return text;
}

std::string FlagText(const RemovalDecision& d) {
  if (!d.hasUninstall) return "no Uninstall flag";
  std::string text = "flag " + std::to_string(d.uninstall);
  if (d.hasUpdateType) text += ", update type " + std::to_string(d.updateType);
  return text;
}

std::string LiveValueText(const RemovalDecision& d, bool recorded) {
  if (d.dataType == 1) return std::to_string(recorded ? d.recordedNumber : d.liveNumber);
  return "\"" + std::string(recorded ? d.recordedText : d.liveText) + "\"";
}

// The decision in the words of the record's rules.
std::string DecisionReason(const RemovalDecision& d) {
  const std::string flags = FlagText(d);
  switch (d.reason) {
    case RemovalReason::NoUninstallFlag:
      return "no Uninstall flag recorded: it goes";
    case RemovalReason::FlagRemoves:
      return flags + ": the flag lets it go";
    case RemovalReason::FlagKeeps:
      return flags + ": the flag keeps it";
    case RemovalReason::UpdateTypeKeeps:
      return flags + ": the update type keeps it";
    case RemovalReason::NoFileName:
      return flags + ": the record names no file";
    case RemovalReason::NoModifyDate:
      return flags + ", no date recorded: it goes";
    case RemovalReason::FileTimeUnavailable:
      return flags + ": its date cannot be read (error " + std::to_string(d.error) + "), so it stays";
    case RemovalReason::FileUnchanged:
      return flags + ": unchanged since the installation (" + FormatTime(d.fileTime) + ")";
    case RemovalReason::FileChanged:
      return flags + ": changed after the installation (recorded " + FormatTime(d.recordedTime) + ", now " +
             FormatTime(d.fileTime) + ")";
    case RemovalReason::MissingValueField:
      return flags + ": the record lacks " + std::string(d.missingKey) + ", so it stays";
    case RemovalReason::UnknownRoot:
      return flags + ": the root key is not one the program knows, so it stays";
    case RemovalReason::KeyDoesNotOpen:
      return flags + ": its key does not open, so it stays";
    case RemovalReason::ValueUnchanged:
      return flags + ": still what the installation wrote (" + LiveValueText(d, true) + ")";
    case RemovalReason::ValueChanged:
      return flags + ": the user changed it (installed " + LiveValueText(d, true) + ", now " + LiveValueText(d, false) +
             ")";
    case RemovalReason::NumberUnreadable:
      return flags + ": the number cannot be read, so it stays";
    case RemovalReason::DataOutOfRange:
      return flags + ": the recorded number " + std::string(d.recordedText) + " names no 32-bit value, so it stays";
    case RemovalReason::UnknownDataType:
      return flags + ": data type " + std::to_string(d.dataType) + " is not known, so it stays";
  }
  return flags;
}

std::string ShortRoot(const std::string& root) {
  if (root == "HKEY_LOCAL_MACHINE") return "HKLM";
  if (root == "HKEY_CURRENT_USER") return "HKCU";
  if (root == "HKEY_CLASSES_ROOT") return "HKCR";
  return root;
}

class Forecaster {
 public:
  explicit Forecaster(const CSetupInfo& record) : m_record(record) {}

  Forecast Run() {
    m_uninstallFolder = m_record.m_strUnInstallFolder.Str();
    m_result.appFolder = m_record.m_strDescPath.Str();
    while (!m_result.appFolder.empty() && m_result.appFolder.back() == '\\') m_result.appFolder.pop_back();
    ScanFolders();
    Components();
    Files();
    Folders();
    Registry();
    ShellObjects();
    DescPathCleanUp();
    Installation();
    return m_result;
  }

 private:
  void Add(ForecastLine::Kind kind, bool gone, const std::string& subject, const std::string& target,
           const std::string& reason) {
    ForecastLine line;
    line.kind = kind;
    line.expectGone = gone;
    line.subject = subject;
    line.target = target;
    line.reason = reason;
    m_result.lines.push_back(line);
  }

  template <typename Visit>
  static void ForEach(const CSetupItemList& list, Visit visit) {
    POSITION pos = list.GetHeadPosition();
    while (pos) visit(list.GetNext(pos));
  }

  void ScanFolders() {
    ForEach(m_record.m_lstCreateDir, [&](const CSetupItem* item) {
      std::string dir = Value(item, "DirName");
      if (!dir.empty()) m_createdDirs.insert(UpperName(dir));
    });
    ForEach(m_record.m_lstCopyFile, [&](const CSetupItem* item) {
      if (Has(item, "FileName")) m_recordedFiles.insert(UpperName(Value(item, "FileName")));
    });
    ForEach(m_record.m_lstShellObj, [&](const CSetupItem* item) {
      if (Has(item, "Path")) m_recordedFiles.insert(UpperName(Value(item, "Path")));
    });
    ForEach(m_record.m_lstCreateDir, [&](const CSetupItem* item) { m_folders.Scan(Value(item, "DirName")); });
    ForEach(m_record.m_lstShellObj, [&](const CSetupItem* item) {
      if (CString(Value(item, "Type").c_str()).CompareNoCase("Group") == 0) m_folders.Scan(Value(item, "Path"));
    });
    if (!m_result.appFolder.empty()) m_folders.Scan(m_result.appFolder);
  }

  // Registration of the sample's own components: the class each registers.
  void Components() {
    ForEach(m_record.m_lstCopyFile, [&](const CSetupItem* item) {
      if (ParseInt(Value(item, "RegType").c_str()) <= 0) return;
      std::string path = Value(item, "FileName");
      std::string name = UpperName(LastPart(path));
      if (name == UpperName(sample::kFilterLibrary)) {
        Add(ForecastLine::kRegistration, true, path + ": class " + sample::kFilterClsid,
            std::string("HKEY_LOCAL_MACHINE\\") + sample::kFilterClassKey,
            "unregistered first: its DllUnregisterServer removes the class");
      } else if (name == UpperName(sample::kServerProgram)) {
        Add(ForecastLine::kRegistration, true, path + ": class " + sample::kServerClsid,
            std::string("HKEY_LOCAL_MACHINE\\") + sample::kServerClassKey,
            "unregistered first: started with /UNREGSERVER, it removes the class");
        Add(ForecastLine::kRegistration, true, path + ": " + sample::kServerProgId,
            std::string("HKEY_LOCAL_MACHINE\\") + sample::kServerProgIdKey,
            "unregistered first: started with /UNREGSERVER, it removes the program identifier");
      }
    });
  }

  void Files() {
    ForEach(m_record.m_lstCopyFile, [&](const CSetupItem* item) {
      std::string path = Value(item, "FileName");
      if (path.empty()) return;
      RemovalDecision decision = DecideFileRemoval(item);
      std::string reason = DecisionReason(decision);
      DWORD attributes = GetFileAttributesA(path.c_str());
      if (decision.remove && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        reason += "; read-only, so it goes at the second attempt, after its attributes are reset";
      if (decision.remove) m_folders.Remove(path);
      Add(ForecastLine::kFile, decision.remove != FALSE, path, path, reason);
    });
  }

  std::string DescribeEntry(const std::string& path, bool isFolder) const {
    const std::string name = LastPart(path);
    if (isFolder) {
      if (UpperName(path) == UpperName(m_uninstallFolder))
        return name + "\\ (the uninstall folder, which the temporary copy deletes only at the very end)";
      if (m_createdDirs.count(UpperName(path))) return name + "\\ (kept)";
      return name + "\\ (which the installation did not create)";
    }
    if (m_recordedFiles.count(UpperName(path))) return name + " (kept)";
    return name + " (which the installation did not put there)";
  }

  std::string Holdings(const std::string& folder) const {
    std::vector<std::string> parts;
    for (const auto& child : m_folders.Children(folder)) parts.push_back(DescribeEntry(child.first, child.second));
    return Joined(parts);
  }

  // Removed last to first, each only when empty at its turn.
  void Folders() {
    std::vector<std::string> dirs;
    ForEach(m_record.m_lstCreateDir, [&](const CSetupItem* item) {
      std::string dir = Value(item, "DirName");
      if (!dir.empty()) dirs.push_back(dir);
    });
    std::vector<ForecastLine> lines(dirs.size());
    for (size_t i = dirs.size(); i-- > 0;) {
      ForecastLine& line = lines[i];
      line.kind = ForecastLine::kFolder;
      line.subject = line.target = dirs[i];
      if (!m_folders.Exists(dirs[i])) {
        line.expectGone = true;
        line.reason = "not there any more";
      } else if (m_folders.Children(dirs[i]).empty()) {
        line.expectGone = true;
        line.reason = "empty once the files are gone";
        m_folders.Remove(dirs[i]);
      } else {
        line.reason = "not empty at its turn: it holds " + Holdings(dirs[i]);
      }
    }

    m_folderLines = {m_result.lines.size(), lines.size()};
    m_result.lines.insert(m_result.lines.end(), lines.begin(), lines.end());
  }

  // At the end of the run, after the shell objects.
  void DescPathCleanUp() {
    std::vector<std::string> removed;
    if (!m_result.appFolder.empty()) RemoveEmptyTree(m_result.appFolder, removed);
    std::vector<ForecastLine> unrecorded;
    for (const std::string& folder : removed) {
      bool recorded = false;
      for (size_t i = m_folderLines.first; i < m_folderLines.first + m_folderLines.second; ++i) {
        ForecastLine& line = m_result.lines[i];
        if (UpperName(line.target) != UpperName(folder)) continue;
        recorded = true;
        line.expectGone = true;
        line.reason += "; emptied by then, the clean-up of [Comm] DescPath removes it";
      }
      if (!recorded) {
        ForecastLine line;
        line.kind = ForecastLine::kUnrecordedFolder;
        line.expectGone = true;
        line.subject = line.target = folder;
        line.reason = "not in the record, but empty: the clean-up of [Comm] DescPath removes it";
        unrecorded.push_back(line);
      }
    }
    auto end = m_result.lines.begin() + static_cast<std::ptrdiff_t>(m_folderLines.first + m_folderLines.second);
    m_result.lines.insert(end, unrecorded.begin(), unrecorded.end());
  }

  // The clean-up of the DescPath tree: a folder goes when nothing but
  // folders that go lies beneath it.
  bool RemoveEmptyTree(const std::string& folder, std::vector<std::string>& removed) {
    if (!m_folders.Exists(folder)) return false;
    bool keep = false;
    for (const auto& child : m_folders.Children(folder)) {
      if (!child.second || !RemoveEmptyTree(child.first, removed)) keep = true;
    }
    if (keep) return false;
    m_folders.Remove(folder);
    removed.push_back(folder);
    return true;
  }

  struct RegEntry {
    std::string type, root, path, name;
    bool listed = false;
    RemovalDecision decision;
  };

  // Values go when their rule lets them; a key goes only when it holds
  // nothing at its turn. Last to first, as the program goes.
  void Registry() {
    std::vector<RegEntry> entries;
    std::set<std::string> recordedValues, recordedKeys;
    ForEach(m_record.m_lstRegItem, [&](const CSetupItem* item) {
      RegEntry entry;
      entry.decision = DecideRegItemRemoval(item);
      bool complete = Has(item, "Type") && Has(item, "Root") && Has(item, "Path") && Has(item, "Name");
      entry.type = Value(item, "Type");
      entry.root = Value(item, "Root");
      entry.path = Value(item, "Path");
      entry.name = Value(item, "Name");
      entry.listed = entry.decision.remove && complete;
      if (IsKey(entry))
        recordedKeys.insert(UpperName(entry.root + "\\" + entry.path + "\\" + entry.name));
      else
        recordedValues.insert(UpperName(entry.root + "\\" + entry.path + "|" + entry.name));
      entries.push_back(entry);
    });

    std::vector<ForecastLine> lines(entries.size());
    for (size_t i = entries.size(); i-- > 0;) {
      const RegEntry& entry = entries[i];
      ForecastLine& line = lines[i];
      const std::string shown = ShortRoot(entry.root) + "\\" + entry.path + "\\" + entry.name;
      if (!IsKey(entry)) {
        line.kind = ForecastLine::kRegValue;
        line.subject = shown;
        line.target = entry.root + "\\" + entry.path + "|" + entry.name;
        line.expectGone = entry.listed;
        line.reason = DecisionReason(entry.decision);
        if (entry.listed) m_keys.Get(entry.root, entry.path).values.erase(UpperName(entry.name));
        continue;
      }
      line.kind = ForecastLine::kRegKey;
      line.subject = shown + "\\";
      line.target = entry.root + "\\" + entry.path + "\\" + entry.name;
      KeyModel::Key& key = m_keys.Get(entry.root, entry.path + "\\" + entry.name);
      if (!entry.listed) {
        line.reason = DecisionReason(entry.decision);
      } else if (!key.exists) {
        line.expectGone = true;
        line.reason = "not there any more";
      } else if (key.values.empty() && key.subkeys.empty()) {
        line.expectGone = true;
        line.reason = "empty once its values are gone";
        key.exists = false;
        m_keys.Get(entry.root, entry.path).subkeys.erase(UpperName(entry.name));
      } else {
        std::vector<std::string> parts;
        const std::string prefix = UpperName(entry.root + "\\" + entry.path + "\\" + entry.name);
        for (const auto& value : key.values)
          parts.push_back(value.second + (recordedValues.count(prefix + "|" + value.first)
                                              ? " (kept)"
                                              : " (a value the installation did not write)"));
        for (const auto& subkey : key.subkeys)
          parts.push_back(subkey.second + "\\" + (recordedKeys.count(prefix + "\\" + subkey.first)
                                                      ? " (kept)"
                                                      : " (a key the installation did not create)"));
        line.reason = "not empty at its turn: it holds " + Joined(parts);
      }
    }
    m_result.lines.insert(m_result.lines.end(), lines.begin(), lines.end());
  }

  static bool IsKey(const RegEntry& entry) { return CString(entry.type.c_str()).CompareNoCase("Key") == 0; }

  void ShellObjects() {
    std::vector<std::pair<std::string, std::string>> objects;
    ForEach(m_record.m_lstShellObj, [&](const CSetupItem* item) {
      if (Has(item, "Type") && Has(item, "Path")) objects.emplace_back(Value(item, "Type"), Value(item, "Path"));
    });
    std::vector<ForecastLine> lines(objects.size());
    for (size_t i = objects.size(); i-- > 0;) {
      const std::string& type = objects[i].first;
      const std::string& path = objects[i].second;
      ForecastLine& line = lines[i];
      line.subject = line.target = path;
      if (CString(type.c_str()).CompareNoCase("Shortcut") == 0) {
        line.kind = ForecastLine::kShortcut;
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
          line.expectGone = true;
          line.reason = "not there any more";
        } else if (attributes & FILE_ATTRIBUTE_READONLY) {
          line.reason = "read-only: a shortcut gets one attempt, with its attributes left alone";
        } else {
          line.expectGone = true;
          line.reason = "a shortcut the installation made";
          m_folders.Remove(path);
        }
      } else if (CString(type.c_str()).CompareNoCase("Group") == 0) {
        line.kind = ForecastLine::kGroup;
        if (!m_folders.Exists(path)) {
          line.expectGone = true;
          line.reason = "not there any more";
        } else if (m_folders.Children(path).empty()) {
          line.expectGone = true;
          line.reason = "empty once its shortcuts are gone";
          m_folders.Remove(path);
        } else {
          line.reason = "not empty at its turn: it holds " + Holdings(path);
        }
      } else {
        line.kind = ForecastLine::kShortcut;
        line.reason = "a shell object of type \"" + type + "\", which the program does not know";
      }
    }
    m_result.lines.insert(m_result.lines.end(), lines.begin(), lines.end());
  }

  void Installation() {
    const std::string guid = m_record.m_strGUID.Str();
    if (!guid.empty()) {
      const std::string path = std::string(sample::kUninstallKey) + "\\" + guid;
      KeyModel::Key& key = m_keys.Get("HKEY_LOCAL_MACHINE", path);
      bool gone = key.subkeys.empty();
      Add(ForecastLine::kUninstallEntry, gone, "HKLM\\" + path, "HKEY_LOCAL_MACHINE\\" + path,
          gone ? "the application's Uninstall entry, deleted by [Comm] GUID after the items"
               : "the application's Uninstall entry has subkeys, and a key with subkeys is not deleted");
    }
    if (!m_uninstallFolder.empty()) {
      Add(ForecastLine::kUninstallFolder, true, m_uninstallFolder, m_uninstallFolder,
          "the uninstall folder, deleted with everything in it by the temporary copy strQXTemp.exe");
    }
  }

  const CSetupInfo& m_record;
  Forecast m_result;
  std::string m_uninstallFolder;
  std::set<std::string> m_createdDirs;
  std::set<std::string> m_recordedFiles;
  FolderModel m_folders;
  KeyModel m_keys;
  // Where the folder lines are in the result: first and count.
  std::pair<size_t, size_t> m_folderLines{0, 0};
};

bool KeyExists(const std::string& target) {
  size_t slash = target.find('\\');
  if (slash == std::string::npos) return false;
  HKEY root = RootKeyFromName(target.substr(0, slash).c_str());
  HKEY key;
  if (!root || RegOpenKeyExA(root, target.substr(slash + 1).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool ValueExists(const std::string& target) {
  size_t bar = target.rfind('|');
  size_t slash = target.find('\\');
  if (bar == std::string::npos || slash == std::string::npos || slash > bar) return false;
  HKEY root = RootKeyFromName(target.substr(0, slash).c_str());
  HKEY key;
  if (!root || RegOpenKeyExA(root, target.substr(slash + 1, bar - slash - 1).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  LONG result = RegQueryValueExA(key, target.substr(bar + 1).c_str(), nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

}  // namespace

Forecast ForecastUninstall(const CSetupInfo& record) { return Forecaster(record).Run(); }

bool IsPresent(const ForecastLine& line) {
  DWORD attributes = GetFileAttributesA(line.target.c_str());
  switch (line.kind) {
    case ForecastLine::kFile:
    case ForecastLine::kShortcut:
      return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    case ForecastLine::kFolder:
    case ForecastLine::kUnrecordedFolder:
    case ForecastLine::kGroup:
    case ForecastLine::kUninstallFolder:
      return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    case ForecastLine::kRegKey:
    case ForecastLine::kUninstallEntry:
    case ForecastLine::kRegistration:
      return KeyExists(line.target);
    case ForecastLine::kRegValue:
      return ValueExists(line.target);
  }
  return false;
}

bool SaveForecast(const std::string& path, const Forecast& forecast) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  fprintf(file, "A\t%s\n", forecast.appFolder.c_str());
  for (const ForecastLine& line : forecast.lines) {
    fprintf(file, "%c\t%s\t%s\t%s\t%s\n", static_cast<char>(line.kind), line.expectGone ? "gone" : "kept",
            line.subject.c_str(), line.target.c_str(), line.reason.c_str());
  }
  return fclose(file) == 0;
}

bool LoadForecast(const std::string& path, Forecast& forecast) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  Forecast loaded;
  std::string text;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, file)) text += buffer;
  fclose(file);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    start = end + 1;
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
      size_t tab = row.find('\t', from);
      fields.push_back(row.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (fields.size() == 2 && fields[0] == "A") {
      loaded.appFolder = fields[1];
    } else if (fields.size() == 5 && fields[0].size() == 1) {
      ForecastLine line;
      line.kind = static_cast<ForecastLine::Kind>(fields[0][0]);
      line.expectGone = fields[1] == "gone";
      line.subject = fields[2];
      line.target = fields[3];
      line.reason = fields[4];
      loaded.lines.push_back(line);
    } else {
      return false;
    }
  }
  forecast = loaded;
  return true;
}

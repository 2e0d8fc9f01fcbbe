/*
 * Turns a finished plan into forecast lines, each saying what to show, what to look up, whether it
 * is expected to go and why. ForecastUninstall hands the plan and the record to a Forecaster,
 * whose Run first collects the name sets that the reasons draw on and then adds the lines group by
 * group. SaveForecast writes them as tab-separated rows and LoadForecast reads those back, so that
 * a later run can work from the same expectations. IsPresent compares nothing itself: it only
 * reports whether a line's target is on the system at the moment of the call.
 */
#include "demo/RemovalForecast.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "demo/SampleNames.h"
#include "demo/UpperName.h"
#include "recordfile/RecordNames.h"
#include "removal/RegistryRemoval.h"
#include "removal/ShellObjectRemoval.h"
#include "run/OutcomeText.h"

namespace {

std::string Str(const CString& text) { return text.Str(); }

std::string LastPart(const std::string& path) {
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
  return text;
}

// Used for the shown subject only. The target keeps the full root name, because KeyExists and
// ValueExists pass it to RootKeyFromName. Any other root is shown unchanged.
std::string ShortRoot(const CString& root) {
  if (root == "HKEY_LOCAL_MACHINE") return "HKLM";
  if (root == "HKEY_CURRENT_USER") return "HKCU";
  if (root == "HKEY_CLASSES_ROOT") return "HKCR";
  return Str(root);
}

template <typename Visit>
void ForEach(const CSetupItemList& list, Visit visit) {
  // GetNext moves pos on as it returns the item, and pos becomes null after the last one.
  for (POSITION pos = list.GetHeadPosition(); pos;) visit(list.GetNext(pos));
}

// The lines of a plan's items of section, in the record's order.
std::vector<const CReportLine*> SectionLines(const Plan& plan, ItemSection section) {
  std::vector<const CReportLine*> lines;
  for (const CReportLine& line : plan.lines) {
    if (line.section == section) lines.push_back(&line);
  }
  return lines;
}

// A field the item lacks comes back as an empty string, so callers test for empty and need no null
// check.
CString Recorded(const CReportLine& line, LPCSTR key) {
  const CString* value = line.item->FindValue(key);
  return value ? *value : CString();
}

// Builds one forecast. It keeps references to the plan and the record, so both must outlive it,
// and it gathers lines in m_result, so Run is meant to be called once per object.
class Forecaster {
 public:
  Forecaster(const Plan& plan, const CSetupInfo& record) : m_plan(plan), m_record(record) {}

  Forecast Run() {
    m_result.appFolder = Str(m_record.m_strDescPath);
    while (!m_result.appFolder.empty() && m_result.appFolder.back() == '\\') m_result.appFolder.pop_back();
    // The three sets must be complete before the first section runs: DescribeEntry asks for
    // created folders and recorded files, and Folders asks which folders go later.
    ForEach(m_record.m_lstCreateDir, [&](const CSetupItem* item) {
      CString dir;
      if (item->GetValue(item_key::kDirName, dir)) m_createdDirs.insert(UpperName(Str(dir)));
    });
    ForEach(m_record.m_lstCopyFile, [&](const CSetupItem* item) {
      CString file;
      if (item->GetValue(item_key::kFileName, file)) m_recordedFiles.insert(UpperName(Str(file)));
    });
    // Both clean-ups feed one set, since Folders only needs to know that a folder still there at
    // its turn goes afterwards; LaterRemoval tells which clean-up it is.
    for (const CString& folder : m_plan.descSweep.removed) m_removedLater.insert(UpperName(Str(folder)));
    for (const CString& folder : m_plan.cleanup.removed) m_removedLater.insert(UpperName(Str(folder)));
    Components();
    Files();
    Folders();
    Registry();
    ShellObjects();
    Installation();
    return m_result;
  }

 private:
  void Add(ItemKind kind, bool gone, const std::string& subject, const std::string& target,
           const std::string& reason) {
    m_result.lines.push_back({kind, gone, subject, target, reason});
  }

  // Registration of the sample's own components: the class each registers.
  void Components() {
    for (const CReportLine* c : PhaseLines(m_plan, RunPhase::Components, true)) {
      std::string path = Str(c->path);
      std::string name = UpperName(LastPart(path));
      // Matched by file name alone, whatever the folder. The target is the registry key, not the
      // file, so IsPresent judges the registration separately from the library or program that
      // made it.
      if (name == UpperName(sample::kFilterLibrary)) {
        Add(ItemKind::Component, true, path + ": class " + sample::kFilterClsid,
            std::string("HKEY_LOCAL_MACHINE\\") + sample::kFilterClassKey,
            "unregistered first: its DllUnregisterServer removes the class");
      } else if (name == UpperName(sample::kServerProgram)) {
        // The server has two keys, a class and a program identifier, so it gets two lines, and
        // each is looked up on its own.
        Add(ItemKind::Component, true, path + ": class " + sample::kServerClsid,
            std::string("HKEY_LOCAL_MACHINE\\") + sample::kServerClassKey,
            "unregistered first: started with /UNREGSERVER, it removes the class");
        Add(ItemKind::Component, true, path + ": " + sample::kServerProgId,
            std::string("HKEY_LOCAL_MACHINE\\") + sample::kServerProgIdKey,
            "unregistered first: started with /UNREGSERVER, it removes the program identifier");
      }
    }
  }

  void Files() {
    // This pass takes its expectation from the outcome of the plan's run. The second pass covers
    // the lines that are foretold to stay, and reads their path from the record item.
    for (const CReportLine* f : PhaseLines(m_plan, RunPhase::Files, true)) {
      if (f->result.outcome == Outcome::PassedOver) continue;
      std::string reason = DescribeDecision(*f->decision, true);
      if (f->result.outcome == Outcome::RemovedAfterReset)
        reason += "; read-only, so it goes at the second attempt, after its attributes are reset";
      Add(ItemKind::File, f->result.IsGone(), Str(f->path), Str(f->path), reason);
    }
    for (const CReportLine* f : PhaseLines(m_plan, RunPhase::Files, false)) {
      const std::string path = Str(Recorded(*f, item_key::kFileName));
      // Without a path there is nothing to show or to look up later.
      if (path.empty()) continue;
      Add(ItemKind::File, false, path, path, DescribeDecision(*f->decision, true));
    }
  }

  std::string DescribeEntry(const std::string& folder, const CString& entry) const {
    std::string name = Str(entry);
    bool isFolder = !name.empty() && name.back() == '\\';
    if (isFolder) name.pop_back();
    const std::string path = folder + "\\" + name;
    if (isFolder) {
      // Tested before the created folders, so the uninstall folder gets this text even if the
      // record also lists it as created.
      if (UpperName(path) == UpperName(Str(m_record.m_strUnInstallFolder)))
        return name + "\\ (the uninstall folder, which the uninstaller cleans up at the very end)";
      if (m_createdDirs.count(UpperName(path))) return name + "\\ (kept)";
      return name + "\\ (which the installation did not create)";
    }
    if (m_recordedFiles.count(UpperName(path))) return name + " (kept)";
    return name + " (which the installation did not put there)";
  }

  std::string Holdings(const std::string& folder, const std::vector<CString>& holds) const {
    std::vector<std::string> parts;
    for (const CString& entry : holds) parts.push_back(DescribeEntry(folder, entry));
    return Joined(parts);
  }

  // Removed last to first, each only when empty at its turn; then the
  // clean-up of [Comm] DescPath and the clean-up at the end remove those that
  // only became empty later.
  void Folders() {
    std::vector<const CReportLine*> inRecordOrder = PhaseLines(m_plan, RunPhase::Dirs, true);
    // The run goes last to first, so turning the lines round restores the record's order for the
    // report.
    std::reverse(inRecordOrder.begin(), inRecordOrder.end());
    // Every folder given a line is noted here, so that the clean-up lists below do not report it a
    // second time.
    std::set<std::string> recorded;
    for (const CReportLine* d : inRecordOrder) {
      std::string path = Str(d->path);
      recorded.insert(UpperName(path));
      switch (d->result.outcome) {
        // An item that is already missing is foretold as gone, because the later check finds it
        // absent and would otherwise count it as unexpected. Shortcuts and groups follow the same
        // rule.
        case Outcome::NotThere:
          Add(ItemKind::Directory, true, path, path, "not there any more");
          break;
        case Outcome::Removed:
          Add(ItemKind::Directory, true, path, path, "empty once the files are gone");
          break;
        default: {
          std::string reason = "not empty at its turn: it holds " + Holdings(path, NoteOf(m_plan, *d).holds);
          // A folder can survive its own turn and still go. If C:\App holds only the uninstall
          // folder at that point and is in the clean-up list, the line expects it gone, and the
          // reason gives both what held it and what removes it.
          bool later = m_removedLater.count(UpperName(path)) > 0;
          if (later) reason += "; emptied by then, " + LaterRemoval(path);
          Add(ItemKind::Directory, later, path, path, reason);
          break;
        }
      }
    }
    for (const std::vector<CString>* removed : {&m_plan.descSweep.removed, &m_plan.cleanup.removed}) {
      for (const CString& folder : *removed) {
        std::string path = Str(folder);
        // The uninstall folder is left out here because Installation adds a line for it with a
        // reason of its own.
        if (recorded.count(UpperName(path)) || UpperName(path) == UpperName(Str(m_record.m_strUnInstallFolder)))
          continue;
        // Noted at once, so a folder that is in both clean-up lists gets one line.
        recorded.insert(UpperName(path));
        Add(ItemKind::SweptFolder, true, path, path, "not in the record, but empty: " + LaterRemoval(path));
      }
    }
  }

  // Call it only for a path in one of the two clean-up lists: one not found in the DescPath list
  // is taken to be in the other. A folder in both is credited to the DescPath clean-up.
  std::string LaterRemoval(const std::string& path) const {
    for (const CString& folder : m_plan.descSweep.removed) {
      if (UpperName(Str(folder)) == UpperName(path)) return "the clean-up of [Comm] DescPath removes it";
    }
    return "the clean-up at the end removes it once the uninstall folder is gone";
  }

  // How a registry item is shown ("HKLM\\Software\\App\\Theme") and what is
  // looked up to see whether it is there ("ROOT\\key" or "ROOT\\key|value"),
  // by the fields the run read: Path and Name that hold commas as written,
  // and looked up as the first reading that names something.
  static void RegSubjectAndTarget(const CRegItemFields& f, std::string& shown, std::string& target) {
    CString path = f.path, name = f.name;
    // When the split between Path and Name is not settled, the first reading found is looked up.
    // If none was found, the fields stay as they were read.
    if (!f.Settled() && !f.found.empty()) {
      path = f.found.front().first;
      name = f.found.front().second;
    }
    const bool isKey = IsKeyItemType(f.type);
    if (!f.Settled() && f.reading != RegFieldsReading::Incomplete)
      shown = ShortRoot(f.root) + "\\" + Str(f.pathAndName) + " (Path and Name as written)";
    else if (!isKey && name.IsEmpty())
      shown = ShortRoot(f.root) + "\\" + Str(path) + "\\(Default)";
    else
      shown = ShortRoot(f.root) + "\\" + Str(path) + "\\" + Str(name) + (isKey ? "\\" : "");
    // The value Theme below Software\App in HKEY_CURRENT_USER becomes
    // HKEY_CURRENT_USER\Software\App|Theme, while a key is joined with a backslash instead. An
    // empty value name leaves the bar at the end, and ValueExists then asks for the key's default
    // value.
    target = Str(f.root) + "\\" + Str(path) + (isKey ? "\\" : "|") + Str(name);
  }

  // Values go when their rule lets them; a key goes only when it holds
  // nothing at its turn. In record order.
  void Registry() {
    for (const CReportLine* r : SectionLines(m_plan, ItemSection::RegItem)) {
      const CRegItemFields& f = *r->fields;
      ForecastLine line;
      RegSubjectAndTarget(f, line.subject, line.target);
      line.kind = f.IsKey() ? ItemKind::Key : ItemKind::Value;
      if (!r->listed) {
        // Nothing of an item none of whose readings names anything is there.
        line.expectGone = r->decision->reason == RemovalReason::NoReadingThere;
        line.reason = DescribeDecision(*r->decision, false);
      } else if (f.IsKey()) {
        // A NotEmpty outcome below replaces both the expectation and the reason, naming what the
        // key still holds.
        line.expectGone = true;
        line.reason = "empty once its values are gone";
        if (r->result.outcome == Outcome::NotEmpty) {
          std::vector<std::string> parts;
          for (const CString& held : NoteOf(m_plan, *r).holds) parts.push_back(Str(held) + " (kept)");
          line.expectGone = false;
          line.reason = "not empty at its turn: it holds " + Joined(parts);
        }
      } else {
        line.expectGone = r->result.IsGone();
        line.reason = DescribeDecision(*r->decision, false);
      }
      m_result.lines.push_back(line);
    }
  }

  void ShellObjects() {
    for (const CReportLine* s : SectionLines(m_plan, ItemSection::ShellObj)) {
      // Without a usable path there is no place to look the object up, so it gets no line.
      if (s->verdict != PathVerdict::Usable) continue;
      std::string path = Str(s->path);
      const CString type = Recorded(*s, item_key::kType);
      switch (ShellObjectKindOf(type)) {
        case ShellObjectKind::Shortcut:
          if (s->result.outcome == Outcome::NotThere)
            Add(ItemKind::Shortcut, true, path, path, "not there any more");
          else if (s->result.IsFailure())
            Add(ItemKind::Shortcut, false, path, path,
                "a shortcut gets one attempt, with its attributes left alone: " +
                    DescribeOutcome(ItemKind::Shortcut, s->result));
          else
            Add(ItemKind::Shortcut, true, path, path, "a shortcut the installation made");
          break;
        case ShellObjectKind::Group:
          if (s->result.outcome == Outcome::NotThere)
            Add(ItemKind::Group, true, path, path, "not there any more");
          else if (s->result.outcome == Outcome::Removed)
            Add(ItemKind::Group, true, path, path, "empty once its shortcuts are gone");
          else if (s->result.outcome == Outcome::NotEmpty)
            Add(ItemKind::Group, false, path, path,
                "not empty at its turn: it holds " + Holdings(path, NoteOf(m_plan, *s).holds));
          else
            Add(ItemKind::Group, false, path, path, DescribeOutcome(ItemKind::Group, s->result));
          break;
        case ShellObjectKind::Other:
          // Added under the Shortcut kind, so IsPresent looks for a file at this path.
          Add(ItemKind::Shortcut, false, path, path,
              "a shell object of type \"" + Str(type) + "\", which the program does not know");
          break;
      }
    }
  }

  void Installation() {
    const CReportLine* key = WholeLine(m_plan, ItemKind::UninstallEntry);
    // The recorded text is the last part of the key path, so without it there is no key to look up
    // and no line.
    if (key && !key->recorded.IsEmpty()) {
      const std::string keyPath = std::string(kUninstallKey) + "\\" + Str(key->recorded);
      bool gone = key->result.IsGone();
      Add(ItemKind::UninstallEntry, gone, "HKLM\\" + keyPath, "HKEY_LOCAL_MACHINE\\" + keyPath,
          gone ? "the application's Uninstall entry, deleted by [Comm] GUID after the items"
               : "the application's Uninstall entry: " + DescribeOutcome(ItemKind::UninstallEntry, key->result));
    }
    const CleanupPlan& cleanup = m_plan.cleanup;
    if (cleanup.folder.IsEmpty()) return;
    std::string folder = Str(cleanup.folder);
    bool gone = false;
    // The list may name other folders too, so the uninstall folder is expected to go only if it is
    // itself among them.
    for (const CString& removed : cleanup.removed) gone = gone || UpperName(Str(removed)) == UpperName(folder);
    std::string reason =
        "the uninstall folder: the uninstaller, moved out of it as strQXTemp.exe, deletes its own files there";
    if (gone) {
      reason += ", then the folder, empty by then";
    } else {
      std::vector<std::string> staying;
      // Only the last part of each entry is shown, since the line already names the folder.
      for (const CString& entry : cleanup.staying) staying.push_back(LastPart(Str(entry)));
      reason += "; the folder stays: it holds " + Joined(staying);
    }
    Add(ItemKind::UninstallFolder, gone, folder, folder, reason);
  }

  const Plan& m_plan;
  const CSetupInfo& m_record;
  Forecast m_result;
  // These sets hold UpperName forms, and lookups must use the same form, or paths that differ only
  // in case would not match.
  std::set<std::string> m_createdDirs;
  std::set<std::string> m_recordedFiles;
  std::set<std::string> m_removedLater;
};

// Splits at the first backslash: HKEY_LOCAL_MACHINE\Software\App gives the root name and
// Software\App. Present here means that the key can be opened for reading.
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
  // In HKEY_CURRENT_USER\Software\App|Theme the first backslash is at 17 and the last bar at 30,
  // so the key path is the 12 characters from 18 and the value name starts at 31.
  size_t bar = target.rfind('|');
  size_t slash = target.find('\\');
  // A backslash found only after the bar means there is no root in front. Refusing it also keeps
  // the unsigned length bar - slash - 1 from wrapping round.
  if (bar == std::string::npos || slash == std::string::npos || slash > bar) return false;
  HKEY root = RootKeyFromName(target.substr(0, slash).c_str());
  HKEY key;
  if (!root || RegOpenKeyExA(root, target.substr(slash + 1, bar - slash - 1).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  // No buffers are passed, as only the value's existence matters and not its type or data.
  LONG result = RegQueryValueExA(key, target.substr(bar + 1).c_str(), nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

}  // namespace

Forecast ForecastUninstall(const Plan& plan, const CSetupInfo& record) { return Forecaster(plan, record).Run(); }

bool IsPresent(const ForecastLine& line) {
  // Read by the file and folder cases only; the registry cases go by their own lookups.
  DWORD attributes = GetFileAttributesA(line.target.c_str());
  switch (line.kind) {
    case ItemKind::File:
    case ItemKind::Shortcut:
    case ItemKind::StayingEntry:
    case ItemKind::UninstallerFile:
      // The directory flag must fit the kind: a folder standing at a file's path does not count as
      // the file, nor a file as the folder.
      return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    case ItemKind::Directory:
    case ItemKind::SweptFolder:
    case ItemKind::Group:
    case ItemKind::DescFolder:
    case ItemKind::UninstallFolder:
      return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    case ItemKind::Key:
    case ItemKind::UninstallEntry:
    case ItemKind::Component:
      return KeyExists(line.target);
    case ItemKind::Value:
    case ItemKind::SharedCount:
      return ValueExists(line.target);
  }
  return false;
}

bool SaveForecast(const std::string& path, const Forecast& forecast) {
  // Binary mode keeps each row end a single line feed, the character LoadForecast splits on.
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  fprintf(file, "A\t%s\n", forecast.appFolder.c_str());
  for (const ForecastLine& line : forecast.lines) {
    // The kind is stored as its number, so reordering ItemKind changes the meaning of files
    // already saved. The texts must hold no tab or line feed, since these separate the fields and
    // rows.
    fprintf(file, "%d\t%s\t%s\t%s\t%s\n", static_cast<int>(line.kind), line.expectGone ? "gone" : "kept",
            line.subject.c_str(), line.target.c_str(), line.reason.c_str());
  }
  // Buffered text may reach the drive only on closing, so a late write failure shows up here.
  return fclose(file) == 0;
}

bool LoadForecast(const std::string& path, Forecast& forecast) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  // Filled aside and assigned at the very end, so a row that cannot be read leaves the caller's
  // forecast as it was.
  Forecast loaded;
  std::string text;
  // Not a limit on rows: a longer row arrives in several pieces, which are joined in text before
  // any splitting.
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, file)) text += buffer;
  fclose(file);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last row is accepted without a line feed. With one, start equals the text size
    // afterwards and the loop ends without an empty row.
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    start = end + 1;
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
      size_t tab = row.find('\t', from);
      // Two tabs in a row give an empty field, so an empty text keeps its place and the row still
      // counts five fields.
      fields.push_back(row.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (fields.size() == 2 && fields[0] == "A") {
      loaded.appFolder = fields[1];
    } else if (fields.size() == 5 && !fields[0].empty() && fields[0].find_first_not_of("0123456789") == std::string::npos) {
      ForecastLine line;
      // The test above admits digits only, so a word in this place makes the load fail instead of
      // being read as kind 0.
      line.kind = static_cast<ItemKind>(std::atoi(fields[0].c_str()));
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

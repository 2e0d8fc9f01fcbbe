#include "recordtool/Plan.h"

#include <algorithm>
#include <set>

#include "app/UninstallInfo.h"
#include "platform/UniqueHandle.h"
#include "recordtool/TextQuote.h"
#include "removal/FileRemoval.h"
#include "removal/RegistryKey.h"
#include "removal/RemovalLists.h"

namespace {

PathState PathStateOf(const CString& path) {
  if (path.IsEmpty()) return PathState::NoPath;
  DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathState::Missing;
  return (attributes & FILE_ATTRIBUTE_READONLY) ? PathState::ReadOnly : PathState::Present;
}

DirState DirStateOf(const CString& path) {
  DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DirState::Missing;
  return IsDirEmpty(path) ? DirState::Empty : DirState::NotEmpty;
}

struct NoCaseLess {
  bool operator()(const CString& a, const CString& b) const { return a.CompareNoCase(b) < 0; }
};

void AddComponents(const CSetupInfo& doc, Plan& plan) {
  int number = 0;
  for (POSITION pos = doc.m_lstCopyFile.GetHeadPosition(); pos;) {
    const CSetupItem* item = doc.m_lstCopyFile.GetNext(pos);
    ++number;
    ComponentStep step{number, CString(), 0, RegistrationRoute::None, ComponentFileKind::None, PathState::NoPath};
    if (!GetComponentEntry(item, step.path, step.kind)) continue;
    step.route = ChooseRegistrationRoute(step.kind);
    if (step.route == RegistrationRoute::ByFileType) step.fileKind = ChooseComponentFileKind(step.path);
    step.state = PathStateOf(step.path);
    plan.components.push_back(step);
  }
}

void AddFiles(const CSetupInfo& doc, Plan& plan) {
  int number = 0;
  for (POSITION pos = doc.m_lstCopyFile.GetHeadPosition(); pos;) {
    const CSetupItem* item = doc.m_lstCopyFile.GetNext(pos);
    ++number;
    CString path;
    RemovalDecision decision;
    if (GetFileEntry(item, path, decision)) {
      plan.files.push_back({number, path, decision, PathStateOf(path)});
    } else {
      FileKept kept{number, FALSE, CString(), decision};
      kept.hasPath = item->GetValue("FileName", kept.path);
      plan.filesKept.push_back(kept);
    }
  }
}

void AddDirs(const CSetupInfo& doc, Plan& plan) {
  int number = 0;
  for (POSITION pos = doc.m_lstCreateDir.GetHeadPosition(); pos;) {
    const CSetupItem* item = doc.m_lstCreateDir.GetNext(pos);
    ++number;
    CString dir;
    if (GetCreatedDir(item, dir)) {
      plan.dirs.push_back({number, dir, DirStateOf(dir)});
    } else {
      CString value;
      plan.dirsSkipped.push_back({number, item->GetValue("DirName", value)});
    }
  }
  // The directory phase runs from the last to the first, so that a folder
  // recorded after its parent goes first.
  std::reverse(plan.dirs.begin(), plan.dirs.end());
}

RegStep PlanRegStep(int number, const CString& entry, const RemovalDecision& decision) {
  RegStep step{number, entry, RegFields(), decision, RegStepKind::NotAnEntry, FALSE};
  RegFields& f = step.fields;
  if (!SplitRegItemEntry(entry, f.type, f.root, f.path, f.name)) return step;
  HKEY root = RootKeyFromName(f.root);
  CRegistryKey key;
  if (!key.Open(root, f.path)) {
    step.step = RegStepKind::KeyDoesNotOpen;
    return step;
  }
  switch (DecideRegEntryRemoval(f.type, root, f.path, f.name)) {
    case RegRemovalStep::DeleteValue:
      step.step = RegStepKind::DeleteValue;
      step.valuePresent = ::RegQueryValueExA(key.Handle(), f.name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      break;
    case RegRemovalStep::DeleteKey:
      step.step = RegStepKind::DeleteKey;
      break;
    case RegRemovalStep::KeepKey:
      step.step = RegStepKind::KeepKey;
      break;
  }
  return step;
}

void AddRegItems(const CSetupInfo& doc, Plan& plan) {
  int number = 0;
  for (POSITION pos = doc.m_lstRegItem.GetHeadPosition(); pos;) {
    const CSetupItem* item = doc.m_lstRegItem.GetNext(pos);
    ++number;
    CString entry;
    RemovalDecision decision;
    if (GetRegItemEntry(item, entry, decision)) {
      plan.regItems.push_back(PlanRegStep(number, entry, decision));
      continue;
    }
    RegKept kept{number, RegFields(), CString(), decision};
    const struct {
      LPCSTR key;
      CString* value;
    } fields[] = {{"Type", &kept.fields.type}, {"Root", &kept.fields.root}, {"Path", &kept.fields.path},
                  {"Name", &kept.fields.name}};
    for (const auto& field : fields) {
      if (!item->GetValue(field.key, *field.value) && kept.missing.IsEmpty() && decision.remove)
        kept.missing = field.key;
    }
    plan.regItemsKept.push_back(kept);
  }
  // Values recorded after their key go before the key is tried.
  std::reverse(plan.regItems.begin(), plan.regItems.end());
}

void AddShellObjects(const CSetupInfo& doc, Plan& plan) {
  int number = 0;
  for (POSITION pos = doc.m_lstShellObj.GetHeadPosition(); pos;) {
    const CSetupItem* item = doc.m_lstShellObj.GetNext(pos);
    ++number;
    CString entry;
    if (!MakeShellObjEntry(item, entry)) {
      CString value;
      plan.shellObjectsSkipped.push_back({number, item->GetValue("Type", value) ? "Path" : "Type"});
      continue;
    }
    ShellStep step{number, CString(), CString(), ShellStepKind::NotAnEntry, PathState::NoPath, DirState::Missing};
    if (SplitShellObjEntry(entry, step.type, step.path)) {
      switch (ShellObjectKindOf(step.type)) {
        case ShellObjectKind::Group:
          step.step = ShellStepKind::RemoveGroup;
          step.dirState = DirStateOf(step.path);
          break;
        case ShellObjectKind::Shortcut:
          step.step = ShellStepKind::DeleteShortcut;
          step.state = PathStateOf(step.path);
          break;
        case ShellObjectKind::Other:
          step.step = ShellStepKind::OtherType;
          break;
      }
    } else {
      // What the removal splits off; the item's own fields for the report.
      item->GetValue("Type", step.type);
      item->GetValue("Path", step.path);
    }
    plan.shellObjects.push_back(step);
  }
  // Shortcuts recorded after their group go before the group is tried.
  std::reverse(plan.shellObjects.begin(), plan.shellObjects.end());
}

void PlanUninstallKey(const CSetupInfo& doc, Plan& plan) {
  UninstallKeyPlan& key = plan.uninstallKey;
  key.guid = doc.m_strGUID;
  if (key.guid.IsEmpty()) {
    key.step = UninstallKeyStep::NoGuid;
    return;
  }
  key.keyPath.Format("%s\\%s", CUninstallInfo::kUninstallKey, static_cast<LPCSTR>(key.guid));
  CRegistryKey parent;
  if (!parent.Open(HKEY_LOCAL_MACHINE, CUninstallInfo::kUninstallKey)) {
    key.step = UninstallKeyStep::ParentDoesNotOpen;
    return;
  }
  UniqueRegKey entry;
  if (::RegOpenKeyExA(parent.Handle(), key.guid, 0, KEY_READ, entry.Put()) == ERROR_FILE_NOT_FOUND) {
    key.step = UninstallKeyStep::NotThere;
    return;
  }
  char name[256];
  LONG result = entry ? ::RegEnumKeyA(entry.Get(), 0, name, sizeof name) : ERROR_NO_MORE_ITEMS;
  key.step = (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) ? UninstallKeyStep::HasSubkeys
                                                                     : UninstallKeyStep::Delete;
}

// Counts the files below folder and notes those that no phase deletes. A
// link to a folder is not followed: it stays, like a file.
void WalkDescFolder(const CString& folder, const std::set<CString, NoCaseLess>& going, DescFolderPlan& desc) {
  CString pattern;
  pattern.Format("%s\\*.*", static_cast<LPCSTR>(folder));
  WIN32_FIND_DATAA data;
  UniqueFindHandle find(::FindFirstFileA(pattern, &data));
  if (!find) return;
  do {
    CString name(data.cFileName);
    if (name == "." || name == "..") continue;
    CString child;
    child.Format("%s\\%s", static_cast<LPCSTR>(folder), data.cFileName);
    bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (directory && !link) {
      WalkDescFolder(child, going, desc);
      continue;
    }
    ++desc.files;
    if (!going.count(child)) desc.staying.push_back(child);
  } while (::FindNextFileA(find.Get(), &data));
}

void PlanDescFolder(const CUninstallInfo& info, Plan& plan) {
  DescFolderPlan& desc = plan.descFolder;
  desc.path = info.GetDescPath();
  if (desc.path.IsEmpty()) return;
  desc.state = DirStateOf(desc.path);
  if (desc.state == DirState::Missing) return;

  std::set<CString, NoCaseLess> going;
  for (const FileStep& file : plan.files) going.insert(file.path);
  for (const ShellStep& shell : plan.shellObjects) {
    if (shell.step == ShellStepKind::DeleteShortcut && shell.state == PathState::Present) going.insert(shell.path);
  }
  CString folder = desc.path;
  if (folder[folder.GetLength() - 1] == '\\') folder = folder.Left(folder.GetLength() - 1);
  WalkDescFolder(folder, going, desc);
}

std::string SystemMessage(DWORD error) {
  char text[512] = "";
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.'))
    message.pop_back();
  return message;
}

}  // namespace

BOOL BuildPlan(const CString& path, Plan& plan) {
  char full[MAX_PATH * 2];
  DWORD length = ::GetFullPathNameA(path, sizeof full, full, nullptr);
  CUninstallInfo info;
  info.m_strPath = (length > 0 && length < sizeof full) ? CString(full) : path;
  // The uninstaller loads once and goes on with an empty document when the
  // load fails; a plan of an unreadable record would say nothing true.
  info.m_bLoaded = TRUE;
  if (!info.m_setupInfo.Load(info.m_strPath)) return FALSE;

  const CSetupInfo& doc = info.m_setupInfo;
  plan = Plan();
  plan.record = info.m_strPath;
  plan.appName = doc.m_strAppName;
  // The driver builds every list before it removes anything; so does the
  // plan, in the driver's order.
  AddComponents(doc, plan);
  AddFiles(doc, plan);
  AddDirs(doc, plan);
  AddRegItems(doc, plan);
  AddShellObjects(doc, plan);
  PlanUninstallKey(doc, plan);
  PlanDescFolder(info, plan);
  return TRUE;
}

const char* ReasonCode(RemovalReason reason) {
  switch (reason) {
    case RemovalReason::NoUninstallFlag: return "NoUninstallFlag";
    case RemovalReason::FlagRemoves: return "FlagRemoves";
    case RemovalReason::FlagKeeps: return "FlagKeeps";
    case RemovalReason::UpdateTypeKeeps: return "UpdateTypeKeeps";
    case RemovalReason::NoFileName: return "NoFileName";
    case RemovalReason::NoModifyDate: return "NoModifyDate";
    case RemovalReason::FileTimeUnavailable: return "FileTimeUnavailable";
    case RemovalReason::FileUnchanged: return "FileUnchanged";
    case RemovalReason::FileChanged: return "FileChanged";
    case RemovalReason::MissingValueField: return "MissingValueField";
    case RemovalReason::UnknownRoot: return "UnknownRoot";
    case RemovalReason::KeyDoesNotOpen: return "KeyDoesNotOpen";
    case RemovalReason::ValueUnchanged: return "ValueUnchanged";
    case RemovalReason::ValueChanged: return "ValueChanged";
    case RemovalReason::NumberUnreadable: return "NumberUnreadable";
    case RemovalReason::DataOutOfRange: return "DataOutOfRange";
    case RemovalReason::UnknownDataType: return "UnknownDataType";
  }
  return "?";
}

const char* PathStateName(PathState state) {
  switch (state) {
    case PathState::Present: return "present";
    case PathState::ReadOnly: return "readOnly";
    case PathState::Missing: return "missing";
    case PathState::NoPath: return "noPath";
  }
  return "?";
}

const char* DirStateName(DirState state) {
  switch (state) {
    case DirState::Empty: return "empty";
    case DirState::NotEmpty: return "notEmpty";
    case DirState::Missing: return "missing";
  }
  return "?";
}

const char* RegStepName(RegStepKind step) {
  switch (step) {
    case RegStepKind::NotAnEntry: return "notAnEntry";
    case RegStepKind::KeyDoesNotOpen: return "keyDoesNotOpen";
    case RegStepKind::DeleteValue: return "deleteValue";
    case RegStepKind::DeleteKey: return "deleteKey";
    case RegStepKind::KeepKey: return "keepKey";
  }
  return "?";
}

const char* ShellStepName(ShellStepKind step) {
  switch (step) {
    case ShellStepKind::NotAnEntry: return "notAnEntry";
    case ShellStepKind::RemoveGroup: return "removeGroup";
    case ShellStepKind::DeleteShortcut: return "deleteShortcut";
    case ShellStepKind::OtherType: return "otherType";
  }
  return "?";
}

const char* UninstallKeyStepName(UninstallKeyStep step) {
  switch (step) {
    case UninstallKeyStep::NoGuid: return "noGuid";
    case UninstallKeyStep::ParentDoesNotOpen: return "parentDoesNotOpen";
    case UninstallKeyStep::NotThere: return "notThere";
    case UninstallKeyStep::HasSubkeys: return "hasSubkeys";
    case UninstallKeyStep::Delete: return "delete";
  }
  return "?";
}

const char* RouteName(RegistrationRoute route) {
  switch (route) {
    case RegistrationRoute::ByFileType: return "byFileType";
    case RegistrationRoute::Service: return "service";
    case RegistrationRoute::None: return "none";
  }
  return "?";
}

const char* FileKindName(ComponentFileKind kind) {
  switch (kind) {
    case ComponentFileKind::Library: return "library";
    case ComponentFileKind::Server: return "server";
    case ComponentFileKind::None: return "none";
  }
  return "?";
}

std::string DescribeDecision(const RemovalDecision& d, bool file) {
  std::string flag = "Uninstall " + std::to_string(d.uninstall);
  if (d.hasUpdateType) flag += " with UpdateType " + std::to_string(d.updateType);
  const std::string test = flag + (file ? " asks for the date test: " : " asks for the live value test: ");
  switch (d.reason) {
    case RemovalReason::NoUninstallFlag:
      return "no Uninstall flag is recorded";
    case RemovalReason::FlagRemoves:
      return flag + ": the rule removes it";
    case RemovalReason::FlagKeeps:
      if (d.uninstall == 1) return flag + ": the record keeps it installed";
      return flag + ": " + std::to_string(d.uninstall) + " is not one of the rules 0 to 5, so it stays";
    case RemovalReason::UpdateTypeKeeps:
      return flag + ": the update type keeps it installed";
    case RemovalReason::NoFileName:
      return test + "the item has no FileName";
    case RemovalReason::NoModifyDate:
      return test + "no ModifyDate is recorded, so it passes";
    case RemovalReason::FileTimeUnavailable:
      if (d.error == ERROR_FILE_NOT_FOUND || d.error == ERROR_PATH_NOT_FOUND) return test + "the file is missing";
      return test + "the file cannot be opened to read its time (error " + std::to_string(d.error) + ": " +
             SystemMessage(d.error) + ")";
    case RemovalReason::FileUnchanged:
      return test + "unchanged since the installation (" + LocalTimeText(d.fileTime) + ")";
    case RemovalReason::FileChanged:
      return test + "changed since the installation: installed " + LocalTimeText(d.recordedTime) + ", now " +
             LocalTimeText(d.fileTime);
    case RemovalReason::MissingValueField:
      return test + "the item has no " + std::string(d.missingKey);
    case RemovalReason::UnknownRoot:
      return test + "its Root is none of HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT and HKEY_CURRENT_USER, so no key opens";
    case RemovalReason::KeyDoesNotOpen:
      return test + "its key does not open (it is missing, or there is no write access to it)";
    case RemovalReason::ValueUnchanged:
      if (d.dataType == kDataTypeNumber)
        return test + "the value still holds the installed number " + std::to_string(d.recordedNumber);
      return test + "the value still holds the installed text " + Quoted(d.recordedText);
    case RemovalReason::ValueChanged:
      if (d.dataType == kDataTypeNumber)
        return test + "the value no longer holds the installed data: installed " + std::to_string(d.recordedNumber) +
               ", now " + std::to_string(d.liveNumber);
      return test + "the value no longer holds the installed data: installed " + Quoted(d.recordedText) + ", now " +
             (d.liveValueRead ? Quoted(d.liveText) : std::string("missing or not a text value"));
    case RemovalReason::NumberUnreadable:
      return test + "the value is missing or longer than 4 bytes, so it cannot be compared with the installed number";
    case RemovalReason::DataOutOfRange:
      return test + "its Data " + Quoted(d.recordedText) +
             " names no 32-bit number (0 to 4294967295, or -2147483648 to -1), so no value matches it";
    case RemovalReason::UnknownDataType:
      return test + "DataType " + std::to_string(d.dataType) + " is neither 0 (text) nor 1 (number)";
  }
  return "?";
}

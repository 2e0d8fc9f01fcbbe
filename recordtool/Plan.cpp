#include "recordtool/Plan.h"

#include <algorithm>
#include <map>

#include "platform/PathParts.h"
#include "recordfile/RecordNames.h"
#include "recordtool/TextQuote.h"
#include "removal/RemovalLists.h"
#include "run/CleanupStage.h"
#include "run/SystemModel.h"

namespace {

CString ValueOf(const CSetupItem* item, LPCSTR key) {
  CString value;
  item->GetValue(key, value);
  return value;
}

// Fills the plan with what the run on the model reports.
class CPlanObserver : public CRunObserver {
 public:
  CPlanObserver(Plan& plan, CSystemModel& model) : m_plan(plan), m_model(model) {}

  void OnFileDecided(const CRunItem& entry, const RemovalDecision& decision) override {
    if (decision.remove) {
      m_fileDecisions[entry.number] = decision;
      return;
    }
    FileKept kept{entry.number, FALSE, CString(), decision};
    kept.hasPath = entry.item->GetValue(item_key::kFileName, kept.path);
    m_plan.filesKept.push_back(kept);
  }

  void OnRegItemDecided(const CRunItem& entry, const RemovalDecision& decision, bool listed) override {
    if (listed) {
      m_regDecisions[entry.number] = decision;
      return;
    }
    RegKept kept{entry.number, RegFields(), CString(), decision};
    const struct {
      LPCSTR key;
      CString* value;
    } fields[] = {{item_key::kType, &kept.fields.type}, {item_key::kRoot, &kept.fields.root},
                  {item_key::kPath, &kept.fields.path}, {item_key::kName, &kept.fields.name}};
    for (const auto& field : fields) {
      if (!entry.item->GetValue(field.key, *field.value) && kept.missing.IsEmpty() && decision.remove)
        kept.missing = field.key;
    }
    m_plan.regItemsKept.push_back(kept);
  }

  void OnSkipped(RunPhase phase, const CRunItem& entry, PathVerdict why) override {
    CString systemFolder;
    if (why == PathVerdict::SystemFolder) IsSystemFolderOrAbove(entry.path, &systemFolder);
    const CString* key = entry.item->FindValue(phase == RunPhase::Dirs         ? item_key::kDirName
                                               : phase == RunPhase::ShellObjs ? item_key::kPath
                                                                              : item_key::kFileName);
    const CString recorded = key ? *key : CString();
    switch (phase) {
      case RunPhase::Components:
        m_plan.componentsSkipped.push_back({entry.number, why, recorded});
        break;
      case RunPhase::Dirs: {
        CString value;
        m_plan.dirsSkipped.push_back(
            {entry.number, entry.item->GetValue(item_key::kDirName, value), why, recorded, systemFolder});
        break;
      }
      case RunPhase::ShellObjs: {
        ShellSkipped skipped{entry.number, CString(), why, CString(), systemFolder};
        CString value;
        if (!entry.item->GetValue(item_key::kType, value))
          skipped.missing = item_key::kType;
        else if (why != PathVerdict::Empty)
          skipped.path = recorded;
        else
          skipped.missing = item_key::kPath;
        m_plan.shellObjectsSkipped.push_back(skipped);
        break;
      }
      default:
        break;
    }
  }

  void OnComponentDone(const CRunItem& entry, const CString& path, UINT kind) override {
    ComponentStep step{entry.number, path, kind, ChooseRegistrationRoute(kind), ComponentFileKind::None,
                       PathState::Present};
    if (step.route == RegistrationRoute::ByFileType) step.fileKind = ChooseComponentFileKind(path);
    if (m_model.Attributes(path) == INVALID_FILE_ATTRIBUTES) step.state = PathState::Missing;
    m_plan.components.push_back(step);
  }

  void OnFileDone(const CRunItem& entry, const CString& path, FileOutcome outcome) override {
    PathState state = PathState::Present;
    switch (outcome) {
      case FileOutcome::NoPath: state = PathState::NoPath; break;
      case FileOutcome::Deleted: state = PathState::Present; break;
      case FileOutcome::DeletedAfterReset: state = PathState::ReadOnly; break;
      case FileOutcome::NotThere: state = PathState::Missing; break;
      case FileOutcome::Failed: state = PathState::Stays; break;
    }
    m_plan.files.push_back({entry.number, path, m_fileDecisions[entry.number], state});
  }

  void OnDirDone(const CRunItem& entry, const CString& path, DirOutcome outcome) override {
    DirState state = DirState::Empty;
    if (outcome == DirOutcome::NotEmpty) state = DirState::NotEmpty;
    if (outcome == DirOutcome::NotThere) state = DirState::Missing;
    m_plan.dirs.push_back({entry.number, path, state, {}});
    if (state == DirState::NotEmpty) m_plan.dirs.back().holds = FolderContents(path);
  }

  void OnRegItemDone(const CRunItem& entry, const CString& text, RegRemovalOutcome outcome) override {
    RegStep step{entry.number, text, RegFields(), m_regDecisions[entry.number], RegStepKind::NotAnEntry, FALSE, {}};
    RegFields& f = step.fields;
    SplitRegItemEntry(text, f.type, f.root, f.path, f.name);
    switch (outcome) {
      case RegRemovalOutcome::NotAnEntry: step.step = RegStepKind::NotAnEntry; break;
      case RegRemovalOutcome::KeyDoesNotOpen: step.step = RegStepKind::KeyDoesNotOpen; break;
      case RegRemovalOutcome::Failed: step.step = RegStepKind::NoWriteAccess; break;
      case RegRemovalOutcome::ValueDeleted:
        step.step = RegStepKind::DeleteValue;
        step.valuePresent = TRUE;
        break;
      case RegRemovalOutcome::ValueNotThere: step.step = RegStepKind::DeleteValue; break;
      case RegRemovalOutcome::KeyDeleted: step.step = RegStepKind::DeleteKey; break;
      case RegRemovalOutcome::KeyKept:
      case RegRemovalOutcome::KeyNotThere: step.step = RegStepKind::KeepKey; break;
    }
    if (outcome == RegRemovalOutcome::KeyKept) {
      std::vector<CString> subkeys;
      m_model.KeyContents(RootKeyFromName(f.root), f.path + "\\" + f.name, step.holds, subkeys);
      for (const CString& subkey : subkeys) step.holds.push_back(subkey + "\\");
    }
    m_plan.regItems.push_back(step);
  }

  void OnShellObjDone(const CRunItem& entry, const CString& type, const CString& path,
                      ShellRemovalOutcome outcome) override {
    ShellStep step{entry.number, type, path, ShellStepKind::NotAnEntry, PathState::NoPath, DirState::Missing, {}};
    switch (outcome) {
      case ShellRemovalOutcome::NotAnEntry:
        // What the removal splits off; the item's own fields for the report.
        step.type = ValueOf(entry.item, item_key::kType);
        step.path = ValueOf(entry.item, item_key::kPath);
        break;
      case ShellRemovalOutcome::OtherType: step.step = ShellStepKind::OtherType; break;
      case ShellRemovalOutcome::GroupRemoved:
      case ShellRemovalOutcome::GroupKept:
      case ShellRemovalOutcome::GroupIsLink:
        step.step = ShellStepKind::RemoveGroup;
        step.dirState = outcome == ShellRemovalOutcome::GroupRemoved ? DirState::Empty : DirState::NotEmpty;
        if (step.dirState == DirState::NotEmpty) step.holds = FolderContents(path);
        break;
      case ShellRemovalOutcome::ShortcutDeleted:
      case ShellRemovalOutcome::Failed:
        step.step = ShellStepKind::DeleteShortcut;
        step.state = outcome == ShellRemovalOutcome::ShortcutDeleted ? PathState::Present : PathState::ReadOnly;
        break;
      case ShellRemovalOutcome::NotThere:
        step.step = ShellObjectKindOf(type) == ShellObjectKind::Group ? ShellStepKind::RemoveGroup
                                                                      : ShellStepKind::DeleteShortcut;
        step.state = PathState::Missing;
        step.dirState = DirState::Missing;
        break;
    }
    m_plan.shellObjects.push_back(step);
  }

  void OnUninstallKeyDone(const CString& guid, UninstallKeyOutcome outcome) override {
    UninstallKeyPlan& key = m_plan.uninstallKey;
    key.guid = guid;
    if (!guid.IsEmpty()) key.keyPath.Format("%s\\%s", kUninstallKey, static_cast<LPCSTR>(guid));
    switch (outcome) {
      case UninstallKeyOutcome::NoGuid: key.step = UninstallKeyStep::NoGuid; break;
      case UninstallKeyOutcome::ParentDoesNotOpen: key.step = UninstallKeyStep::ParentDoesNotOpen; break;
      case UninstallKeyOutcome::NotThere: key.step = UninstallKeyStep::NotThere; break;
      case UninstallKeyOutcome::HasSubkeys:
      case UninstallKeyOutcome::Failed: key.step = UninstallKeyStep::HasSubkeys; break;
      case UninstallKeyOutcome::Deleted: key.step = UninstallKeyStep::Delete; break;
    }
  }

  void OnDescFolder(const CString& folder, PathVerdict verdict, const CString& systemFolder) override {
    DescFolderPlan& desc = m_plan.descFolder;
    desc.path = folder;
    desc.verdict = verdict;
    desc.systemFolder = systemFolder;
    m_inSweep = true;
  }
  void OnFolderRemoved(const CString& folder) override {
    if (m_inSweep) m_plan.descFolder.removed.push_back(folder);
  }
  void OnEntryKept(const CString& path, DWORD) override {
    if (m_inSweep) m_plan.descFolder.staying.push_back(path);
  }

 private:
  // What a folder holds in the model now; folders end in a backslash.
  std::vector<CString> FolderContents(const CString& folder) {
    std::vector<CString> names;
    m_model.ListFolder(folder, [&](const CString& name, DWORD attributes) {
      names.push_back((attributes & FILE_ATTRIBUTE_DIRECTORY) ? name + "\\" : name);
      return true;
    });
    return names;
  }

  Plan& m_plan;
  CSystemModel& m_model;
  // The decisions of the listed items, by item number, for their steps.
  std::map<int, RemovalDecision> m_fileDecisions;
  std::map<int, RemovalDecision> m_regDecisions;
  bool m_inSweep = false;
};

class CCleanupPlanListener : public CCleanupListener {
 public:
  explicit CCleanupPlanListener(CleanupPlan& cleanup) : m_cleanup(cleanup) {}
  void OnUninstallFolderIsLink(const CString&) override { m_cleanup.isLink = TRUE; }
  void OnUninstallerFile(const CString& path, BOOL deleted) override {
    (deleted ? m_cleanup.deleted : m_cleanup.notDeleted).push_back(path);
  }
  void OnFolderRemoved(const CString& folder) override { m_cleanup.removed.push_back(folder); }
  void OnEntryKept(const CString& path, DWORD) override {
    if (std::find(m_cleanup.staying.begin(), m_cleanup.staying.end(), path) == m_cleanup.staying.end())
      m_cleanup.staying.push_back(path);
  }

 private:
  CleanupPlan& m_cleanup;
};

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
  // The uninstaller removes nothing when the record cannot be read whole;
  // a plan of such a record would say nothing true.
  info.LoadSetupInfo();
  if (!info.m_bReadWhole) return FALSE;

  plan = Plan();
  plan.record = info.m_strPath;
  plan.appName = info.m_setupInfo.m_strAppName;
  CSystemModel model;
  CPlanObserver observer(plan, model);
  CUninstallRun run(info, model, observer);
  run.Run();

  DescFolderPlan& desc = plan.descFolder;
  if (!desc.path.IsEmpty()) {
    DWORD attributes = model.Attributes(desc.path);
    desc.state = attributes == INVALID_FILE_ATTRIBUTES ? DirState::Missing
                 : IsDirEmpty(desc.path, model)       ? DirState::Empty
                                                      : DirState::NotEmpty;
  }

  // Then the temporary copy, on the same model: it starts once the run and
  // its finish dialog are over.
  // The uninstaller runs from the folder its record is in, and hands the
  // copy only that folder.
  CleanupPlan& cleanup = plan.cleanup;
  cleanup.folder = info.GetUnInstallFolder();
  CString folder = ChooseCleanupFolder(cleanup.folder, PathDirPart(info.m_strPath));
  cleanup.elsewhere = !cleanup.folder.IsEmpty() && folder.IsEmpty();
  if (!folder.IsEmpty()) {
    cleanup.runs = IsUninstallFolder(folder, model);
    CCleanupPlanListener listener(cleanup);
    RemoveUninstallFolder(folder, model, &listener, CleanupRetry{1, 0});
  }
  return TRUE;
}

const char* ReasonCode(RemovalReason reason) {
  switch (reason) {
    case RemovalReason::PathRefused: return "PathRefused";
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
    case PathState::Stays: return "stays";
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
    case RegStepKind::NoWriteAccess: return "noWriteAccess";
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
    case RemovalReason::PathRefused:
      if (d.pathVerdict == PathVerdict::UninstallerFile)
        return std::string("its FileName ") + DescribeVerdict(d.pathVerdict) + ": the run leaves it to that";
      return std::string("its FileName ") + DescribeVerdict(d.pathVerdict) + ", so the run leaves it alone";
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

#include "recordtool/Plan.h"

#include <algorithm>
#include <map>

#include "platform/PathParts.h"
#include "recordfile/RecordNames.h"
#include "recordtool/FullFilePath.h"
#include "recordtool/TextQuote.h"
#include "removal/FolderGuards.h"
#include "removal/RemovalLists.h"
#include "run/CleanupStage.h"
#include "run/SystemModel.h"

namespace {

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

  void OnRegItemDecided(const CRunItem& entry, const CRegItemFields& fields, const RemovalDecision& decision,
                        bool listed) override {
    if (listed) {
      m_regDecisions[entry.number] = decision;
      return;
    }
    RegKept kept{entry.number, fields, CString(), decision};
    if (decision.remove && fields.missing) kept.missing = fields.missing;
    m_plan.regItemsKept.push_back(kept);
  }

  void OnSkipped(RunPhase phase, const CRunItem& entry, PathVerdict why) override {
    CString systemFolder;
    if (why == PathVerdict::SystemFolder) m_model.SystemFolders().IsSystemFolderOrAbove(entry.path, &systemFolder);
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

  void OnSharedReleased(const CRunItem& entry, const CSharedCount& shared, const RemovalResult& result) override {
    m_plan.shared.push_back({entry.number, entry.path.Path(), shared, result});
  }

  void OnComponentDone(const CRunItem& entry, UINT kind, const RemovalResult&) override {
    const CString& path = entry.path.Path();
    ComponentStep step{entry.number, path, kind, ChooseRegistrationRoute(kind), ComponentFileKind::None, TRUE};
    if (step.route == RegistrationRoute::ByFileType) step.fileKind = ChooseComponentFileKind(path);
    step.present = MayBeThere(m_model, path);
    m_plan.components.push_back(step);
  }

  void OnFileDone(const CRunItem& entry, const RemovalResult& result) override {
    m_plan.files.push_back({entry.number, entry.path.Path(), m_fileDecisions[entry.number], result});
  }

  void OnDirDone(const CRunItem& entry, const RemovalResult& result) override {
    m_plan.dirs.push_back({entry.number, entry.path.Path(), result, {}});
    if (result.outcome == Outcome::NotEmpty) m_plan.dirs.back().holds = FolderContents(entry.path.Path());
  }

  void OnRegItemDone(const CRunItem& entry, const CRegItemFields& fields, const RemovalResult& result) override {
    RegStep step{entry.number, fields, m_regDecisions[entry.number], result, {}};
    if (fields.IsKey() && result.outcome == Outcome::NotEmpty) {
      std::vector<CString> subkeys;
      m_model.KeyContents(RootKeyFromName(fields.root), KeyItemPath(fields.path, fields.name), step.holds, subkeys);
      for (const CString& subkey : subkeys) step.holds.push_back(subkey + "\\");
    }
    m_plan.regItems.push_back(step);
  }

  void OnShellObjDone(const CRunItem& entry, const RemovalResult& result) override {
    const CString& type = *entry.item->FindValue(item_key::kType);
    ShellStep step{entry.number, type, entry.path.Path(), ShellObjectKindOf(type), result, {}};
    if (step.kind == ShellObjectKind::Group && result.outcome == Outcome::NotEmpty) step.holds = FolderContents(step.path);
    m_plan.shellObjects.push_back(step);
  }

  void OnUninstallKeyDone(const CString& guid, const RemovalResult& result) override {
    UninstallKeyPlan& key = m_plan.uninstallKey;
    key.guid = guid;
    if (!guid.IsEmpty()) key.keyPath.Format("%s\\%s", kUninstallKey, static_cast<LPCSTR>(guid));
    key.result = result;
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
  void OnUninstallerFile(const CString& path, const RemovalResult& result) override {
    (result.IsGone() ? m_cleanup.deleted : m_cleanup.notDeleted).push_back(path);
  }
  void OnFolderRemoved(const CString& folder) override { m_cleanup.removed.push_back(folder); }
  void OnEntryKept(const CString& path, DWORD) override {
    if (std::find(m_cleanup.staying.begin(), m_cleanup.staying.end(), path) == m_cleanup.staying.end())
      m_cleanup.staying.push_back(path);
  }

 private:
  CleanupPlan& m_cleanup;
};

}  // namespace

BOOL BuildPlan(const CString& path, const CSystemFolders& systemFolders, Plan& plan, CString* notReadWhole) {
  const CString full = FullFilePath(path);
  CUninstallInfo info;
  info.m_strPath = full.IsEmpty() ? path : full;
  // The uninstaller removes nothing when the record cannot be read whole;
  // a plan of such a record would say nothing true.
  info.LoadSetupInfo();
  if (!info.m_bReadWhole) {
    if (notReadWhole) *notReadWhole = info.m_strNotReadWhole;
    return FALSE;
  }

  plan = Plan();
  plan.record = info.m_strPath;
  plan.appName = info.m_setupInfo.m_strAppName;
  plan.running = FindRunningPrograms(info.m_setupInfo, PathDirPart(info.m_strPath), systemFolders);
  // Keys and system files where the installation wrote them.
  plan.view = ViewOf(info.m_setupInfo);
  CSystemModel model(plan.view, systemFolders);
  CPlanObserver observer(plan, model);
  CUninstallRun run(info, model, observer);
  run.Run();

  DescFolderPlan& desc = plan.descFolder;
  if (!desc.path.IsEmpty()) {
    CCheckedPath folder(desc.path);
    bool swept = std::any_of(desc.removed.begin(), desc.removed.end(),
                             [&](const CString& removed) { return removed.CompareNoCase(folder.Path()) == 0; });
    if (MayBeThere(model, folder.Path()))
      desc.result = RemovalResult::Of(Outcome::NotEmpty);
    else
      desc.result = RemovalResult::Of(swept ? Outcome::Removed : Outcome::NotThere);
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
    CCheckedPath checked(folder);
    if (cleanup.runs)
      cleanup.refused = PathVerdict::Usable;
    else if (!checked.IsUsable())
      cleanup.refused = checked.Verdict();
    else if (!IsOnLocalFixedDrive(checked.Path()))
      cleanup.refused = PathVerdict::NotFixedDrive;
    else if (IsVolumeRoot(checked.Path()))
      cleanup.refused = PathVerdict::VolumeRoot;
    CCleanupPlanListener listener(cleanup);
    RemoveUninstallFolder(folder, model, &listener, CleanupRetry{1, 0});
  }
  return TRUE;
}

const char* ReasonCode(RemovalReason reason) {
  switch (reason) {
    case RemovalReason::PathRefused: return "PathRefused";
    case RemovalReason::SharedFileKeeps: return "SharedFileKeeps";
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
    case RemovalReason::DefaultValueUnrecorded: return "DefaultValueUnrecorded";
    case RemovalReason::DefaultValueChanged: return "DefaultValueChanged";
    case RemovalReason::NoReadingThere: return "NoReadingThere";
    case RemovalReason::ReadingsAmbiguous: return "ReadingsAmbiguous";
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


/*
 * Carries out an uninstall on a CSystemModel and records what happened there as a Plan. BuildPlan
 * loads the record, lets CUninstallRun act on the model while CPlanObserver collects report lines
 * and notes, then runs the clean-up on that same model, so that it finds the state the run left
 * behind. The functions after it only read a finished Plan: they pick lines by phase or kind, look
 * up notes and turn enumerators into text. The line pointers they return lead into plan.lines, so
 * the Plan must outlive them and its lines must stay unchanged.
 */
#include "recordtool/Plan.h"

#include <algorithm>

#include "platform/PathParts.h"
#include "recordfile/RecordNames.h"
#include "recordtool/FullFilePath.h"
#include "removal/FolderGuards.h"
#include "removal/RegistryRemoval.h"
#include "removal/RegistryUserFacts.h"
#include "run/CleanupStage.h"
#include "run/RunReport.h"
#include "run/SystemModel.h"
#include "run/UninstallRun.h"

namespace {

// Notes are written under this key by CPlanObserver and looked up under it by NoteOf; both must
// build it the same way.
std::pair<int, int> KeyOf(ItemSection section, int number) { return {static_cast<int>(section), number}; }

// Hears the run on the model: every line into the report, and, at each
// item's turn, what the model shows of it.
class CPlanObserver : public CRunObserver {
 public:
  CPlanObserver(Plan& plan, CSystemModel& model) : m_plan(plan), m_model(model) { m_report.KeepEveryLine(true); }

  CRunReport& Report() { return m_report; }

  // Contents are read here, during the run, because later items can still change the model; read
  // after the run, they could differ from what kept the folder or key.
  void OnItemDone(const CItemOutcome& outcome) override {
    m_report.OnItemDone(outcome);
    const bool listed = !outcome.decision;
    switch (outcome.kind) {
      case ItemKind::Component:
        if (outcome.verdict == PathVerdict::Usable) NoteComponent(outcome);
        return;
      case ItemKind::Directory:
      case ItemKind::Group:
        if (listed && outcome.result.outcome == Outcome::NotEmpty) Note(outcome).holds = FolderContents(*outcome.path);
        return;
      case ItemKind::Key:
        if (listed && outcome.result.outcome == Outcome::NotEmpty) Note(outcome).holds = KeyContents(*outcome.fields);
        return;
      case ItemKind::SweptFolder:
        // What the sweep schedules for the next restart it does not remove
        // now: the plan names what goes.
        if (outcome.result.outcome == Outcome::Removed) m_plan.descSweep.removed.push_back(*outcome.path);
        return;
      case ItemKind::StayingEntry:
        m_plan.descSweep.staying.push_back(*outcome.path);
        return;
      case ItemKind::SharedCount:
      case ItemKind::File:
      case ItemKind::Value:
      case ItemKind::Shortcut:
      case ItemKind::UninstallEntry:
      case ItemKind::DescFolder:
      case ItemKind::UninstallerFile:
      case ItemKind::UninstallFolder:
        return;
    }
  }

 private:
  // The first call for an item creates its note with the defaults; a later call with the same
  // section and number gets that same note.
  CPlanNote& Note(const CItemOutcome& outcome) { return m_plan.notes[KeyOf(outcome.section, outcome.number)]; }

  void NoteComponent(const CItemOutcome& outcome) {
    CPlanNote& note = Note(outcome);
    const CString& path = *outcome.path;
    note.way = ChooseComponentWay(path, outcome.regType, m_plan.view);
    note.route = ChooseRegistrationRoute(outcome.regType);
    // On the other routes fileKind keeps its default, None.
    if (note.route == RegistrationRoute::ByFileType) note.fileKind = ChooseComponentFileKind(NativePath(path, m_plan.view));
    note.present = MayBeThere(m_model, path);
  }

  // What a folder holds in the model now; folders end in a backslash.
  std::vector<CString> FolderContents(const CString& folder) {
    std::vector<CString> names;
    m_model.ListFolder(folder, [&](const CString& name, DWORD attributes) {
      names.push_back((attributes & FILE_ATTRIBUTE_DIRECTORY) ? name + "\\" : name);
      return true;
    });
    return names;
  }

  // What a key holds in the model now: its values, then its subkeys, which
  // end in a backslash.
  std::vector<CString> KeyContents(const CRegItemFields& fields) {
    std::vector<CString> holds, subkeys;
    // Subkeys are gathered apart so that only they get the backslash: a value A and a subkey B
    // give "A", then "B\".
    m_model.KeyContents(RootKeyFromName(fields.root), KeyItemPath(fields.path, fields.name), holds, subkeys);
    for (const CString& subkey : subkeys) holds.push_back(subkey + "\\");
    return holds;
  }

  Plan& m_plan;
  CSystemModel& m_model;
  CRunReport m_report;
};

// What the clean-up at the end does in the model.
class CCleanupPlanListener : public COutcomeListener {
 public:
  // A listener of its own, since the run also reports SweptFolder and StayingEntry: there they
  // belong to plan.descSweep, here to the clean-up.
  explicit CCleanupPlanListener(CleanupPlan& cleanup) : m_cleanup(cleanup) {}

  void OnItemDone(const CItemOutcome& outcome) override {
    switch (outcome.kind) {
      case ItemKind::UninstallFolder:
        m_cleanup.isLink = outcome.isLink ? TRUE : FALSE;
        return;
      case ItemKind::UninstallerFile:
        (outcome.result.IsGone() ? m_cleanup.deleted : m_cleanup.notDeleted).push_back(*outcome.path);
        return;
      case ItemKind::SweptFolder:
        if (outcome.result.outcome == Outcome::Removed) m_cleanup.removed.push_back(*outcome.path);
        return;
      case ItemKind::StayingEntry:
        // An entry reported more than once is listed once, at the place where it first came.
        if (std::find(m_cleanup.staying.begin(), m_cleanup.staying.end(), *outcome.path) == m_cleanup.staying.end())
          m_cleanup.staying.push_back(*outcome.path);
        return;
      case ItemKind::SharedCount:
      case ItemKind::Component:
      case ItemKind::File:
      case ItemKind::Directory:
      case ItemKind::Key:
      case ItemKind::Value:
      case ItemKind::Shortcut:
      case ItemKind::Group:
      case ItemKind::UninstallEntry:
      case ItemKind::DescFolder:
        return;
    }
  }

 private:
  CleanupPlan& m_cleanup;
};

// The record's section whose items a phase acts on.
ItemSection SectionOf(RunPhase phase) {
  // Components and Files share [CopyFile], so the section alone does not tell their lines apart;
  // IsActedOn does that.
  switch (phase) {
    case RunPhase::Components:
    case RunPhase::Files: return ItemSection::CopyFile;
    case RunPhase::Dirs: return ItemSection::CreateDir;
    case RunPhase::RegItems: return ItemSection::RegItem;
    case RunPhase::ShellObjs: return ItemSection::ShellObj;
  }
  return ItemSection::Comm;
}

// The phase acts on the line's item: it has its turn there.
bool IsActedOn(const CReportLine& line, RunPhase phase, bool& inPhase) {
  // Together with the result this gives three answers: acted on, passed over, or not of this phase
  // at all.
  inPhase = true;
  switch (phase) {
    case RunPhase::Components:
      // An item with RegType 0 has nothing to register, so it belongs in neither list of the
      // Components phase, not even among those passed over.
      inPhase = line.regType != 0;
      return line.registrationVerdict == PathVerdict::Usable;
    case RunPhase::Files:
    case RunPhase::RegItems: return line.listed;
    case RunPhase::Dirs:
    case RunPhase::ShellObjs: return line.verdict == PathVerdict::Usable;
  }
  return false;
}

// The phases that go from the last item to the first.
bool GoesBackwards(RunPhase phase) {
  // This must match the order the run itself takes, or the plan would list items in another order
  // than they go.
  switch (phase) {
    case RunPhase::Components:
    case RunPhase::Files: return false;
    case RunPhase::Dirs:
    case RunPhase::RegItems:
    case RunPhase::ShellObjs: return true;
  }
  return false;
}

}  // namespace

BOOL BuildPlan(const CString& path, const CSystemFolders& systemFolders, Plan& plan, CString* notReadWhole) {
  // When no full path comes back, the path is used as it was given.
  const CString full = FullFilePath(path);
  // Shared with the plan, because the report lines refer to items held in this object and are read
  // after BuildPlan has returned.
  std::shared_ptr<CUninstallInfo> installation = std::make_shared<CUninstallInfo>();
  CUninstallInfo& info = *installation;
  info.m_strPath = full.IsEmpty() ? path : full;
  // The uninstaller removes nothing when the record cannot be read whole;
  // a plan of such a record would say nothing true.
  info.LoadSetupInfo();
  // Leaves before plan is touched, so on FALSE the caller's plan still holds what it held before.
  if (!info.m_bReadWhole) {
    if (notReadWhole) *notReadWhole = info.m_strNotReadWhole;
    return FALSE;
  }

  // Notes and lists are only added to from here on; a Plan used before would otherwise mix two
  // records.
  plan = Plan();
  plan.record = info.m_strPath;
  plan.appName = info.m_setupInfo.m_strAppName;
  plan.running = FindRunningPrograms(info.m_setupInfo, PathDirPart(info.m_strPath), systemFolders);
  plan.installation = installation;
  // Keys and system files where the installation wrote them.
  plan.view = info.View();
  // HKEY_CURRENT_USER as the uninstaller would take it, in this session.
  plan.registryUser = RegistryUserOf(ReadSessionFacts(), info.m_setupInfo);
  // The model takes the view and the registry user when it is built, so both must be settled above
  // this line.
  CSystemModel model(plan.view, systemFolders, plan.registryUser);
  CPlanObserver observer(plan, model);
  observer.Report().Begin(info);
  CUninstallRun run(info, model, observer);
  run.Run();
  // Taken before the clean-up, whose outcomes go to another listener and do not appear among these
  // lines.
  plan.lines = observer.Report().Lines();

  // Then the clean-up at the end, on the same model: it starts once the
  // run and its finish dialog are over. The uninstaller runs from the folder
  // its record is in, and cleans up only that folder.
  CleanupPlan& cleanup = plan.cleanup;
  cleanup.folder = info.GetUnInstallFolder();
  CString folder = ChooseCleanupFolder(cleanup.folder, PathDirPart(info.m_strPath));
  // With no folder recorded this stays FALSE; it is TRUE only when one is recorded and
  // ChooseCleanupFolder returns none.
  cleanup.elsewhere = !cleanup.folder.IsEmpty() && folder.IsEmpty();
  if (!folder.IsEmpty()) {
    // Asked before RemoveUninstallFolder below, which changes the model that the answer depends
    // on.
    cleanup.runs = IsUninstallFolder(folder, model);
    CCheckedPath checked(folder);
    // The first test that fails gives the verdict. A path that passes them all leaves refused at
    // Usable, as does a clean-up that runs, so refused has a meaning only together with runs.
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

// Calling this with acted TRUE and then FALSE splits the phase's lines into two lists that share
// none.
std::vector<const CReportLine*> PhaseLines(const Plan& plan, RunPhase phase, bool acted) {
  std::vector<const CReportLine*> lines;
  const ItemSection section = SectionOf(phase);
  for (const CReportLine& line : plan.lines) {
    bool inPhase = true;
    // IsActedOn sets inPhase, so it has to stand to the left of the inPhase test. For a component
    // with RegType 0 and acted false, the comparison may hold, but inPhase is then false and the
    // line is left out.
    if (line.section == section && IsActedOn(line, phase, inPhase) == acted && inPhase) lines.push_back(&line);
  }
  if (acted && GoesBackwards(phase)) std::reverse(lines.begin(), lines.end());
  return lines;
}

std::vector<const CReportLine*> SharedLines(const Plan& plan) {
  std::vector<const CReportLine*> lines;
  for (const CReportLine& line : plan.lines) {
    // Only PassedOver drops a line; one with any other outcome of its shared count is listed.
    if (line.section == ItemSection::CopyFile && line.sharedCount.outcome != Outcome::PassedOver)
      lines.push_back(&line);
  }
  return lines;
}

// Steps on the whole carry the section Comm, which sets them apart from item lines; the first of
// the kind is returned.
const CReportLine* WholeLine(const Plan& plan, ItemKind kind) {
  for (const CReportLine& line : plan.lines) {
    if (line.section == ItemSection::Comm && line.kind == kind) return &line;
  }
  return nullptr;
}

const CPlanNote& NoteOf(const Plan& plan, const CReportLine& line) {
  // Stands in for items without a note, so callers need no null check. Its present is true: a
  // component that was never noted reads as there.
  static const CPlanNote kNone;
  auto found = plan.notes.find(KeyOf(line.section, line.number));
  return found != plan.notes.end() ? found->second : kNone;
}

// These texts are part of the JSON form, so changing one changes the output. The switch has no
// default; a value outside the enumeration gives "?".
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
    case RemovalReason::ValueTypeDiffers: return "ValueTypeDiffers";
    case RemovalReason::NumberUnreadable: return "NumberUnreadable";
    case RemovalReason::DataOutOfRange: return "DataOutOfRange";
    case RemovalReason::UnknownDataType: return "UnknownDataType";
    case RemovalReason::DefaultValueUnrecorded: return "DefaultValueUnrecorded";
    case RemovalReason::DefaultValueChanged: return "DefaultValueChanged";
    case RemovalReason::NoReadingThere: return "NoReadingThere";
    case RemovalReason::ReadingsAmbiguous: return "ReadingsAmbiguous";
    case RemovalReason::UserNotSignedIn: return "UserNotSignedIn";
  }
  return "?";
}

// Unlike the reason codes, these names start with a small letter.
const char* RouteName(RegistrationRoute route) {
  switch (route) {
    case RegistrationRoute::ByFileType: return "byFileType";
    case RegistrationRoute::Service: return "service";
    case RegistrationRoute::None: return "none";
  }
  return "?";
}

// None is also what a note holds when the route is not ByFileType, so read this name along with
// the route.
const char* FileKindName(ComponentFileKind kind) {
  switch (kind) {
    case ComponentFileKind::Library: return "library";
    case ComponentFileKind::Server: return "server";
    case ComponentFileKind::None: return "none";
  }
  return "?";
}

// The "plan" command: what an uninstall of a record file would do on this
// system at this moment, phase by phase, and for every recorded item that it
// would keep, the rule that keeps it. It is the uninstall run itself, on a
// model of the machine: the same lists, the same order and the same
// removal code, and nothing is changed. The plan reads the run's report
// lines, every one of them, plus what only the model knows: what a folder,
// program group or key still holds at its turn, whether a component's file
// is there, how it would be unregistered, and what the sweeps and the
// clean-up at the end find.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/CString.h"
#include "removal/CheckedPath.h"
#include "removal/InstallationView.h"
#include "removal/RegistryUser.h"
#include "removal/SystemFolders.h"
#include "run/ReportLine.h"
#include "run/RunningPrograms.h"
#include "run/UninstallInfo.h"
#include "removal/ComponentWay.h"
#include "unregister/ComponentRegistration.h"

// What only the model knows of an item at its turn.
struct CPlanNote {
  // A folder, program group or key that is not empty: what it holds
  // (folders and subkeys end in "\\").
  std::vector<CString> holds;
  // A component: whether its file is there, and how it would be
  // unregistered: the way the run takes, and what its RegType and file
  // name chose it by.
  bool present = true;
  ComponentWay way = ComponentWay::NoWay;
  RegistrationRoute route = RegistrationRoute::None;
  ComponentFileKind fileKind = ComponentFileKind::None;  // for RegistrationRoute::ByFileType
};

// What the sweep of the DescPath folder finds in the model.
struct DescSweepPlan {
  std::vector<CString> removed;  // the empty folders the sweep removes, deepest first
  std::vector<CString> staying;  // what keeps its folder: files and links the run leaves there
};

// What the clean-up at the end does once the uninstall is over.
struct CleanupPlan {
  CString folder;             // the record's [Comm] UnInstallFolder; empty: none recorded
  BOOL elsewhere = FALSE;     // it names another folder than the record's own: it is not cleaned up
  BOOL runs = FALSE;          // the folder is a usable path on a fixed drive, no drive root, and holds the record file
  // Why it does not run: the verdict on its path (Usable: it holds no
  // record file).
  PathVerdict refused = PathVerdict::Usable;
  BOOL isLink = FALSE;        // the folder is a junction or link: only the link goes
  std::vector<CString> deleted;  // the uninstaller's own files
  std::vector<CString> notDeleted;
  std::vector<CString> removed;  // folders removed: the uninstall folder and what only it kept
  std::vector<CString> staying;  // what stays in the uninstall folder or keeps a folder
};

struct Plan {
  CString record;
  CString appName;
  // Where the installation's keys and system files are, as the record says.
  InstallationView view = InstallationView::Own;
  // Whose registry the record's HKEY_CURRENT_USER items are taken from, as
  // the uninstaller would decide in this session.
  CRegistryUser registryUser;
  // The installation's programs that are running now: the uninstaller asks
  // for them to be closed; what they still hold goes at the next restart.
  std::vector<CRunningImage> running;
  // The installation read, which holds the items of the lines.
  std::shared_ptr<const CUninstallInfo> installation;
  // Every line of the run: the record's items in its order, then the steps
  // on the whole.
  std::vector<CReportLine> lines;
  // What the model knows besides, by section and item number.
  std::map<std::pair<int, int>, CPlanNote> notes;
  DescSweepPlan descSweep;
  CleanupPlan cleanup;
};

// Builds the plan for the record file at path (made absolute): the run and
// then the clean-up at its end, on a model of the machine with the
// inventory of its own folders. FALSE when the record cannot be read whole,
// and notReadWhole (when given) says why.
BOOL BuildPlan(const CString& path, const CSystemFolders& systemFolders, Plan& plan,
               CString* notReadWhole = nullptr);

// The lines of a phase's items, as the plan lists them: those the phase acts
// on (acted), in the phase's order; those it passes over or the rules keep,
// in the record's order.
std::vector<const CReportLine*> PhaseLines(const Plan& plan, RunPhase phase, bool acted);
// The [CopyFile] items whose count of users in SharedDLLs the run lowers,
// in the record's order.
std::vector<const CReportLine*> SharedLines(const Plan& plan);
// The step of the whole of kind (UninstallEntry, DescFolder); null when the
// run told none.
const CReportLine* WholeLine(const Plan& plan, ItemKind kind);
// What the model knows of a line's item.
const CPlanNote& NoteOf(const Plan& plan, const CReportLine& line);

// Short names of the enumerations and reasons, as the JSON form gives them.
const char* ReasonCode(RemovalReason reason);
const char* RouteName(RegistrationRoute route);
const char* FileKindName(ComponentFileKind kind);

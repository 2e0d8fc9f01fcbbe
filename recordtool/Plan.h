// The "plan" command: what an uninstall of a record file would do on this
// system at this moment, phase by phase, and for every recorded item that it
// would keep, the rule that keeps it. It is the uninstall run itself, on a
// model of the machine: the same lists, the same order and the same
// removal code, and nothing is changed.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "removal/CheckedPath.h"
#include "removal/SystemFolders.h"
#include "removal/RemovalDecision.h"
#include "removal/RemovalOutcome.h"
#include "removal/RegItemFields.h"
#include "removal/RegistryRemoval.h"
#include "removal/ShellObjectRemoval.h"
#include "run/RunningPrograms.h"
#include "run/UninstallRun.h"
#include "unregister/ComponentRegistration.h"

struct ComponentStep {
  int item;  // number of the [CopyFile] item
  CString path;
  UINT kind;
  RegistrationRoute route;
  ComponentFileKind fileKind;  // for RegistrationRoute::ByFileType
  BOOL present;                // the file is there at its turn
};

// A [CopyFile] item with a "RegType" above 0 that is not unregistered.
struct ComponentSkipped {
  int item;
  PathVerdict why;
  CString path;  // as recorded
};

// A shared file's count of users in SharedDLLs, lowered before anything is
// removed.
struct SharedStep {
  int item;  // number of the [CopyFile] item
  CString path;
  CSharedCount shared;
  RemovalResult result;  // Removed: none left, the value goes; NotEmpty: others remain
};

struct FileStep {
  int item;
  CString path;
  RemovalDecision decision;
  RemovalResult result;
};

struct FileKept {
  int item;
  BOOL hasPath;
  CString path;
  RemovalDecision decision;
};

struct DirStep {
  int item;  // number of the [CreateDir] item
  CString path;
  RemovalResult result;
  std::vector<CString> holds;  // NotEmpty: what it holds at its turn (folders end in "\\")
};

struct DirSkipped {
  int item;
  BOOL hasDirName;  // FALSE: no DirName; TRUE: an empty one, or one the run does not act on
  PathVerdict why;
  CString path;          // as recorded
  CString systemFolder;  // PathVerdict::SystemFolder: the system's folder concerned
};

struct RegStep {
  int item;  // number of the [RegItem] item
  CRegItemFields fields;  // as the run read them and removes the item by
  RemovalDecision decision;
  RemovalResult result;
  std::vector<CString> holds;  // a key that is NotEmpty: its values and subkeys (these end in "\\") at its turn
};

// A [RegItem] item the run does not remove: its rule keeps it, or its fields
// name nothing to act on (Ambiguous and NoReading: see the decision).
struct RegKept {
  int item;
  CRegItemFields fields;  // as the run read them; absent ones empty
  CString missing;        // the first of Type, Root, Path, Name the item lacks, when the rule removes it
  RemovalDecision decision;
};

struct ShellStep {
  int item;  // number of the [ShellObj] item
  CString type;
  CString path;
  ShellObjectKind kind;
  RemovalResult result;
  std::vector<CString> holds;  // a group that is NotEmpty: what it holds at its turn
};

struct ShellSkipped {
  int item;
  CString missing;  // "Type" or "Path"; empty when the path is there but the run does not act on it
  PathVerdict why;
  CString path;          // the path the run does not act on
  CString systemFolder;  // PathVerdict::SystemFolder: the system's folder concerned
};

struct UninstallKeyPlan {
  CString guid;
  CString keyPath;  // below HKEY_LOCAL_MACHINE
  RemovalResult result;
};

struct DescFolderPlan {
  CString path;  // empty: none recorded
  PathVerdict verdict = PathVerdict::Empty;  // Usable: the sweep runs
  CString systemFolder;  // PathVerdict::SystemFolder: the system's folder concerned
  RemovalResult result = RemovalResult::Of(Outcome::NotThere);  // the folder itself, at the end of the run
  std::vector<CString> removed;  // the empty folders the sweep removes, deepest first
  std::vector<CString> staying;  // what keeps its folder: files and links the run leaves there
};

// What the temporary copy does once the uninstall is over.
struct CleanupPlan {
  CString folder;             // the record's [Comm] UnInstallFolder; empty: no copy is made
  BOOL elsewhere = FALSE;     // it names another folder than the record's own: no copy is made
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
  // The installation's programs that are running now: the uninstaller asks
  // for them to be closed; what they still hold goes at the next restart.
  std::vector<CRunningImage> running;
  std::vector<SharedStep> shared;            // record order
  std::vector<ComponentStep> components;     // first to last
  std::vector<ComponentSkipped> componentsSkipped;
  std::vector<FileStep> files;               // first to last
  std::vector<FileKept> filesKept;           // record order
  std::vector<DirStep> dirs;                 // last to first
  std::vector<DirSkipped> dirsSkipped;
  std::vector<RegStep> regItems;             // last to first
  std::vector<RegKept> regItemsKept;
  std::vector<ShellStep> shellObjects;       // last to first
  std::vector<ShellSkipped> shellObjectsSkipped;
  UninstallKeyPlan uninstallKey;
  DescFolderPlan descFolder;
  CleanupPlan cleanup;
};

// Builds the plan for the record file at path (made absolute): the run and
// then the temporary copy's clean-up, on a model of the machine with the
// inventory of its own folders. FALSE when the record cannot be read whole,
// and notReadWhole (when given) says why.
BOOL BuildPlan(const CString& path, const CSystemFolders& systemFolders, Plan& plan,
               CString* notReadWhole = nullptr);

// Short names of the enumerations and reasons, as the JSON form gives them.
const char* ReasonCode(RemovalReason reason);
const char* RouteName(RegistrationRoute route);
const char* FileKindName(ComponentFileKind kind);

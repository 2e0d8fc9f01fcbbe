// The "plan" command: what an uninstall of a record file would do on this
// system at this moment, phase by phase, and for every recorded item that it
// would keep, the rule that keeps it. It asks the same decisions the
// uninstaller asks and changes nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "removal/RemovalDecision.h"
#include "removal/RegistryRemoval.h"
#include "removal/ShellObjectRemoval.h"
#include "unregister/ComponentRegistration.h"

// A path as it is now.
enum class PathState { Present, ReadOnly, Missing, NoPath };
enum class DirState { Empty, NotEmpty, Missing };

struct ComponentStep {
  int item;  // number of the [CopyFile] item
  CString path;
  UINT kind;
  RegistrationRoute route;
  ComponentFileKind fileKind;  // for RegistrationRoute::ByFileType
  PathState state;
};

struct FileStep {
  int item;
  CString path;
  RemovalDecision decision;
  PathState state;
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
  DirState state;
};

struct DirSkipped {
  int item;
  BOOL hasDirName;  // FALSE: no DirName; TRUE: an empty one
};

enum class RegStepKind {
  NotAnEntry,      // the entry does not split into four fields (an empty Name): nothing is removed
  KeyDoesNotOpen,  // the key path does not open now: nothing is removed
  DeleteValue,
  DeleteKey,
  KeepKey,
};

struct RegFields {
  CString type;
  CString root;
  CString path;
  CString name;
};

struct RegStep {
  int item;  // number of the [RegItem] item
  CString entry;
  RegFields fields;  // as the removal splits the entry
  RemovalDecision decision;
  RegStepKind step;
  BOOL valuePresent;  // DeleteValue: the value is there now
};

struct RegKept {
  int item;
  RegFields fields;   // as recorded; absent ones empty
  CString missing;    // the first of Type, Root, Path, Name the item lacks, when the rule removes it
  RemovalDecision decision;
};

enum class ShellStepKind { NotAnEntry, RemoveGroup, DeleteShortcut, OtherType };

struct ShellStep {
  int item;  // number of the [ShellObj] item
  CString type;
  CString path;
  ShellStepKind step;
  PathState state;     // DeleteShortcut
  DirState dirState;   // RemoveGroup
};

struct ShellSkipped {
  int item;
  CString missing;  // "Type" or "Path"
};

enum class UninstallKeyStep {
  NoGuid,              // nothing is touched
  ParentDoesNotOpen,   // the Uninstall key does not open with write access: nothing is deleted
  NotThere,            // no such subkey now
  HasSubkeys,          // the system refuses to delete a key with subkeys: it stays
  Delete,
};

struct UninstallKeyPlan {
  CString guid;
  CString keyPath;  // below HKEY_LOCAL_MACHINE
  UninstallKeyStep step = UninstallKeyStep::NoGuid;
};

struct DescFolderPlan {
  CString path;  // empty: none recorded
  DirState state = DirState::Missing;
  int files = 0;                  // files below it now, links counted as files
  std::vector<CString> staying;   // those of them no phase deletes
};

struct Plan {
  CString record;
  CString appName;
  std::vector<ComponentStep> components;     // first to last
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
};

// Builds the plan for the record file at path (made absolute). FALSE when
// the record cannot be read.
BOOL BuildPlan(const CString& path, Plan& plan);

// Short names of the enumerations and reasons, as the JSON form gives them.
const char* ReasonCode(RemovalReason reason);
const char* PathStateName(PathState state);
const char* DirStateName(DirState state);
const char* RegStepName(RegStepKind step);
const char* ShellStepName(ShellStepKind step);
const char* UninstallKeyStepName(UninstallKeyStep step);
const char* RouteName(RegistrationRoute route);
const char* FileKindName(ComponentFileKind kind);

// Why a file or registry item goes or stays, in plain words.
std::string DescribeDecision(const RemovalDecision& decision, bool file);

// Whether an installed file or registry item is removed, and why. The
// removal lists and anything that explains them ask these functions, so the
// rules live in one place.
//
// The "Uninstall" flag decides first, qualified by "UpdateType":
//   absent: remove
//   0: remove, but leave with "UpdateType" 3
//   1: leave
//   2: remove
//   3: the content test decides
//   4: remove with "UpdateType" absent or 1, leave with any other
//   5: leave with "UpdateType" present and not 1, else the content test
//   any other number: leave
// A flag text without digits reads as 0. The content test of a file compares
// its last-write time with "ModifyDate"; that of a registry item compares the
// live value with "Data".
//
// A registry item is decided on its fields as the run reads them
// (RegItemFields.h): where its Path and Name are not settled, the flags may
// keep it, and nothing else is decided. A key's default value (a value with
// an empty Name) goes only while it still holds the recorded "Data",
// whatever the flag: another program may have taken the file type or
// setting over since.
#pragma once

#include "platform/CString.h"
#include "platform/CTime.h"
#include "recordfile/SetupItem.h"
#include "removal/CheckedPath.h"
#include "removal/RegItemFields.h"
#include "removal/RemovalSystem.h"

// "DataType" of a [RegItem] item: how its "Data" is compared with the live
// value.
constexpr int kDataTypeString = 0;
constexpr int kDataTypeNumber = 1;

// "Uninstall" numbers the flag rule gives a meaning of their own (0 to 5);
// any other leaves the item.
bool IsKnownUninstallFlag(int flag);
// "UpdateType" numbers of the record file (0 to 3). The rule singles out 1
// and 3; 0 and 2 take the part of "any other update type".
bool IsKnownUpdateType(int type);

enum class RemovalReason {
  // Settled before the flags: the record names a file by a path the run
  // does not act on (not absolute, a device, a stream; pathVerdict says
  // which), or the file is one of the uninstaller's own, which the clean-up
  // at the end deletes.
  PathRefused,  // leave

  // Settled by the file's count of users in SharedDLLs: other
  // installations still use it, so it stays with its registration.
  SharedFileKeeps,  // leave

  // Settled by the flags alone.
  NoUninstallFlag,   // remove: no "Uninstall" recorded
  FlagRemoves,       // remove: flag 2; 0; 4 with "UpdateType" absent or 1
  FlagKeeps,         // leave: flag 1, negative, or 6 and above
  UpdateTypeKeeps,   // leave: flag 0 with "UpdateType" 3; 4 or 5 with one other than 1

  // The file date test.
  NoFileName,           // leave
  NoModifyDate,         // remove
  FileTimeUnavailable,  // leave: missing, held open for writing, time unreadable (error)
  FileUnchanged,        // remove: last-write time equals "ModifyDate" to the second
  FileChanged,          // leave: the file was written after the installation

  // The live registry value test.
  MissingValueField,  // leave: "Root", "Path", "DataType", "Data" or "Name" absent (missingKey)
  UnknownRoot,        // leave: "Root" names no predefined key, so nothing opens
  KeyDoesNotOpen,     // leave: no such key, or no read and write access to it
  ValueUnchanged,     // remove: the live value equals "Data"
  ValueChanged,       // leave: the value no longer holds what the installation wrote
  ValueTypeDiffers,   // leave: the value is of another type than the recorded one (liveType): no text or number of it matches
  NumberUnreadable,   // leave: "DataType" 1 and the value is missing or longer than 4 bytes
  DataOutOfRange,     // leave: "DataType" 1 and "Data" is a number that names no 32 bits
  UnknownDataType,    // leave: "DataType" is neither 0 (string) nor 1 (number)

  // A key's default value, which goes only while it holds what the
  // installation wrote, whatever the flag.
  DefaultValueUnrecorded,  // leave: no "Data" (or "DataType") is recorded to compare it with
  DefaultValueChanged,     // leave: it no longer holds "Data": another program may have taken it over

  // Path and Name as one text (RegItemFields.h), where the flags do not
  // keep the item.
  NoReadingThere,   // leave: no reading names anything on the machine: nothing of it is there
  ReadingsAmbiguous,  // leave: several do (readings); nothing is touched, and it counts as not removed

  // Where the flags do not keep it: an item of HKEY_CURRENT_USER where no
  // user's registry is reached (RegistryUser.h). Nothing is touched, and it
  // counts as not removed.
  UserNotSignedIn,  // leave: it belongs to a user who is not signed in
};

struct RemovalDecision {
  BOOL remove = FALSE;
  RemovalReason reason = RemovalReason::NoUninstallFlag;
  // PathRefused: why the path is not acted on.
  PathVerdict pathVerdict = PathVerdict::Usable;
  // SharedFileKeeps: the file's count of users before this uninstall.
  DWORD sharedCount = 0;

  // The rule as recorded.
  BOOL hasUninstall = FALSE;
  int uninstall = 0;
  BOOL hasUpdateType = FALSE;
  int updateType = 0;

  // The date test: "ModifyDate" as read, the file's time now, and the
  // system's error code when that time was not available.
  CTime recordedTime;
  CTime fileTime;
  DWORD error = ERROR_SUCCESS;

  // The live value test. For "DataType" 0 the texts are compared, a
  // REG_SZ or REG_EXPAND_SZ value's as stored (a missing value reads as
  // empty text, liveValueRead then FALSE); for 1 the numbers of a REG_DWORD
  // value, "Data" read as ParseDword reads it (recordedNumber is 0 when it
  // is out of range). A value of any other type matches neither: liveType
  // says which it is (REG_NONE where no value was read).
  CString missingKey;
  // A key's default value: the live value test runs whatever the flag.
  BOOL defaultValue = FALSE;
  // A "Key" item; ReadingsAmbiguous: how many readings name something.
  BOOL keyItem = FALSE;
  int readings = 0;
  int dataType = 0;
  BOOL liveValueRead = FALSE;
  DWORD liveType = REG_NONE;
  CString recordedText;
  CString liveText;
  DWORD recordedNumber = 0;
  DWORD liveNumber = 0;
};

// TRUE when the uninstall compares the item with the file or the registry:
// the flag rule leaves the decision to the content test (flag 3, or 5 with
// "UpdateType" absent or 1), or the item is a key's default value (a value
// with an empty Name) that the flag does not keep.
BOOL IsDecidedByContent(const CSetupItem* item);

// The decision for a [CopyFile] item whose "FileName" was checked as file.
// Reads the file's time through system when the date test applies. A path
// the run does not act on leaves the item whatever its flags say.
RemovalDecision DecideFileRemoval(const CSetupItem* item, const CCheckedPath& file, CRemovalSystem& system);
// The same, checking the item's "FileName" itself.
RemovalDecision DecideFileRemoval(const CSetupItem* item, CRemovalSystem& system);

// The decision for a [RegItem] item on its fields as the run reads them.
// Reads the live value through system when the live value test applies, and
// for a key's default value the flag does not keep.
RemovalDecision DecideRegItemRemoval(const CSetupItem* item, const CRegItemFields& fields, CRemovalSystem& system);
// The same, the fields read through system first.
RemovalDecision DecideRegItemRemoval(const CSetupItem* item, CRemovalSystem& system);

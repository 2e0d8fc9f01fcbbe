// The "check" command: reads a record file as the uninstaller's reader does,
// listening to what the reader makes of every line, and reports each line it
// ignores or misreads, with the line number an editor shows and the reason.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"

enum class FindingKind {
  LineFeedOnly,             // lines ended by a line feed alone run together for the reader
  NulBytes,                 // NUL bytes, which the reader drops
  BeforeAnySection,         // a key line before the first header
  UnlistedSection,          // a header naming a section the record file does not list
  InUnlistedSection,        // a key line under such a header
  CommKeyUnlisted,          // a key [Comm] does not list
  CommKeyMissing,           // one of the seven [Comm] keys is not there
  CommKeyRepeated,          // a [Comm] key given again
  CommSectionRepeated,      // a second [Comm] header
  ProfileReadsDifferently,  // the system's profile reader reads another value
  NotItemKey,               // not "Item<n>" or "Item<n>_<suffix>"
  ItemNumberNotPositive,    // the item number reads as 0 or less
  ItemNumberNotNext,        // the item number is above the next one
  ItemNumberText,           // the number has other characters after its digits
  SuffixUnlisted,           // a suffix the section does not list
  TooFewFields,             // a compound value that does not split
  FieldsDropped,            // text after the last field of a compound value
  ItemKeyRepeated,          // a line that replaces an earlier value of the same item
  NumberText,               // a number value that does not read as written
  UnknownUninstallFlag,     // "Uninstall" outside the rules' numbers
  UnknownUpdateType,        // "UpdateType" outside the known numbers
  UnknownDataType,          // "DataType" neither text nor number
  RegTypeRunsNothing,       // a "RegType" whose bits choose no unregistration
  ModifyDateMalformed,      // not "%d-%d-%d %d:%d:%d"
  ModifyDateCorrected,      // out-of-range parts that the reading corrects or carries over
  DataOutOfRange,           // number data (DataType 1) that names no 32-bit value
  NotWritable,              // a value or item the record writer cannot write back (format and stamp refuse)
  PathNotAbsolute,          // a file, folder or shell object path without a drive or share: left alone
  PathRefused,              // a path naming a device, a stream, a root or a system folder: left alone
  UninstallerFileListed,    // the uninstaller's own file in its uninstall folder, named by any section
  DescPathNotSwept,         // a [Comm] DescPath the sweep of empty folders refuses
  UninstallFolderRefused,   // a [Comm] UnInstallFolder the clean-up refuses
  UninstallFolderElsewhere, // a [Comm] UnInstallFolder that is another folder than the record's own
  PlatformIgnored,          // a [Comm] Platform that changes nothing: not x64, or 32-bit Windows
};

struct Finding {
  int line;  // as an editor numbers it; 0 for the file as a whole
  FindingKind kind;
  std::string message;
};

// Name of a kind, as in the enumeration ("LineFeedOnly"), for tools.
const char* FindingKindName(FindingKind kind);

// Checks the record file at path. FALSE when it cannot be read; findings
// otherwise, ordered by line.
BOOL CheckRecordFile(const CString& path, std::vector<Finding>& findings);

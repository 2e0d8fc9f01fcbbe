// The "check" command: reads a record file as the uninstaller's reader does,
// listening to what the reader makes of every line, and reports each line it
// ignores or misreads, with the line number an editor shows and the reason.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "removal/SystemFolders.h"

enum class FindingKind {
  TextConverted,            // a byte order mark: the text is read converted to the ANSI code page
  TextNotConverted,         // a byte order mark, and a text that does not convert: the record is refused
  ReadersDisagree,          // the record reader and the system's profile reader see otherwise: the record is refused
  LineFeedOnly,             // lines ended by a line feed alone run together for the reader
  NulBytes,                 // NUL bytes, which the reader drops
  BeforeAnySection,         // a key line before the first header
  UnlistedSection,          // a header naming a section the record file does not list
  InUnlistedSection,        // a key line under such a header
  CommKeyUnlisted,          // a key [Comm] does not list
  CommKeyMissing,           // one of the seven [Comm] keys is not there
  CommKeyRepeated,          // a [Comm] key given again
  CommSectionRepeated,      // a second [Comm] header
  ProfileReadsDifferently,  // the profile reader reads another AppName (the question shows it), DescPath or UnInstallFolder (the run takes them from it)
  NotItemKey,               // not "Item<n>" or "Item<n>_<suffix>"
  ItemNumberNotPositive,    // the item number reads as 0 or less
  ItemNumberNotNext,        // the item number is above the next one, and no line makes that item
  ItemLineReadLate,         // a line before the line that makes its item: read with the item
  ItemNumberText,           // the number has other characters after its digits
  SuffixUnlisted,           // a suffix the section does not list
  TooFewFields,             // a compound value that does not split
  ShellObjPathComma,        // a [ShellObj] Path with a comma: all the text after the first comma
  PathAndNameReadings,      // a [RegItem] main line of more than four fields: more than one Path and Name
  DefaultValueName,         // a [RegItem] value whose Name is empty: the key's default value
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
  LongPath,                 // a path of 260 characters or more: reached through its long form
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

// Checks the record file at path against systemFolders, the inventory the
// run's guards would keep paths from. FALSE when it cannot be read;
// findings otherwise, ordered by line. A text with a byte order mark is
// checked as the uninstaller reads it, converted to the ANSI code page,
// with the same line numbers.
BOOL CheckRecordFile(const CString& path, const CSystemFolders& systemFolders, std::vector<Finding>& findings);

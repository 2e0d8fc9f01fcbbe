// The "stamp" command: right after an installation, takes from this machine
// the values that the uninstaller's content tests compare, read with the
// uninstaller's own code: "ModifyDate" of files, "DataType" and "Data" of
// registry values. Only items whose removal rule runs a content test are
// stamped (Uninstall 3, or 5 with UpdateType absent or 1); the record is
// then written through the document's own save.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "recordfile/WriteCheck.h"
#include "recordtool/RecordFormatter.h"

// Why an item could not be stamped; it keeps what it had.
enum class StampProblem {
  FileTimeUnavailable,  // the file is missing or cannot be opened for reading (error)
  UnknownRoot,          // Root names no key the uninstaller opens
  KeyDoesNotOpen,       // the key is missing, or does not open for reading and writing
  ValueMissing,         // the key holds no value of that name
  OtherValueType,       // the value is neither a string (REG_SZ) nor a number (REG_DWORD) (valueType)
  TextNotWritable,      // the string holds what the record file cannot carry (reason)
  KeyItem,              // a "Key" item: it has no value to stamp, yet its rule compares one
  PathAndNameUnsplit,   // a main line of more than four fields: which key and value it names is not known here
  StillDiffers,         // even the value read now does not pass the uninstaller's test
};

struct StampNote {
  LPCSTR section;  // "CopyFile" or "RegItem"
  int item;        // its number
  CString what;    // the file, or the key and the value name
  StampProblem problem;
  DWORD error = ERROR_SUCCESS;
  DWORD valueType = REG_NONE;
  UnwritableReason reason = UnwritableReason::LineBreak;
};

struct StampReport {
  int filesStamped = 0;
  int valuesStamped = 0;
  int leftAlone = 0;  // items whose rule compares nothing, left as they were
  std::vector<StampNote> notStamped;
  std::vector<CUnwritableValue> unwritable;  // CannotCarry: what the record file cannot carry
  CString notReadWhole;                      // NotReadWhole: why the uninstaller refuses the record
};

// Stamps the record at in and saves it to out (which may be in itself).
// The record is read as the uninstaller reads it: NotReadWhole where it
// would refuse it, CannotCarry where it holds what the record file cannot
// carry; nothing is stamped or written then. error is the system's code for
// CannotRead and CannotWrite.
FormatResult StampRecordFile(const CString& in, const CString& out, StampReport& report, DWORD& error);

// One item that was not stamped, in plain words, beginning with the section
// and item.
std::string DescribeStampNote(const StampNote& note);

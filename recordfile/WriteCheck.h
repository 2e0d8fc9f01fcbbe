// What the record file cannot carry. The format has no quoting and no
// escapes, and the reader trims lines and splits compound values at commas,
// so some values would come back as something else, and an item without a
// main line would cost every later item of its section its number. Save
// refuses a document that holds any of them, and the tools name them. A
// value that comes back trimmed is carried where the uninstaller would not
// see the difference: a number (read as atoi reads it, ModifyDate's six
// alike) and a text it only shows or keeps (AppName, Compent, FileGroup).
#pragma once

#include <vector>

#include "platform/CString.h"
#include "recordfile/RecordFormat.h"
#include "recordfile/SetupInfo.h"

enum class UnwritableReason {
  MainFieldMissing,  // the item lacks this field of its main line, so it has no main line
  UnlistedKey,       // the section has no line for this key
  EmptyNotWritten,   // an empty "ModifyDate" or "UpdateType": the canonical form has no line for it
  LineBreak,         // a carriage return or line feed
  NulByte,           // a NUL byte, which the reader drops
  EdgeWhiteSpace,    // a blank at the start or white space at the end, which the reader trims
  FieldSplit,        // a comma in a field of a compound main line, where the reader splits it
  PathAndNameBeside, // a PathAndName beside a Path or Name: the main line carries one or the other
  PathAndNameSplits, // a PathAndName with fewer than two commas (besides a closing one): it reads back as Path and Name
  ProfileReadsOtherwise,  // a [Comm] value the run reads through the system's profile reader, which would read it otherwise
  ReadsAsUtf8,       // the text as written is well-formed UTF-8 beyond ASCII, which the reader reads as UTF-8
};

struct CUnwritableValue {
  LPCSTR section;  // "CopyFile", "CreateDir", "RegItem", "ShellObj" or "Comm"
  int index;       // the item's number from 1; 0 in [Comm]
  CString key;     // the item key or [Comm] key
  UnwritableReason reason;
};

// The reason a text, written after "=" on a line of its own, would not read
// back as it stands; FALSE when it would.
BOOL FindLineValueProblem(const CString& value, UnwritableReason& reason);

// TRUE for a key whose value the uninstaller reads the same with or without
// white space at its ends: the numbers RegType, Uninstall, UpdateType and
// DataType, ModifyDate, and the texts it only shows or keeps, FileGroup,
// AppName and Compent. Every other value it uses as it stands.
BOOL IsReadWithoutEdgeWhiteSpace(const CString& key);

// Appends what Save cannot write of one item of the section, numbered
// index: a missing main field, or each key that would be lost or read back
// differently.
void FindUnwritableInItem(const CItemSectionFormat& format, const CSetupItem* item, int index,
                          std::vector<CUnwritableValue>& found);

// Appends what Save cannot write of the whole document, in the order Save
// writes it, stopping after limit findings (0: no limit); then, where the
// text as written would be read as UTF-8 (RecordEncoding.h) though it is in
// the ANSI code page, each value beyond ASCII. TRUE when there is nothing:
// then the uninstaller reads the record whole and reads back every item and
// [Comm] value with the same meaning, and as it stands where it uses it so,
// through the reader it takes it from (ProfileRead in RecordFormat.h).
BOOL FindUnwritable(const CSetupInfo& info, std::vector<CUnwritableValue>& found, size_t limit = 0);

// TRUE when the last field of a compound main line needs a comma after it:
// an empty field, or one that ends in white space, which the reader would
// otherwise lose, or in a comma, which the reader would take for the
// closing one. The reader drops one closing comma.
BOOL NeedsClosingComma(const CString& lastField);

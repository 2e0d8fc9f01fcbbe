// A listener to the record reader: told of every section header and key line
// the reader meets, and of what it made of each. The uninstaller passes none;
// the record checker listens, so that it reports exactly what the reader did.
#pragma once

#include "platform/CString.h"

// What the reader did with one key line.
enum class RecordLineUse {
  OutsideSections,        // before any header, or in a section it does not list: ignored
  CommValue,              // set the [Comm] member of key
  CommKeyUnlisted,        // not a key of [Comm]: ignored
  NotItemKey,             // not "Item<n>..." (the count line among them): ignored
  ItemNumberNotPositive,  // the item number reads as 0 or less: ignored
  ItemNumberNotNext,      // the number is above the next item's, and no line made that item: ignored
  ItemValue,              // stored the main line's value or fields, or a listed suffix's value
  SuffixUnlisted,         // the suffix is not listed: stores nothing
  TooFewFields,           // a compound main line with fewer fields than its section's: stores nothing
};

// How a compound main line was read.
enum class MainLineReading {
  NotCompound,  // a line of one field, a suffixed line, or none stored
  Fields,       // each field in its place; a [ShellObj] Path takes every comma after the first
  PathAndName,  // [RegItem] with more than four fields: Type, Root and the rest as written
};

// The texts are the reader's own buffers, reused from line to line, so that
// telling costs nothing when no one listens.
struct CRecordKeyLine {
  CRecordKeyLine(ULONGLONG lineOffset, const CString& lineSection, const CString& lineKey, const CString& lineValue,
                 CString& lineNumberText, CString& lineSuffix)
      : offset(lineOffset),
        section(lineSection),
        key(lineKey),
        value(lineValue),
        numberText(lineNumberText),
        suffix(lineSuffix) {}

  RecordLineUse use = RecordLineUse::OutsideSections;
  // Where the line's bytes start in the text: just after the carriage return
  // that ended the line before it.
  ULONGLONG offset;
  const CString& section;
  const CString& key;
  const CString& value;

  // Item sections, from ItemNumberNotPositive on: the number as written and
  // as read, the suffix, and whether this line made a new item (it then
  // exists even when the line stores nothing). numberText is filled only
  // for a listener.
  CString& numberText;
  int index = 0;
  CString& suffix;
  int itemsBefore = 0;
  BOOL createdItem = FALSE;
  // A line whose item did not exist yet where it stood: it is read with
  // its item when the line at itemMadeAt makes it, before that line, and
  // told of then.
  BOOL readLate = FALSE;
  ULONGLONG itemMadeAt = 0;

  // Compound main lines: the fields the format has, the comma-separated
  // fields the value holds once one closing comma is dropped, and how the
  // line was read.
  int fieldsNeeded = 0;
  int fieldsFound = 0;
  MainLineReading reading = MainLineReading::NotCompound;
};

class CRecordLoadObserver {
 public:
  virtual ~CRecordLoadObserver() = default;
  // A section header; name, untrimmed, is the current section from here.
  virtual void OnSectionHeader(ULONGLONG offset, const CString& name) = 0;
  // Every key line, in the order the reader takes them: the order of the
  // text, except that a line read late comes just before the line that
  // made its item, and a line whose item never came at the end.
  virtual void OnKeyLine(const CRecordKeyLine& line) = 0;
};

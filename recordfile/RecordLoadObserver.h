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
  ItemNumberNotNext,      // the number is above the next item's: ignored
  ItemValue,              // stored the main line's value or fields, or a listed suffix's value
  SuffixUnlisted,         // the suffix is not listed: stores nothing
  TooFewFields,           // a compound main line that does not split: stores nothing
};

// The texts are the reader's own buffers, reused from line to line, so that
// telling costs nothing when no one listens.
struct CRecordKeyLine {
  CRecordKeyLine(ULONGLONG lineOffset, const CString& lineSection, const CString& lineKey, const CString& lineValue,
                 CString& lineNumberText, CString& lineSuffix, CString& lineDroppedRest)
      : offset(lineOffset),
        section(lineSection),
        key(lineKey),
        value(lineValue),
        numberText(lineNumberText),
        suffix(lineSuffix),
        droppedRest(lineDroppedRest) {}

  RecordLineUse use = RecordLineUse::OutsideSections;
  // Where the line's bytes start in the file: just after the carriage return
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

  // Compound main lines: the fields the format has, those taken off, and
  // the text after the last field, which is dropped.
  int fieldsNeeded = 0;
  int fieldsTaken = 0;
  CString& droppedRest;
};

class CRecordLoadObserver {
 public:
  virtual ~CRecordLoadObserver() = default;
  // A section header; name, untrimmed, is the current section from here.
  virtual void OnSectionHeader(ULONGLONG offset, const CString& name) = 0;
  virtual void OnKeyLine(const CRecordKeyLine& line) = 0;
};

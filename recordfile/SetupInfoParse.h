// Parsing of record-file keys and compound values.
#pragma once

#include <utility>
#include <vector>

#include "platform/CString.h"
#include "recordfile/RecordFormat.h"
#include "recordfile/RecordLoadObserver.h"

// How a key of an item section reads.
enum class ItemKeyForm {
  NotItemKey,         // no "Item" (case counts) followed by at least one character before any "_"
  NumberNotPositive,  // "Item<n>" whose n reads as 0 or less
  ItemKey,            // "Item<n>" or "Item<n>_<suffix>" with n above 0
};

// Reads a key "Item<n>" or "Item<n>_<suffix>": suffix becomes the text after
// the first "_" (empty without one); for the last two forms index becomes n
// read as atoi reads it, and numberText, when given, the text it was read
// from. index and numberText are untouched for NotItemKey.
ItemKeyForm ReadItemKey(const CString& key, int& index, CString& suffix, CString* numberText = nullptr);

// An item key "Item<n>" or "Item<n>_<suffix>": index becomes n (read as
// atoi reads it) and suffix the text after the first "_". FALSE when the
// key does not start with "Item" followed by at least one character, or n
// is 0 or less.
BOOL ParseItemKey(const CString& key, int& index, CString& suffix);

// How the last comma of a compound main line reads, where the line ends in
// one. The writer adds a closing comma after a last field that is empty or
// ends in white space or a comma, which the reader drops, so a last comma
// after a comma or white space is the writer's. For [RegItem], installers
// that write an empty Name as nothing after the third comma
// ("Value,HKEY_CLASSES_ROOT,.acmedraw,") end the line in a comma after any
// other character: that comma ends the Path before an empty Name, unless
// it is the closing comma after a Name written so.
enum class LastComma {
  None,             // the line does not end in a comma
  Closing,          // the writer's: dropped
  ClosingOrBefore,  // [RegItem] only: either the closing comma or the one before an empty Name
};
LastComma ReadLastComma(const CItemSectionFormat& format, const CString& value);

// Reads the value of a compound main line of format. The format has no
// quoting, so a field's commas read thus:
// - [ShellObj] "Type,Path": Type is the text before the first comma, Path
//   all of the text after it, less one closing comma (the writer's, after a
//   Path that is empty or ends in white space or a comma);
// - [RegItem] "Type,Root,Path,Name": a closing comma is dropped and the rest
//   split at every comma. Four fields fill the four keys. With more, Type
//   and Root never holding commas, the split of the rest into Path and
//   Name has more than one reading: fields[2] becomes the text after Root's
//   comma exactly as written, for format.ambiguousKey, and reading
//   PathAndName. A last comma that may end the Path before an empty Name
//   (ClosingOrBefore) counts as a comma between fields: a line with three
//   commas so ended reads as Path and an empty Name, the key's default
//   value, as the writer's "Type,Root,Path,,"; with more, each reading of
//   that comma is among those of PathAndName (PathAndNameSplits).
// found becomes the number of comma-separated fields once a closing comma
// is dropped (0 for an empty value). FALSE, fields untouched, when there are
// fewer than the format's: the item then gets none of them.
BOOL ReadMainLine(const CItemSectionFormat& format, const CString& value, CString (&fields)[4], int& found,
                  MainLineReading& reading);

// The readings of a [RegItem] PathAndName (the text after Root's comma, as
// written): a Path and a Name split at each of its commas, once a closing
// comma is dropped; where its last comma reads either way
// (ClosingOrBefore), the splits of the text without that comma as well.
std::vector<std::pair<CString, CString>> PathAndNameSplits(const CString& text);

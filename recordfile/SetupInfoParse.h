// Parsing of record-file keys and compound values.
#pragma once

#include "platform/CString.h"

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

// Takes count comma-separated fields off the front of value, one at a time;
// value keeps the text after the last field taken, which the reader drops.
// taken tells how many came off. FALSE when value runs out first.
BOOL TakeFields(CString& value, CString* const* fields, int count, int& taken);

// Splits a compound value into its comma-separated fields, taken off the
// front one at a time; text after the last field is dropped. FALSE when the
// value runs out before the last field.
BOOL SplitFields(CString value, CString& first, CString& second, CString& third, CString& fourth);
BOOL SplitFields(CString value, CString& first, CString& second);

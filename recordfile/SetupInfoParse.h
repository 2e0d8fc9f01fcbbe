// Parsing of record-file keys and compound values.
#pragma once

#include "platform/CString.h"

// An item key "Item<n>" or "Item<n>_<suffix>": index becomes n (read as
// atoi reads it) and suffix the text after the first "_". FALSE when the
// key does not start with "Item" followed by at least one character, or n
// is 0 or less.
BOOL ParseItemKey(const CString& key, int& index, CString& suffix);

// Splits a compound value into its comma-separated fields, taken off the
// front one at a time; text after the last field is dropped. FALSE when the
// value runs out before the last field.
BOOL SplitFields(CString value, CString& first, CString& second, CString& third, CString& fourth);
BOOL SplitFields(CString value, CString& first, CString& second);

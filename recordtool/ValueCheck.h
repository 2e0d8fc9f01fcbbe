// The checks of a single value as the record gives it: a number written
// otherwise than it reads, an Uninstall flag, update type or data type the
// uninstaller does not know, a RegType that runs nothing, a ModifyDate that
// does not read as written.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "recordtool/RecordCheck.h"

// Reports a number value that does not read as it is written. true when
// it is written plainly.
bool CheckNumberText(int line, const CString& key, const CString& value, std::vector<Finding>& findings);

// Checks the value of an item's suffixed key (ModifyDate, Uninstall,
// UpdateType, DataType, RegType); other keys have nothing to check.
void CheckItemValue(int line, const CString& key, const CString& value, std::vector<Finding>& findings);

// The "format" command: loads a record file and saves it in canonical form
// with the document's own (safe) save, then reads the result back and says
// what did not come through: items the canonical form cannot write, keys it
// leaves out, and values that read back differently.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"

enum class FormatResult { Saved, CannotRead, CannotWrite };

// dropped gets one plain sentence per loss; error the system's code when
// the result is CannotRead or CannotWrite.
FormatResult FormatRecordFile(const CString& in, const CString& out, std::vector<std::string>& dropped,
                              DWORD& error);

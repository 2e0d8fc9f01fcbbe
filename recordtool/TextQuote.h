// Texts of the record file as JSON strings, for RecordTool's JSON output.
// (The same texts quoted for plain reports, their control bytes made
// visible, are Quoted in run/OutcomeText.h.)
#pragma once

#include <string>

#include "platform/CString.h"

// text from the ANSI code page as a JSON string literal in UTF-8.
std::string JsonString(const CString& text);

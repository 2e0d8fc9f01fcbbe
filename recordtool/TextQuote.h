// Texts of the record file shown in reports: quoted, with control bytes
// made visible (run/OutcomeText.h); and the same texts as JSON strings.
#pragma once

#include <string>

#include "platform/CString.h"
#include "run/OutcomeText.h"


// text from the ANSI code page as a JSON string literal in UTF-8.
std::string JsonString(const CString& text);

// Texts of the record file shown in reports: quoted, with control bytes
// made visible; and the same texts as JSON strings.
#pragma once

#include <string>

#include "platform/CString.h"

// text in double quotes, with bytes below 0x20 and 0x7F shown as \xNN so
// that a line break inside a value stays visible. Everything else, paths'
// backslashes and bytes from 0x80 (the ANSI code page) included, stays as
// it is.
std::string Quoted(const CString& text);

// text from the ANSI code page as a JSON string literal in UTF-8.
std::string JsonString(const CString& text);

// "%Y-%m-%d %H:%M:%S" of a time in local time, or "(no such time)".
class CTime;
std::string LocalTimeText(const CTime& time);

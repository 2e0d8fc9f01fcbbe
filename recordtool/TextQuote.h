// Texts of the record file shown in reports: quoted, with control bytes
// made visible; and the same texts as JSON strings.
#pragma once

#include <string>

#include "platform/CString.h"

// text in double quotes; CR, LF and tab as \r, \n and \t, other bytes below
// 0x20 and the quote and backslash as \xNN, \" and \\. Bytes from 0x80 stay
// as they are (the ANSI code page).
std::string Quoted(const CString& text);

// text from the ANSI code page as a JSON string literal in UTF-8.
std::string JsonString(const CString& text);

// "%Y-%m-%d %H:%M:%S" of a time in local time, or "(no such time)".
class CTime;
std::string LocalTimeText(const CTime& time);

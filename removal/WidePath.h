// Paths between the record's ANSI text and the system's wide calls. The
// ANSI calls take fewer than MAX_PATH characters and refuse a longer path
// with ERROR_FILENAME_EXCED_RANGE, whatever its form ("\\?\" included).
// Installers that write with the long-path prefix make files and folders
// beyond that, and only the wide calls reach them: through the long form of
// the path, "\\?\" and the full path, which they take up to 32,767
// characters.
#pragma once

#include <string>

#include "platform/CString.h"

// The most characters a path may have in its long form, prefix included.
constexpr size_t kLongestPath = 32767;

// text in UTF-16, converted with the ANSI code page as the ANSI calls
// convert it; empty for an empty text.
std::wstring WideText(const CString& text);

// path as the system's wide calls are to be given it: where the ANSI calls
// would take it, its text converted as they convert it, so that the system
// resolves it as they would; where it is too long for them, its long form
// ("\\?\C:\..." or "\\?\UNC\server\share\..." around the full path), which
// the system takes as it stands.
std::wstring WidePath(const CString& path);

// A path the system gave in UTF-16, in the ANSI code page, without the
// long-form prefix in front of a drive or share. FALSE (path untouched) where
// a character has no equivalent there: a look-alike ("O" for an omega) would
// name another file.
bool NarrowPath(const std::wstring& wide, CString& path);

// A name the system listed, in the ANSI code page. A character that has no
// equivalent there becomes '?', which no file name can hold: every call on
// the name then fails (ERROR_INVALID_NAME), and what it names stays.
CString ListedName(const wchar_t* name);

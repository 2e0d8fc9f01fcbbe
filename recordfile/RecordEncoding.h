// The form a record file's text comes in. Most are in the ANSI code page,
// as the reader and the uninstaller use it; an editor may save the file as
// UTF-8 with a byte order mark, or as UTF-16 ("Unicode") with one. Such a
// text is read in the ANSI code page, or not at all: a character without an
// ANSI form would name another file or key than the one the record means.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Afx.h"

enum class RecordTextForm {
  Ansi,     // no byte order mark: the bytes as they stand
  Utf8,     // EF BB BF
  Utf16LE,  // FF FE
  Utf16BE,  // FE FF
};

// The form the first bytes of a file announce; markLength becomes the
// length of the mark (0 for Ansi).
RecordTextForm DetectTextForm(const char* bytes, size_t length, size_t& markLength);

// Converts text, the bytes after the mark, from form to the ANSI code page of
// the process, in place. FALSE, and text untouched, when it is not valid
// UTF-8 or UTF-16 (error ERROR_INVALID_DATA) or when a character has no form
// of its own in the ANSI code page (ERROR_NO_UNICODE_TRANSLATION): no
// character is guessed at. Ansi text is left as it is.
BOOL ConvertToAnsi(RecordTextForm form, std::string& text, DWORD& error);

// "UTF-8", "UTF-16 little endian" and the like, for messages.
const char* TextFormName(RecordTextForm form);

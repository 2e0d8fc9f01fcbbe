// The form a record file's text comes in. Most are in the ANSI code page,
// as the reader and the uninstaller use it; an editor may save the file as
// UTF-8, with a byte order mark or (as most editors and script languages do
// today) without one, or as UTF-16 ("Unicode") with a mark. Such a text is
// read in the ANSI code page, or not at all: a character without an ANSI
// form would name another file or key than the one the record means.
//
// A text without a mark is UTF-8 where it is well-formed UTF-8 and holds at
// least one character beyond ASCII, as editors tell it. Such a text also
// reads as bytes of the ANSI code page, but only as sequences like "Ã©" (in
// code page 1252) that no name holds, while a text written in the ANSI code
// page with a character beyond ASCII almost never forms well-formed UTF-8
// throughout: one byte out of place ("ü" alone is 0xFC) makes it ANSI.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Afx.h"
#include "platform/CFile.h"
#include "platform/CString.h"

enum class RecordTextForm {
  Ansi,       // no byte order mark, and not UTF-8 as below: the bytes as they stand
  Utf8,       // EF BB BF
  Utf16LE,    // FF FE
  Utf16BE,    // FE FF
  Utf8NoMark, // no mark; well-formed UTF-8 holding a character beyond ASCII
};

// The form the first bytes of a file announce by a byte order mark;
// markLength becomes the length of the mark. Ansi (markLength 0) where
// there is none: whether such a text is UTF-8 takes all of it (CUtf8Scan).
RecordTextForm DetectMark(const char* bytes, size_t length, size_t& markLength);

// Tells, block by block, whether a text without a mark is UTF-8: every
// sequence well-formed (no overlong form, no surrogate, nothing above
// U+10FFFF, none cut at the end) and at least one beyond ASCII.
class CUtf8Scan {
 public:
  void Feed(const char* bytes, size_t length);
  // Some byte already rules UTF-8 out: the rest need not be read.
  bool IsRuledOut() const { return m_invalid; }
  // The text fed so far, taken as the whole text, is UTF-8.
  bool IsUtf8() const { return !m_invalid && m_pending == 0 && m_beyondAscii; }

 private:
  bool m_invalid = false;
  bool m_beyondAscii = false;
  // Continuation bytes still due, and the range the next one must lie in
  // (narrower right after some lead bytes).
  int m_pending = 0;
  unsigned char m_low = 0x80;
  unsigned char m_high = 0xBF;
};

// The form of a whole text: its mark, or without one Utf8NoMark or Ansi.
RecordTextForm DecideTextForm(const char* bytes, size_t length, size_t& markLength);

// Feeds scan with the rest of file, block by block, until a byte rules UTF-8
// out or the file ends. TRUE when it read anything; a failed read shows in
// file.HasReadError().
BOOL ScanRestOfFile(CFile& file, CUtf8Scan& scan);

// The form of the record at path, read in blocks only as far as it takes
// (ScanRestOfFile). FALSE, error the system's code, when it cannot be read.
BOOL DecideFileTextForm(const CString& path, RecordTextForm& form, DWORD& error);

// Converts text, the bytes after the mark, from form to the ANSI code page of
// the process, in place. FALSE, and text untouched, when it is not valid
// UTF-8 or UTF-16 (error ERROR_INVALID_DATA) or when a character has no form
// of its own in the ANSI code page (ERROR_NO_UNICODE_TRANSLATION): no
// character is guessed at. Ansi text is left as it is.
BOOL ConvertToAnsi(RecordTextForm form, std::string& text, DWORD& error);

// Reads the whole record at path, decides its form and converts it to the
// ANSI code page, mark dropped: the text the record reader reads. FALSE
// when the file cannot be read (readFailed TRUE, error the system's code) or
// its text does not convert (error as ConvertToAnsi); text is then
// untouched, form set once it is known.
BOOL ReadRecordText(const CString& path, std::string& text, RecordTextForm& form, DWORD& error, BOOL& readFailed);

// "UTF-8", "UTF-16 little endian" and the like, for messages.
const char* TextFormName(RecordTextForm form);

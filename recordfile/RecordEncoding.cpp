/*
 * Decides which form a record's bytes are in and turns them into text in the ANSI code page.
 * ReadRecordText runs the whole path: it reads every byte, decides the form, drops the mark and
 * converts, with UTF-16 as the step between. DecideFileTextForm answers only the question of form,
 * block by block, but with the same mark test and the same scan, so that equal bytes get an equal
 * answer. A caller's text is replaced only once its conversion has succeeded.
 */
#include "recordfile/RecordEncoding.h"

#include <vector>

#include "platform/UniqueHandle.h"

namespace {

bool IsHighSurrogate(wchar_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(wchar_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

// Every high surrogate followed by a low one, and no low one alone.
bool IsWellFormed(const std::vector<wchar_t>& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsLowSurrogate(text[i])) return false;
    if (!IsHighSurrogate(text[i])) continue;
    if (i + 1 == text.size() || !IsLowSurrogate(text[i + 1])) return false;
    // Steps over the low half of the pair, which the next turn would otherwise refuse as standing
    // alone: D83D DE00 passes, D83D at the end of the text does not.
    ++i;
  }
  return true;
}

BOOL WideToAnsi(const std::vector<wchar_t>& wide, std::string& text, DWORD& error) {
  // WideCharToMultiByte fails on a length of 0, so an empty text, such as a file holding nothing
  // but a UTF-16 mark, is answered here.
  if (wide.empty()) {
    text.clear();
    return TRUE;
  }
  // Needed before the call: without flags, the conversion to UTF-8 puts a replacement character
  // for a lone surrogate and reports nothing.
  if (!IsWellFormed(wide)) {
    error = ERROR_INVALID_DATA;
    return FALSE;
  }
  // The UTF code pages take neither flag nor default character; every
  // well-formed text has a form in them.
  const UINT codePage = ::GetACP();
  const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
  // Without this flag the system may put a similar character for one the code page lacks and leave
  // usedDefault FALSE, so a path could quietly name another file.
  const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  const int length = static_cast<int>(wide.size());
  int size =
      ::WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, utf ? nullptr : &usedDefault);
  if (size <= 0 || usedDefault) {
    // A character without a form still gives a size above 0 and sets no system error, so that case
    // gets its code here.
    error = size <= 0 ? ::GetLastError() : static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION);
    return FALSE;
  }
  std::string out(static_cast<size_t>(size), '\0');
  size =
      ::WideCharToMultiByte(codePage, flags, wide.data(), length, &out[0], size, nullptr, utf ? nullptr : &usedDefault);
  if (size <= 0 || usedDefault) {
    error = size <= 0 ? ::GetLastError() : static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION);
    return FALSE;
  }
  out.resize(static_cast<size_t>(size));
  text.swap(out);
  return TRUE;
}

}  // namespace

RecordTextForm DetectMark(const char* bytes, size_t length, size_t& markLength) {
  // Compared as unsigned bytes: where char is signed, a char holding 0xEF is negative and would
  // never equal 0xEF.
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    markLength = 3;
    return RecordTextForm::Utf8;
  }
  if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    markLength = 2;
    return RecordTextForm::Utf16LE;
  }
  if (length >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    markLength = 2;
    return RecordTextForm::Utf16BE;
  }
  markLength = 0;
  return RecordTextForm::Ansi;
}

// The state outlives the call, so a sequence may be split between blocks: E2 82 at the end of one
// leaves one byte due, and AC at the start of the next completes it.
void CUtf8Scan::Feed(const char* bytes, size_t length) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < length && !m_invalid; ++i) {
    const unsigned char ch = b[i];
    if (m_pending > 0) {
      if (ch < m_low || ch > m_high) {
        m_invalid = true;
        return;
      }
      --m_pending;
      // A narrowed range holds only for the byte right after the lead. Putting the full range back
      // here also lets the next lead set no more than the bound it narrows: E0 raises the lower
      // one to A0, so E0 80 is refused.
      m_low = 0x80;
      m_high = 0xBF;
      continue;
    }
    if (ch < 0x80) continue;
    m_beyondAscii = true;
    // The lead bytes of well-formed UTF-8 and the range of the byte after
    // each (Unicode, table 3-7): no overlong forms, no surrogates, nothing
    // beyond U+10FFFF.
    if (ch >= 0xC2 && ch <= 0xDF) {
      m_pending = 1;
    } else if (ch >= 0xE0 && ch <= 0xEF) {
      m_pending = 2;
      if (ch == 0xE0) m_low = 0xA0;
      if (ch == 0xED) m_high = 0x9F;
    } else if (ch >= 0xF0 && ch <= 0xF4) {
      m_pending = 3;
      if (ch == 0xF0) m_low = 0x90;
      if (ch == 0xF4) m_high = 0x8F;
    } else {
      // Reached by 80 to C1 and F5 to FF: a continuation byte that no lead announced, or a byte
      // that starts no well-formed sequence.
      m_invalid = true;
    }
  }
}

RecordTextForm DecideTextForm(const char* bytes, size_t length, size_t& markLength) {
  const RecordTextForm marked = DetectMark(bytes, length, markLength);
  // A mark settles the form without a look at the rest; bytes that do not fit it come to light in
  // ConvertToAnsi.
  if (marked != RecordTextForm::Ansi) return marked;
  CUtf8Scan scan;
  scan.Feed(bytes, length);
  return scan.IsUtf8() ? RecordTextForm::Utf8NoMark : RecordTextForm::Ansi;
}

// Goes on from where file stands, so scan must already have been fed everything before that point.
BOOL ScanRestOfFile(CFile& file, CUtf8Scan& scan) {
  std::vector<char> block(64 * 1024);
  BOOL readOn = FALSE;
  while (!scan.IsRuledOut()) {
    const UINT read = file.Read(block.data(), static_cast<UINT>(block.size()));
    if (read == 0) break;
    readOn = TRUE;
    scan.Feed(block.data(), read);
  }
  return readOn;
}

BOOL DecideFileTextForm(const CString& path, RecordTextForm& form, DWORD& error) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) {
    error = ::GetLastError();
    return FALSE;
  }
  char first[4];
  const UINT read = file.Read(first, sizeof first);
  size_t markLength = 0;
  RecordTextForm decided = DetectMark(first, read, markLength);
  if (decided == RecordTextForm::Ansi) {
    CUtf8Scan scan;
    // The bytes read in search of a mark are text too, and a sequence may start in them and end in
    // the next block.
    scan.Feed(first, read);
    if (read == sizeof first) ScanRestOfFile(file, scan);
    if (scan.IsUtf8()) decided = RecordTextForm::Utf8NoMark;
  }
  // A failed read ends the loops just as the end of the file does, so a form decided from part of
  // the text is thrown away here.
  if (file.HasReadError()) {
    error = ::GetLastError();
    return FALSE;
  }
  form = decided;
  return TRUE;
}

BOOL ConvertToAnsi(RecordTextForm form, std::string& text, DWORD& error) {
  std::vector<wchar_t> wide;
  switch (form) {
    case RecordTextForm::Ansi: return TRUE;
    case RecordTextForm::Utf8:
    case RecordTextForm::Utf8NoMark: {
      // MultiByteToWideChar also fails on a length of 0, which would pass for invalid data below.
      if (text.empty()) return TRUE;
      const int length = static_cast<int>(text.size());
      // For a text with a mark this flag is the only test of its UTF-8, since the scan is not run
      // on it.
      int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
      if (size <= 0) {
        error = ERROR_INVALID_DATA;
        return FALSE;
      }
      wide.resize(static_cast<size_t>(size));
      if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), size) != size) {
        error = ERROR_INVALID_DATA;
        return FALSE;
      }
      break;
    }
    case RecordTextForm::Utf16LE:
    case RecordTextForm::Utf16BE: {
      // Half a character at the end: the text was cut.
      if (text.size() % 2 != 0) {
        error = ERROR_INVALID_DATA;
        return FALSE;
      }
      wide.resize(text.size() / 2);
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
      const bool big = form == RecordTextForm::Utf16BE;
      for (size_t i = 0; i < wide.size(); ++i) {
        const unsigned first = bytes[2 * i], second = bytes[2 * i + 1];
        // The bytes FC 00 give 0x00FC in little endian, 00 FC the same in big endian. Surrogates
        // are not paired here; WideToAnsi checks them.
        wide[i] = static_cast<wchar_t>(big ? (first << 8) | second : (second << 8) | first);
      }
      break;
    }
  }
  return WideToAnsi(wide, text, error);
}

BOOL ReadRecordText(const CString& path, std::string& text, RecordTextForm& form, DWORD& error, BOOL& readFailed) {
  readFailed = TRUE;
  // Others may read the file meanwhile but not write it, so the text cannot change between two
  // blocks; the open fails where someone already holds it for writing.
  UniqueFileHandle file(
      ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    error = ::GetLastError();
    return FALSE;
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) {
      error = ::GetLastError();
      return FALSE;
    }
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  // From here on a FALSE means that the text does not convert, no longer that the file could not
  // be read.
  readFailed = FALSE;
  size_t markLength = 0;
  form = DecideTextForm(bytes.data(), bytes.size(), markLength);
  bytes.erase(0, markLength);
  if (!ConvertToAnsi(form, bytes, error)) return FALSE;
  text.swap(bytes);
  return TRUE;
}

const char* TextFormName(RecordTextForm form) {
  switch (form) {
    case RecordTextForm::Ansi: return "the ANSI code page";
    case RecordTextForm::Utf8: return "UTF-8";
    case RecordTextForm::Utf8NoMark: return "UTF-8 without a byte order mark";
    case RecordTextForm::Utf16LE: return "UTF-16 little endian";
    case RecordTextForm::Utf16BE: return "UTF-16 big endian";
  }
  return "?";
}

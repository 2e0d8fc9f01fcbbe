#include "recordfile/RecordEncoding.h"

#include <vector>

namespace {

bool IsHighSurrogate(wchar_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(wchar_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

// Every high surrogate followed by a low one, and no low one alone.
bool IsWellFormed(const std::vector<wchar_t>& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsLowSurrogate(text[i])) return false;
    if (!IsHighSurrogate(text[i])) continue;
    if (i + 1 == text.size() || !IsLowSurrogate(text[i + 1])) return false;
    ++i;
  }
  return true;
}

BOOL WideToAnsi(const std::vector<wchar_t>& wide, std::string& text, DWORD& error) {
  if (wide.empty()) {
    text.clear();
    return TRUE;
  }
  if (!IsWellFormed(wide)) {
    error = ERROR_INVALID_DATA;
    return FALSE;
  }
  // The UTF code pages take neither flag nor default character; every
  // well-formed text has a form in them.
  const UINT codePage = ::GetACP();
  const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
  const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  const int length = static_cast<int>(wide.size());
  int size =
      ::WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, utf ? nullptr : &usedDefault);
  if (size <= 0 || usedDefault) {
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

RecordTextForm DetectTextForm(const char* bytes, size_t length, size_t& markLength) {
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

BOOL ConvertToAnsi(RecordTextForm form, std::string& text, DWORD& error) {
  std::vector<wchar_t> wide;
  switch (form) {
    case RecordTextForm::Ansi: return TRUE;
    case RecordTextForm::Utf8: {
      if (text.empty()) return TRUE;
      const int length = static_cast<int>(text.size());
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
        wide[i] = static_cast<wchar_t>(big ? (first << 8) | second : (second << 8) | first);
      }
      break;
    }
  }
  return WideToAnsi(wide, text, error);
}

const char* TextFormName(RecordTextForm form) {
  switch (form) {
    case RecordTextForm::Ansi: return "the ANSI code page";
    case RecordTextForm::Utf8: return "UTF-8";
    case RecordTextForm::Utf16LE: return "UTF-16 little endian";
    case RecordTextForm::Utf16BE: return "UTF-16 big endian";
  }
  return "?";
}

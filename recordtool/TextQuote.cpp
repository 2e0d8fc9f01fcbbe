/*
 * Converts ANSI text to UTF-16, from there to UTF-8, and escapes the result byte by byte into a
 * JSON string literal.
 */
#include "recordtool/TextQuote.h"

#include <cstdio>
#include <vector>

namespace {

// The ANSI text as UTF-8; bytes that do not convert become U+FFFD.
std::string ToUtf8(const CString& text) {
  if (text.IsEmpty()) return std::string();
  int wide = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0);
  // If the conversion fails outright, the original bytes are passed on rather than an empty text.
  if (wide <= 0) return std::string(text);
  std::vector<wchar_t> buffer(static_cast<size_t>(wide));
  ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), buffer.data(), wide);
  // The length is passed explicitly, so no terminating zero is counted or written.
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, &out[0], bytes, nullptr, nullptr);
  return out;
}

}  // namespace

std::string JsonString(const CString& text) {
  std::string utf8 = ToUtf8(text);
  std::string out = "\"";
  // Unsigned matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative and be escaped
  // as a control character.
  for (unsigned char ch : utf8) {
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (ch < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", ch);
          out += escape;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  return out + "\"";
}


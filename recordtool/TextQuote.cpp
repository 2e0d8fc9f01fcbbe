#include "recordtool/TextQuote.h"

#include <cstdio>
#include <vector>

#include "platform/CTime.h"

namespace {

std::string HexByte(unsigned char value) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", value);
  return text;
}

// The ANSI text as UTF-8; bytes that do not convert become U+FFFD.
std::string ToUtf8(const CString& text) {
  if (text.IsEmpty()) return std::string();
  int wide = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0);
  if (wide <= 0) return std::string(text);
  std::vector<wchar_t> buffer(static_cast<size_t>(wide));
  ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), buffer.data(), wide);
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, &out[0], bytes, nullptr, nullptr);
  return out;
}

}  // namespace

std::string Quoted(const CString& text) {
  std::string out = "\"";
  for (int i = 0; i < text.GetLength(); ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch < 0x20 || ch == 0x7F)
      out += HexByte(ch);
    else
      out += static_cast<char>(ch);
  }
  return out + "\"";
}

std::string JsonString(const CString& text) {
  std::string utf8 = ToUtf8(text);
  std::string out = "\"";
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

std::string LocalTimeText(const CTime& time) {
  struct tm fields;
  if (!time.GetLocalTm(fields)) return "(no such time)";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
  return text;
}

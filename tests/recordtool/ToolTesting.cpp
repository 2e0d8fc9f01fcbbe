/*
 * Runs the tool as a child process and parses JSON text into a tree of values. A run sends the
 * child's two output streams to scratch files, waits for its end and reads the files back into the
 * result. The parser is a recursive descent over one text: its methods share a read position and
 * an error message, and each leaves the position just past what it accepted. Failure travels up as
 * false, and the outermost call turns message and position into the error text.
 */
#include "ToolTesting.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>

#include "TestSupport.h"

namespace recordtool_testing {

namespace {

std::string ReadHandleFile(const std::string& path) { return testing_support::ReadFileBytes(path); }

// The TRUE in the security attributes makes the handle inheritable; without it the child could not
// write through it. Sharing for reading only keeps other openers from writing to the file
// meanwhile.
HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &security, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

// exitCode keeps its initial -1 unless the process both starts and ends within the wait, so a
// caller can tell a timeout or failed start from an ordinary exit code. Output written before a
// timeout is still read back.
ToolRun RunTool(const std::vector<std::string>& arguments) {
  ToolRun run;
  testing_support::ScratchDir dir("tool");
  std::string outPath = dir / "out.txt";
  std::string errPath = dir / "err.txt";
  HANDLE out = InheritableFile(outPath);
  HANDLE err = InheritableFile(errPath);
  std::string commandLine = "\"" + testing_support::BinDir() + "\\RecordTool.exe\"";
  // Each argument gets its own quotes, so one with spaces arrives whole and an empty one still
  // arrives as an argument.
  for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION info{};
  // Handle inheritance (the fifth argument) must be TRUE, or the standard handles set in startup
  // would mean nothing in the child.
  if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    // The wait is limited to 60 seconds, so a hanging tool fails its test rather than stalling the
    // whole test run.
    if (WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(info.hProcess, &code);
      // The unsigned code becomes a signed long: a crash with 0xC0000005 shows as -1073741819.
      run.exitCode = static_cast<long>(code);
    } else {
      TerminateProcess(info.hProcess, 1);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  // Closed before the files are read, since an open write handle makes any open that does not
  // share writing fail.
  CloseHandle(out);
  CloseHandle(err);
  run.out = ReadHandleFile(outPath);
  run.err = ReadHandleFile(errPath);
  return run;
}

// ---------------------------------------------------------------------------

const JsonValue& JsonValue::operator[](const std::string& name) const {
  // Static, so the returned reference stays valid after the call. Having no members itself, it
  // lets chained lookups such as v["a"]["b"] end in Null when "a" is absent.
  static const JsonValue none;
  for (const auto& member : members) {
    // Members are kept in text order, duplicates included, so the first of two equal names wins.
    if (member.first == name) return member.second;
  }
  return none;
}

bool JsonValue::Has(const std::string& name) const {
  for (const auto& member : members) {
    if (member.first == name) return true;
  }
  return false;
}

namespace {

class CJsonParser {
 public:
  explicit CJsonParser(const std::string& text) : m_text(text) {}

  // Accepts exactly one value: anything but white space after it is an error, so "1 2" fails at
  // offset 2. error is written only on failure.
  bool Parse(JsonValue& value, std::string& error) {
    SkipSpace();
    if (!Value(value, 0)) {
      error = m_error + " at offset " + std::to_string(m_pos);
      return false;
    }
    SkipSpace();
    if (m_pos != m_text.size()) {
      error = "text after the value at offset " + std::to_string(m_pos);
      return false;
    }
    return true;
  }

 private:
  // Returns false so that callers can record the message and give up in one statement. The
  // position is left alone, as it becomes the offset in the error.
  bool Fail(const char* what) {
    m_error = what;
    return false;
  }

  void SkipSpace() {
    while (m_pos < m_text.size() &&
           (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
      ++m_pos;
  }

  bool Literal(const char* word) {
    size_t length = std::char_traits<char>::length(word);
    // compare stops at the end of the text, so a cut-off "tru" is simply a mismatch.
    if (m_text.compare(m_pos, length, word) != 0) return Fail("unknown literal");
    m_pos += length;
    return true;
  }

  bool Value(JsonValue& value, int depth) {
    // Bounds the recursion, and so the stack used. The outermost value has depth 0, so a value
    // inside 64 containers is read and one inside 65 is refused.
    if (depth > 64) return Fail("nested too deeply");
    if (m_pos >= m_text.size()) return Fail("value expected");
    char ch = m_text[m_pos];
    if (ch == '{') return Object(value, depth);
    if (ch == '[') return Array(value, depth);
    if (ch == '"') {
      value.kind = JsonValue::String;
      return String(value.text);
    }
    if (ch == 't') {
      value.kind = JsonValue::Bool;
      value.boolean = true;
      return Literal("true");
    }
    if (ch == 'f') {
      value.kind = JsonValue::Bool;
      // boolean is not set here: it is already false, because every value passed in is freshly
      // constructed.
      return Literal("false");
    }
    if (ch == 'n') {
      value.kind = JsonValue::Null;
      return Literal("null");
    }
    // Any other character ends up here, so a stray letter is reported as "number expected".
    return Number(value);
  }

  bool Object(JsonValue& value, int depth) {
    value.kind = JsonValue::Object;
    ++m_pos;
    SkipSpace();
    if (m_pos < m_text.size() && m_text[m_pos] == '}') {
      ++m_pos;
      return true;
    }
    for (;;) {
      SkipSpace();
      // Also reached after a comma, which is why a trailing comma as in {"a":1,} is refused.
      if (m_pos >= m_text.size() || m_text[m_pos] != '"') return Fail("member name expected");
      std::string name;
      if (!String(name)) return false;
      SkipSpace();
      if (m_pos >= m_text.size() || m_text[m_pos] != ':') return Fail("':' expected");
      ++m_pos;
      SkipSpace();
      JsonValue member;
      if (!Value(member, depth + 1)) return false;
      value.members.emplace_back(name, member);
      SkipSpace();
      if (m_pos < m_text.size() && m_text[m_pos] == ',') {
        ++m_pos;
        continue;
      }
      if (m_pos < m_text.size() && m_text[m_pos] == '}') {
        ++m_pos;
        return true;
      }
      return Fail("',' or '}' expected");
    }
  }

  bool Array(JsonValue& value, int depth) {
    value.kind = JsonValue::Array;
    ++m_pos;
    SkipSpace();
    if (m_pos < m_text.size() && m_text[m_pos] == ']') {
      ++m_pos;
      return true;
    }
    for (;;) {
      SkipSpace();
      JsonValue item;
      // After a comma a value must follow: in [1,] the ']' goes to Value and fails as a number.
      if (!Value(item, depth + 1)) return false;
      value.items.push_back(item);
      SkipSpace();
      if (m_pos < m_text.size() && m_text[m_pos] == ',') {
        ++m_pos;
        continue;
      }
      if (m_pos < m_text.size() && m_text[m_pos] == ']') {
        ++m_pos;
        return true;
      }
      return Fail("',' or ']' expected");
    }
  }

  // Encodes one code point in one to four bytes, the lead byte carrying the top bits and each
  // later byte six more. 0x20AC takes the third branch and gives E2 82 AC.
  static void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Hex4(unsigned long& code) {
    if (m_pos + 4 > m_text.size()) return Fail("short \\u escape");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      char ch = m_text[m_pos++];
      code <<= 4;
      if (ch >= '0' && ch <= '9')
        code |= static_cast<unsigned long>(ch - '0');
      else if (ch >= 'a' && ch <= 'f')
        code |= static_cast<unsigned long>(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F')
        code |= static_cast<unsigned long>(ch - 'A' + 10);
      else
        return Fail("bad \\u escape");
    }
    return true;
  }

  // Appends to out without clearing it, so callers pass an empty string. On entry the position
  // must be on the opening quote.
  bool String(std::string& out) {
    ++m_pos;  // the opening quote
    for (;;) {
      if (m_pos >= m_text.size()) return Fail("unterminated string");
      // Unsigned, because with a signed char the bytes from 0x80 up would be negative and fail the
      // control character test below.
      unsigned char ch = static_cast<unsigned char>(m_text[m_pos++]);
      if (ch == '"') return true;
      if (ch < 0x20) return Fail("control character in a string");
      if (ch != '\\') {
        out += static_cast<char>(ch);
        continue;
      }
      if (m_pos >= m_text.size()) return Fail("unterminated escape");
      char escape = m_text[m_pos++];
      switch (escape) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned long code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {
            unsigned long low = 0;
            if (m_text.compare(m_pos, 2, "\\u") != 0) return Fail("lone surrogate");
            m_pos += 2;
            if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return Fail("bad surrogate pair");
            // Each half carries ten bits above 0x10000: D83D and DE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            return Fail("lone surrogate");
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          return Fail("unknown escape");
      }
    }
  }

  bool Number(JsonValue& value) {
    size_t start = m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '-') ++m_pos;
    if (m_pos >= m_text.size() || !isdigit(static_cast<unsigned char>(m_text[m_pos]))) return Fail("number expected");
    // A leading zero stands alone: of "01" only the 0 is taken, and the caller then rejects the 1.
    if (m_text[m_pos] == '0')
      ++m_pos;
    else
      while (m_pos < m_text.size() && isdigit(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '.') {
      ++m_pos;
      if (m_pos >= m_text.size() || !isdigit(static_cast<unsigned char>(m_text[m_pos]))) return Fail("digit expected");
      while (m_pos < m_text.size() && isdigit(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }
    if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
      ++m_pos;
      if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) ++m_pos;
      if (m_pos >= m_text.size() || !isdigit(static_cast<unsigned char>(m_text[m_pos]))) return Fail("digit expected");
      while (m_pos < m_text.size() && isdigit(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }
    value.kind = JsonValue::Number;
    // strtod also takes forms JSON lacks, such as hexadecimal, so it gets only the characters
    // checked above.
    value.number = std::strtod(m_text.substr(start, m_pos - start).c_str(), nullptr);
    return true;
  }

  // A reference, not a copy: the text must outlive the parser.
  const std::string& m_text;
  size_t m_pos = 0;
  std::string m_error;
};

}  // namespace

// value is reset first, so nothing from an earlier parse remains. After a failure it may hold the
// part read so far.
bool ParseJson(const std::string& text, JsonValue& value, std::string& error) {
  value = JsonValue();
  return CJsonParser(text).Parse(value, error);
}

}  // namespace recordtool_testing

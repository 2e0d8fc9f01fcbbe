#include "removal/ModifyTime.h"

#include "platform/CrtScan.h"
#include "platform/UniqueHandle.h"
#include "removal/InstallationView.h"
#include "removal/WidePath.h"

BOOL GetFileModifyTime(CString path, CTime& time, InstallationView view) {
  CNativeFileAccess native(path, view);
  // The wide call reaches a file of any path's length.
  UniqueFileHandle file(::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return FALSE;
  FILETIME lastWrite;
  if (!::GetFileTime(file.Get(), nullptr, nullptr, &lastWrite)) return FALSE;
  time = CTime(lastWrite, -1);
  return TRUE;
}

namespace {

// The scanf directives of the "ModifyDate" format, over a NUL-terminated
// text. Numbers saturate instead of overflowing.
class CDateScanner {
 public:
  explicit CDateScanner(const char* text) : m_start(text), m_p(text) {}

  int Offset() const { return static_cast<int>(m_p - m_start); }

  // "%d": white space, an optional sign, then at least one digit.
  bool Number(int& value) { return ScanDecimal(m_p, value); }

  // An ordinary character of the format must come next, as it stands.
  bool Literal(char ch) {
    if (*m_p != ch) return false;
    ++m_p;
    return true;
  }

 private:
  const char* m_start;
  const char* m_p;
};

}  // namespace

ModifyDateFields ScanModifyDate(const CString& text) {
  ModifyDateFields f;
  // As with sscanf, the scan ends at the first directive that does not
  // match and the fields after it stay 0. The blank between date and time
  // needs no directive of its own: "%d" skips white space before a number.
  CDateScanner scan(text);
  int* const numbers[] = {&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second};
  const char separators[] = {'-', '-', 0, ':', ':'};
  for (int i = 0; i < 6; ++i) {
    if (i > 0 && separators[i - 1] && !scan.Literal(separators[i - 1])) break;
    if (!scan.Number(*numbers[i])) break;
    f.scanned = i + 1;
  }
  f.end = scan.Offset();
  return f;
}

void CorrectModifyDate(ModifyDateFields& f) {
  if (f.year < 100) f.year += 2000;
  if (f.month < 1 || f.month > 12) f.month = 1;
  if (f.day < 1 || f.day > 31) f.day = 1;
}

void ParseModifyDate(CString text, CTime& time) {
  ModifyDateFields f = ScanModifyDate(text);
  // Hour, minute and second are left to mktime to normalise.
  CorrectModifyDate(f);
  time = CTime(f.year, f.month, f.day, f.hour, f.minute, f.second, -1);
}

BOOL FormatModifyDate(const CTime& time, CString& text) {
  struct tm local;
  if (!time.GetLocalTm(local)) return FALSE;
  text.Format("%d-%d-%d %d:%d:%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
              local.tm_min, local.tm_sec);
  return TRUE;
}

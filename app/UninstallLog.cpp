#include "app/UninstallLog.h"

#include <ctime>

#include "platform/UniqueHandle.h"

namespace {

const char* Status(const CReportLine& line) {
  if (!line.stayed) return "gone";
  switch (line.kind) {
    case StayKind::Failed: return "not removed";
    case StayKind::AtRestart: return "removed at the next restart";
    case StayKind::KeptByRule: break;
  }
  return "kept";
}

}  // namespace

CString CUninstallLog::Text(const CRunReport* report) const {
  CString text;
  char now[32] = "";
  std::time_t seconds = std::time(nullptr);
  if (const std::tm* local = std::localtime(&seconds)) std::strftime(now, sizeof now, "%Y-%m-%d %H:%M:%S", local);
  text.Format("Uninstall of \"%s\", record %s, %s\r\n", static_cast<LPCSTR>(m_strAppName),
              static_cast<LPCSTR>(m_strRecord), now);

  int items = 0, gone = 0, kept = 0, failed = 0, atRestart = 0;
  if (report) {
    for (const CReportLine& line : report->Lines()) {
      CString entry;
      if (line.number > 0)
        entry.Format("[%s %d] ", line.section, line.number);
      else
        entry.Format("[%s] ", line.section);
      if (line.note)
        text += entry + line.item + ": " + line.what + "\r\n";
      else
        text += entry + line.item + ": " + Status(line) + ": " + line.what + "\r\n";
      if (line.number == 0) continue;
      ++items;
      if (!line.stayed)
        ++gone;
      else if (line.kind == StayKind::Failed)
        ++failed;
      else if (line.kind == StayKind::AtRestart)
        ++atRestart;
      else
        ++kept;
    }
  }
  if (!m_strNote.IsEmpty()) text += m_strNote + "\r\n";
  CString summary;
  summary.Format("Summary: %d recorded items: %d gone, %d kept by the rules, %d not removed, %d removed at the next "
                 "restart; exit code %d\r\n",
                 items, gone, kept, failed, atRestart, m_nExitCode);
  return text + summary;
}

BOOL CUninstallLog::Write(const CString& path, const CRunReport* report) const {
  if (path.IsEmpty()) return FALSE;
  UniqueFileHandle file(
      ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return FALSE;
  CString text = Text(report);
  DWORD written = 0;
  return ::WriteFile(file.Get(), static_cast<LPCSTR>(text), static_cast<DWORD>(text.GetLength()), &written, nullptr) &&
         written == static_cast<DWORD>(text.GetLength());
}

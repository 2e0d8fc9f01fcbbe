#include "app/UninstallLog.h"

#include <ctime>

BOOL CUninstallLog::Open(const CString& path) {
  if (path.IsEmpty()) return FALSE;
  m_file.Reset(
      ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return IsOpen();
}

CString CUninstallLog::Text(const CRunReport* report) const {
  CString text;
  char now[32] = "";
  std::time_t seconds = std::time(nullptr);
  if (const std::tm* local = std::localtime(&seconds)) std::strftime(now, sizeof now, "%Y-%m-%d %H:%M:%S", local);
  text.Format("Uninstall of \"%s\", record %s, %s\r\n", static_cast<LPCSTR>(m_strAppName),
              static_cast<LPCSTR>(m_strRecord), now);

  CRunSummary summary;
  if (report) {
    for (const CReportLine& line : report->Lines()) {
      CString entry;
      if (line.number > 0)
        entry.Format("[%s %d] ", ReportSectionName(line.section), line.number);
      else
        entry.Format("[%s] ", ReportSectionName(line.section));
      if (line.note)
        text += entry + line.item + ": " + line.what + "\r\n";
      else
        text += entry + line.item + ": " + line.Status() + ": " + line.what + "\r\n";
    }
    summary = report->Summary();
  }
  if (!m_strNote.IsEmpty()) text += m_strNote + "\r\n";
  if (!summary.cleanup.IsEmpty()) text += summary.cleanup + "\r\n";
  CString line;
  line.Format("Summary: %d recorded items and %d steps on the whole: %d gone, %d kept by the rules, %d not removed, "
              "%d removed at the next restart; exit code %d\r\n",
              summary.recordedItems, summary.wholeSteps, summary.gone, summary.kept, summary.failed,
              summary.atRestart, m_nExitCode);
  return text + line;
}

BOOL CUninstallLog::Write(const CRunReport* report) {
  if (!m_file) return FALSE;
  CString text = Text(report);
  DWORD written = 0;
  ::SetFilePointer(m_file.Get(), 0, nullptr, FILE_BEGIN);
  BOOL ok = ::WriteFile(m_file.Get(), static_cast<LPCSTR>(text), static_cast<DWORD>(text.GetLength()), &written,
                        nullptr) &&
            written == static_cast<DWORD>(text.GetLength()) && ::SetEndOfFile(m_file.Get());
  m_file.Close();
  return ok;
}

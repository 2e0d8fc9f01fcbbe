/*
 * Keeps the log file open from Open until Write, which builds the whole text in memory, writes it
 * in one call and closes the file. The public fields have to be filled before Write, because Text
 * copies them into the lines; an empty registry user or note gets no line.
 */
#include "app/UninstallLog.h"

#include <ctime>

#include "run/LineText.h"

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
  if (!m_strRegistryUser.IsEmpty()) text += m_strRegistryUser + "\r\n";

  // Without a report this summary keeps its defaults, so a stage that removed nothing still gets a
  // closing line with its exit code.
  CRunSummary summary;
  if (report) {
    for (const CReportLine& line : report->Lines()) {
      CString entry;
      if (line.number > 0)
        entry.Format("[%s %d] ", SectionName(line.section), line.number);
      else
        entry.Format("[%s] ", SectionName(line.section));
      // The DescPath sweep is said as a note; a folder it leaves that holds
      // the uninstall folder then has a line of its own.
      if (line.kind == ItemKind::DescFolder)
        text += entry + comm_key::kDescPath + " " + line.recorded + ": " + DescribeSweep(line) + "\r\n";
      // A DescFolder note is already complete with the line above; a DescFolder line that is no
      // note gets a second line here, with its status.
      if (line.IsNote()) {
        if (line.kind != ItemKind::DescFolder) text += entry + LineItemName(line) + ": " + DescribeLine(line) + "\r\n";
      } else {
        text += entry + LineItemName(line) + ": " + StatusWord(line.End()) + ": " + DescribeLine(line) + "\r\n";
      }
    }
    summary = report->Summary();
  }
  if (!m_strNote.IsEmpty()) text += m_strNote + "\r\n";
  if (summary.cleanup) text += DescribeCleanup(*summary.cleanup) + "\r\n";
  CString line;
  line.Format("Summary: %d recorded items and %d steps on the whole: %d gone, %d kept by the rules, %d not removed, "
              "%d removed at the next restart; exit code %d\r\n",
              summary.recordedItems, summary.wholeSteps, summary.gone, summary.kept, summary.failed,
              summary.atRestart, m_nExitCode);
  return text + line;
}

// Works once for each Open: the file is closed whether or not the writing succeeded, so a second
// call returns FALSE.
BOOL CUninstallLog::Write(const CRunReport* report) {
  if (!m_file) return FALSE;
  CString text = Text(report);
  DWORD written = 0;
  ::SetFilePointer(m_file.Get(), 0, nullptr, FILE_BEGIN);
  // Fewer bytes written than the text has, as on a full disk, count as a failure too.
  BOOL ok = ::WriteFile(m_file.Get(), static_cast<LPCSTR>(text), static_cast<DWORD>(text.GetLength()), &written,
                        nullptr) &&
            written == static_cast<DWORD>(text.GetLength()) && ::SetEndOfFile(m_file.Get());
  m_file.Close();
  return ok;
}

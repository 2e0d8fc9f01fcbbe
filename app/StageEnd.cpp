#include "app/StageEnd.h"

#include "app/UninstallResult.h"
#include "res/resource.h"

BOOL CStageEnd::OpenLog() {
  // A log that is asked for and cannot be written is known before anything
  // is done.
  if (!m_switches.m_bLog || m_log.Open(m_switches.m_strLogPath)) return TRUE;
  CString format, text;
  format.LoadString(IDS_LOG_FAILED);
  text.Format(format, static_cast<LPCSTR>(m_switches.m_strLogPath));
  Tell(text, MB_OK | MB_ICONEXCLAMATION);
  m_nExitCode = kExitLogFailed;
  return FALSE;
}

void CStageEnd::Tell(const CString& text, UINT type) const {
  if (m_switches.IsUnattended()) return;
  ::MessageBoxA(nullptr, text, m_info.GetAppName(), type);
}

void CStageEnd::WithNothingRemoved(int exitCode, LPCSTR reason) {
  m_nExitCode = exitCode;
  WriteLog(nullptr, CString("nothing was removed: ") + reason);
}

void CStageEnd::AfterRun(int exitCode, const CRunReport& report, const CString& note) {
  m_nExitCode = exitCode;
  WriteLog(&report, note);
}

void CStageEnd::WriteLog(const CRunReport* report, const CString& note) {
  if (!m_log.IsOpen()) return;
  m_log.m_strAppName = m_info.GetAppName();
  m_log.m_strRecord = m_info.m_strPath;
  m_log.m_nExitCode = m_nExitCode;
  m_log.m_strNote = note;
  // Items that stayed, or a restart that is due, are never hidden behind
  // the log's own code.
  if (!m_log.Write(report) && m_nExitCode == kExitDone) m_nExitCode = kExitLogFailed;
}

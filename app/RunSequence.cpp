// The run sequence after a confirmed uninstall: the progress dialog, in
// which the removal runs; the finish dialog; then the copy that deletes the
// uninstall folder.
#include "app/Relocation.h"
#include "app/UninstallApp.h"
#include "app/UninstallResult.h"
#include "removal/FileRemoval.h"
#include "res/resource.h"
#include "run/CleanupStage.h"
#include "ui/FinishDlg.h"
#include "ui/ProgressDlg.h"
#include "ui/RunningDlg.h"
#include "run/RunningPrograms.h"

namespace {

CString ExistingFile(const CString& folder, LPCSTR name) {
  CString path;
  path.Format("%s\\%s", static_cast<LPCSTR>(folder), name);
  return FileExists(path) ? path : CString();
}

}  // namespace

BOOL CUninstallApp::AskToCloseRunningPrograms() {
  for (;;) {
    std::vector<CRunningImage> running = FindRunningPrograms(m_info.m_setupInfo);
    if (running.empty()) return TRUE;
    CRunningDlg dialog;
    dialog.m_strAppName = AppName();
    dialog.m_programs = running;
    INT_PTR answer = dialog.DoModal();
    // Retry looks again; Ignore goes on, and what the programs hold goes at
    // the next restart. A dialog that cannot be shown asks nothing.
    if (answer == IDRETRY) continue;
    return answer != IDCANCEL;
  }
}

CString CUninstallApp::AppName() const {
  // A record that could not be read may still have given its name to the
  // question.
  const CString& loaded = m_info.m_setupInfo.m_strAppName;
  return loaded.IsEmpty() ? m_strAppName : loaded;
}

BOOL CUninstallApp::RunUninstall() {
  const BOOL silent = m_switches.m_bSilent;
  m_strTopBarPath = ExistingFile(m_strModuleDir, "TopBar.bmp");
  m_strLeftBarPath = ExistingFile(m_strModuleDir, "LeftBar.bmp");
  m_info.m_strPath.Format("%s\\%s", static_cast<LPCSTR>(m_strModuleDir), kRecordFileName);

  // Before anything is removed: the programs of the installation that are
  // still running. The record is read now, once; the run uses what was read.
  // A silent run asks nothing: what the programs hold goes at the next
  // restart.
  m_info.LoadSetupInfo();
  if (m_info.m_bReadWhole && !silent && !AskToCloseRunningPrograms()) {
    EndWithNothingRemoved(kExitCancelled, "the user cancelled while programs of the installation were running");
    return FALSE;
  }

  // The same run either way: under the progress dialog, or silently.
  CRunReport report;
  int failed = 0, atRestart = 0;
  if (silent) {
    report.Begin(m_info, Win32RemovalSystem(), m_switches.m_bLog != FALSE);
    CUninstallRun run(m_info, Win32RemovalSystem(), report);
    run.Run();
    failed = run.GetFailedCount();
    atRestart = run.GetAtRestartCount();
  } else {
    CProgressDlg progress;
    progress.m_pInfo = &m_info;
    progress.m_strTopBarPath = m_strTopBarPath;
    progress.m_bReportEveryItem = m_switches.m_bLog != FALSE;
    if (progress.DoModal() != IDOK) {
      EndWithNothingRemoved(kExitCancelled, "the user cancelled before the uninstall began");
      return FALSE;
    }
    report = progress.GetReport();
    failed = progress.GetFailedCount();
    atRestart = report.AtRestartCount();
  }

  // The copy deletes the record and the program; a record that could not
  // be read whole must stay, so that the uninstall can be run again. The
  // copy is only ever given this program's own folder. Where it cannot be
  // made or started, the folder goes at the next restart instead.
  CCleanupCopy copy;
  BOOL folderAtRestart = FALSE;
  CString recorded = m_info.GetUnInstallFolder();
  CString folder = m_info.m_bReadWhole ? ChooseCleanupFolder(recorded, m_strModuleDir) : CString();
  CString note;
  if (!m_info.m_bReadWhole) {
    note = "nothing was removed: the record file could not be read whole";
  } else if (folder.IsEmpty()) {
    note = recorded.IsEmpty() ? "no uninstall folder is recorded: the uninstaller's own files stay"
                              : "the recorded uninstall folder " + recorded +
                                    " is not the uninstaller's own folder: it is left alone, and so is this one";
  } else if (copy.Prepare(folder)) {
    note = "the uninstall folder " + folder + ": the temporary copy deletes it once the uninstaller has ended";
  } else {
    folderAtRestart = ScheduleUninstallFolder(folder, Win32RemovalSystem());
    note = "the uninstall folder " + folder +
           (folderAtRestart ? ": the copy that would delete it cannot start, so it goes at the next restart"
                            : ": the copy that would delete it cannot start, and it cannot be scheduled: it stays");
  }
  m_nExitCode = RunExitCode(m_info.m_bReadWhole, failed, atRestart, folderAtRestart);

  if (!silent) {
    CFinishDlg finish;
    CString appName = AppName();
    if (!appName.IsEmpty()) {
      CString captionFormat;
      captionFormat.LoadString(IDS_SETUP_CAPTION);
      finish.m_strCaption.Format(captionFormat, static_cast<LPCSTR>(appName));
    }
    finish.m_strAppName = appName;
    finish.m_bRecordUnreadable = !m_info.m_bReadWhole;
    finish.m_nFailedItems = failed;
    finish.m_nRestartItems = atRestart;
    finish.m_bFolderAtRestart = folderAtRestart;
    finish.m_stayed = report.Stayed();
    finish.m_strLeftBarPath = m_strLeftBarPath;
    finish.DoModal();
  }

  WriteLog(&report, note);
  copy.Start();
  return TRUE;
}

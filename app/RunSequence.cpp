#include "app/RunSequence.h"

#include <utility>
#include <vector>

#include "app/ProgressEnd.h"
#include "app/UninstallResult.h"
#include "platform/ModulePath.h"
#include "recordfile/RecordNames.h"
#include "removal/FileRemoval.h"
#include "removal/RegistryUserFacts.h"
#include "res/resource.h"
#include "run/CleanupLines.h"
#include "run/CleanupStage.h"
#include "run/LineText.h"
#include "run/OutcomeText.h"
#include "run/RunningPrograms.h"
#include "ui/FinishDlg.h"
#include "ui/ProgressDlg.h"
#include "ui/RunningDlg.h"

namespace {

CString ExistingFile(const CString& folder, LPCSTR name) {
  CString path;
  path.Format("%s\\%s", static_cast<LPCSTR>(folder), name);
  return FileExists(path) ? path : CString();
}

}  // namespace

BOOL CRunSequence::AskToCloseRunningPrograms() {
  for (;;) {
    std::vector<CRunningImage> running = FindRunningPrograms(m_info.m_setupInfo, m_strModuleDir, m_systemFolders);
    if (running.empty()) return TRUE;
    CRunningDlg dialog;
    dialog.m_strAppName = m_info.GetAppName();
    dialog.m_programs = running;
    INT_PTR answer = dialog.DoModal();
    // Retry looks again; Ignore goes on, and what the programs hold goes at
    // the next restart. A dialog that cannot be shown asks nothing.
    if (answer == IDRETRY) continue;
    return answer != IDCANCEL;
  }
}

void CRunSequence::CleanUp(CWin32RemovalSystem& system, CRunReport& report) {
  // The clean-up deletes the record and the program; a record that could
  // not be read whole must stay, so that the uninstall can be run again.
  if (!m_info.m_bReadWhole) return;
  CCleanupLines lines(system, report.HandedOver(), report);
  // It is only ever given this program's own folder.
  CString recorded = m_info.GetUnInstallFolder();
  CString folder = ChooseCleanupFolder(recorded, m_strModuleDir);
  if (folder.IsEmpty()) {
    lines.NotRun(recorded.IsEmpty() ? CString("the record names no uninstall folder")
                                    : "the recorded uninstall folder " + recorded +
                                          " is not the uninstaller's own folder, so neither is touched",
                 false);
    return;
  }
  if (!IsUninstallFolder(folder, system)) {
    lines.NotRun("the uninstall folder " + folder + " is not one the clean-up may delete", false);
    return;
  }
  // Out of the folder, then the folder goes, before this process ends.
  CString movedTo;
  DWORD error = ERROR_SUCCESS;
  const ProgramMove moved = MoveProgramOutOf(folder, FoldersTheRunMayRemove(m_info, folder, m_systemFolders), movedTo,
                                             error);
  if (moved != ProgramMove::NotMoved) {
    RemoveUninstallFolder(folder, &m_info, system, &lines, kBriefRetry);
    lines.Ran(folder, movedTo, moved == ProgramMove::Stranded, error);
    return;
  }
  // The program can leave the folder for no place on its own volume: a copy
  // does it once this process has ended, and the next restart in any case
  // (the copy takes back the deletions of what it removes).
  const bool copied = m_copy.Prepare(folder) != FALSE;
  const bool scheduled = ScheduleUninstallFolder(folder, system) != FALSE;
  if (copied || scheduled)
    lines.Deferred(folder, copied, scheduled);
  else
    lines.NotRun("the program cannot leave the uninstall folder " + folder +
                     ", no copy of it can start, and the folder cannot be scheduled for the next restart",
                 true);
}

void CRunSequence::ShowFinish(CFinishDlg& finish, const CRunSummary& summary, CStayedList stayed,
                              const CString& leftBarPath) {
  CString appName = m_info.GetAppName();
  if (!appName.IsEmpty()) {
    CString captionFormat;
    captionFormat.LoadString(IDS_SETUP_CAPTION);
    finish.m_strCaption.Format(captionFormat, static_cast<LPCSTR>(appName));
  }
  finish.m_strAppName = appName;
  finish.m_bRecordUnreadable = !summary.readWhole;
  finish.m_nFailedItems = summary.failed;
  // The uninstall folder has a sentence of its own.
  finish.m_bFolderAtRestart = summary.folderAtRestart;
  finish.m_nRestartItems = summary.atRestart - (summary.folderAtRestart ? 1 : 0);
  finish.m_stayed = std::move(stayed);
  finish.m_strLeftBarPath = leftBarPath;
  finish.DoModal();
}

BOOL CRunSequence::Run() {
  const BOOL silent = m_switches.m_bSilent;
  const CString topBarPath = ExistingFile(m_strModuleDir, kTopBarFileName);
  const CString leftBarPath = ExistingFile(m_strModuleDir, kLeftBarFileName);

  // Before anything is removed: the programs of the installation that are
  // still running. The record is read now, once; the run uses what was read.
  // An unattended run asks nothing: what the programs hold goes at the next
  // restart.
  m_info.LoadSetupInfo();
  if (m_info.m_bReadWhole && !m_switches.IsUnattended() && !AskToCloseRunningPrograms()) {
    m_end.WithNothingRemoved(kExitCancelled, "the user cancelled while programs of the installation were running");
    return FALSE;
  }

  // The machine, as the installation was written to it: its keys and
  // system files where the record says, and HKEY_CURRENT_USER in the
  // registry of the user the record means. A library is unregistered in a
  // process of its own: this program, started again as its host.
  const CRegistryUser user = RegistryUserOf(m_session, m_info.m_setupInfo);
  CWin32RemovalSystem system(m_info.View(), m_systemFolders, user, GetModulePath());
  m_end.SetRegistryUser(DescribeRegistryUser(user).c_str());
  // One run, one report, whichever way it is shown.
  CRunReport report;
  report.Begin(m_info);
  report.KeepEveryLine(m_end.IsLogOpen());
  CProgressDlg progress;
  CRunObserverPair both(report, progress);
  CUninstallRun run(m_info, system, silent ? static_cast<CRunObserver&>(report) : both);
  if (silent) {
    run.Run();
  } else {
    progress.m_pRun = &run;
    progress.m_strTopBarPath = topBarPath;
    const INT_PTR shown = progress.DoModal();
    const DWORD error = ::GetLastError();
    switch (ReadProgressEnd(shown, progress.RunBegan())) {
      case ProgressEnd::Ran:
        break;
      case ProgressEnd::Cancelled:
        m_end.WithNothingRemoved(kExitCancelled, "the user cancelled before the uninstall began");
        return FALSE;
      case ProgressEnd::NotShown: {
        CString text, reason;
        text.LoadString(IDS_PROGRESS_FAILED);
        m_end.Tell(text, MB_OK | MB_ICONSTOP);
        reason.Format("the progress window could not be shown (error %lu)", error);
        m_end.WithNothingRemoved(kExitFailed, reason);
        return FALSE;
      }
    }
  }

  // The finish dialog's picture is read before its file goes.
  CFinishDlg finish;
  const bool showFinish = !m_switches.IsUnattended();
  if (showFinish && !leftBarPath.IsEmpty()) finish.m_leftBar.m_picture.LoadFromFile(leftBarPath);
  CleanUp(system, report);

  const CRunSummary summary = report.Summary();
  if (showFinish) ShowFinish(finish, summary, StayedItems(report.Lines()), leftBarPath);
  m_end.AfterRun(summary.ExitCode(), report,
                 summary.readWhole ? CString()
                                   : "nothing was removed: the record file could not be read whole: " +
                                         m_info.m_strNotReadWhole);
  m_copy.Start();
  return TRUE;
}

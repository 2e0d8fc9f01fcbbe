// The uninstall stage after the question: the installation's programs that
// are still running, the run (under the progress dialog, or silently), the
// clean-up of the uninstall folder, the finish dialog, and the log. The
// process ends when all of it is done, and its exit code is the run's
// summary.
#pragma once

#include "app/Relocation.h"
#include "app/StageEnd.h"
#include "app/Switches.h"
#include "platform/CString.h"
#include "removal/RegistryUser.h"
#include "removal/SystemFolders.h"
#include "removal/Win32RemovalSystem.h"
#include "run/RunReport.h"
#include "run/StayedItem.h"
#include "run/UninstallInfo.h"

class CFinishDlg;

class CRunSequence {
 public:
  // info: the installation, its [Comm] values read; moduleDir: the folder
  // the program runs from, which holds the record; end: where the stage
  // ends; session: the facts of this session read before the question,
  // which settle whose HKEY_CURRENT_USER the record means.
  CRunSequence(CUninstallInfo& info, const CUninstallSwitches& switches, const CString& moduleDir, CStageEnd& end,
               const CRegistryUserFacts& session)
      : m_info(info), m_switches(switches), m_strModuleDir(moduleDir), m_end(end), m_session(session) {}
  CRunSequence(const CRunSequence&) = delete;
  CRunSequence& operator=(const CRunSequence&) = delete;

  // The whole sequence; it ends the stage through end. TRUE when the run
  // took place.
  BOOL Run();

 private:
  // Names the installation's programs that are running, until none is or
  // the user goes on; FALSE when the user cancels the uninstall.
  BOOL AskToCloseRunningPrograms();
  // The clean-up at the end, for the report: the uninstall folder goes now,
  // or is left to the copy and the next restart, or stays.
  void CleanUp(CWin32RemovalSystem& system, CRunReport& report);
  // Fills the finish dialog with the run's summary and what stayed, and
  // shows it.
  void ShowFinish(CFinishDlg& finish, const CRunSummary& summary, CStayedList stayed,
                  const CString& leftBarPath);

  CUninstallInfo& m_info;
  const CUninstallSwitches& m_switches;
  const CString& m_strModuleDir;
  CStageEnd& m_end;
  const CRegistryUserFacts& m_session;
  // The inventory of the system's own folders, asked for once, when first
  // needed.
  CSystemFolders m_systemFolders;
  // The copy that deletes the uninstall folder once this process has ended,
  // where the program cannot leave that folder by itself.
  CCleanupCopy m_copy;
};

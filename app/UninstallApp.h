// The application object. One executable serves two stages, chosen by its
// own file name: as UnInstall.exe it removes the installation recorded in
// Setup.qxf beside it, and then the uninstall folder; as strQXTemp.exe (a
// copy it starts in the temporary folder where it cannot move itself out of
// the uninstall folder) it deletes the uninstall folder named on its command
// line. All work happens in InitInstance, which always returns FALSE.
#pragma once

#include "app/Relocation.h"
#include "app/Switches.h"
#include "app/UninstallLog.h"
#include "platform/CWinApp.h"
#include "platform/UniqueHandle.h"
#include "run/RunReport.h"
#include "run/UninstallInfo.h"

class CUninstallApp : public CWinApp {
 public:
  CUninstallApp() = default;

  BOOL InitInstance() override;
  // The exit code a deployment tool reads (UninstallResult.h).
  int ExitInstance() override { return m_nExitCode; }
  // The run sequence after a confirmed uninstall; TRUE when the run took
  // place.
  BOOL RunUninstall();
  // Names the installation's programs that are running, until none is or
  // the user goes on; FALSE when the user cancels the uninstall.
  BOOL AskToCloseRunningPrograms();
  // The application's name: the loaded record's, or the question's.
  CString AppName() const;
  // Takes the installation's lock for this process; FALSE when another
  // uninstall of the same installation holds it. A lock that cannot be made
  // at all does not stop the uninstall.
  BOOL LockInstallation();

  CString m_strModuleDir;
  CString m_strSetupFile;
  CUninstallInfo m_info;
  CString m_strTopBarPath;
  CString m_strLeftBarPath;
  // [Comm] AppName as the question read it.
  CString m_strAppName;
  // The switches of the command line (Switches.h).
  CUninstallSwitches m_switches;
  int m_nExitCode = 0;

 private:
  // The uninstall stage, from the record's check to the end of the run.
  void UninstallStage();
  // Ends the stage without removing anything: exitCode, and the log says why.
  void EndWithNothingRemoved(int exitCode, LPCSTR reason);
  // Writes the log when one was asked for; a plain success then says
  // whether it could be written.
  void WriteLog(const CRunReport* report, const CString& note);
  // The clean-up at the end, for the report: the uninstall folder goes now,
  // or is left to the copy and the next restart, or stays.
  void CleanUp(CRunReport& report);
  // A message box, unless the run is unattended.
  void Tell(const CString& text, UINT type);

  UniqueKernelHandle m_runLock;
  CUninstallLog m_log;
  // The copy that deletes the uninstall folder once this process has ended,
  // where the program cannot leave that folder by itself.
  CCleanupCopy m_copy;
};

// The folder and the file name of the running executable.
CString GetModuleDir();
CString GetModuleName();

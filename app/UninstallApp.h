// The application object. One executable serves two stages, chosen by its
// own file name: as UnInstall.exe it removes the installation recorded in
// Setup.qxf beside it; as strQXTemp.exe (the copy it leaves in the
// temporary folder) it deletes the uninstall folder named on its command
// line. All work happens in InitInstance, which always returns FALSE.
#pragma once

#include "app/Switches.h"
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
  // The run sequence after a confirmed uninstall; TRUE when the progress
  // dialog ended with IDOK.
  BOOL RunUninstall();
  // Names the installation's programs that are running, until none is or
  // the user goes on; FALSE when the user cancels the uninstall.
  BOOL AskToCloseRunningPrograms();
  // The application's name: the loaded record's, or the question's.
  CString AppName() const;
  // Takes the installation's lock for this process; FALSE when another
  // uninstall of the same installation holds it.
  BOOL LockInstallation();

  CString m_strModuleDir;
  CString m_strSetupFile;
  CUninstallInfo m_info;
  CString m_strTopBarPath;
  CString m_strLeftBarPath;
  // [Comm] AppName as the question read it.
  CString m_strAppName;
  // The switches of the command line: /S, /LOG=<file>.
  CUninstallSwitches m_switches;
  int m_nExitCode = 0;

 private:
  // The uninstall stage, from the record's check to the end of the run.
  void UninstallStage();
  // Ends the stage without removing anything: exitCode, and the log says why.
  void EndWithNothingRemoved(int exitCode, LPCSTR reason);
  // Writes the log when one was asked for; an exit code that reports
  // success then says whether it could be written.
  void WriteLog(const CRunReport* report, const CString& note);

  UniqueKernelHandle m_runLock;
};

// The folder and the file name of the running executable.
CString GetModuleDir();
CString GetModuleName();

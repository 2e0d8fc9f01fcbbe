// The application object. One executable serves two stages, chosen by its
// own file name: as UnInstall.exe it removes the installation recorded in
// Setup.qxf beside it; as strQXTemp.exe (the copy it leaves in the
// temporary folder) it deletes the uninstall folder named on its command
// line. All work happens in InitInstance, which always returns FALSE.
#pragma once

#include "run/UninstallInfo.h"
#include "platform/CWinApp.h"
#include "platform/UniqueHandle.h"

class CUninstallApp : public CWinApp {
 public:
  CUninstallApp() = default;

  BOOL InitInstance() override;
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

 private:
  UniqueKernelHandle m_runLock;
};

// The folder and the file name of the running executable.
CString GetModuleDir();
CString GetModuleName();

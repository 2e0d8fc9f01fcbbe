// The application object. One executable serves two stages, chosen by its
// own file name. As UnInstall.exe it removes the installation recorded in
// Setup.qxf beside it: it checks the record, asks, and hands the rest to the
// run sequence (RunSequence.h), which ends with the clean-up of the
// uninstall folder. As strQXTemp.exe it is the copy that the uninstall
// starts where it cannot leave the uninstall folder (Relocation.h): it
// cleans up the folder named on its command line once the first process
// has ended. Started by an uninstall with a private switch, it is the host
// of one library's registration call (unregister/RegistrationHost.h). All
// work happens in InitInstance, which always returns FALSE.
#pragma once

#include "app/Switches.h"
#include "platform/CWinApp.h"
#include "platform/UniqueHandle.h"
#include "run/UninstallInfo.h"

class CUninstallApp : public CWinApp {
 public:
  CUninstallApp() = default;

  BOOL InitInstance() override;
  // The exit code a deployment tool reads (UninstallResult.h).
  int ExitInstance() override { return m_nExitCode; }

 private:
  // The uninstall stage: the record's check, the log, the lock and the
  // question, then the run sequence.
  void UninstallStage(const CString& moduleDir);
  // The copy's clean-up of folder, named on its command line.
  void CleanupStage(const CString& moduleDir, const CString& folder);
  // Takes the installation's lock for this process; FALSE when another
  // uninstall of the same installation holds it. A lock that cannot be made
  // at all does not stop the uninstall.
  BOOL LockInstallation();
  // The question before the uninstall; TRUE when the user answers Yes.
  BOOL Confirm() const;

  // The installation: the record beside the program, with its [Comm]
  // values as the question read them, and later the whole document.
  CUninstallInfo m_info;
  // The switches of the command line (Switches.h).
  CUninstallSwitches m_switches;
  // Held until the process ends, clean-up included.
  UniqueKernelHandle m_runLock;
  int m_nExitCode = 0;
};

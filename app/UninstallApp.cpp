#include "app/UninstallApp.h"

#include "platform/CCommandLineInfo.h"
#include "platform/ModulePath.h"
#include "platform/PathParts.h"
#include "removal/FileRemoval.h"
#include "res/resource.h"
#include "app/UninstallLog.h"
#include "app/UninstallResult.h"
#include "removal/PathRules.h"
#include "run/CleanupStage.h"

namespace {

// The first argument that is not a switch, without its quotes, unless a
// switch chose another shell command.
CString StageArgument(CWinApp& app) {
  CCommandLineInfo info;
  app.ParseCommandLine(info);
  if (info.m_nShellCommand == CCommandLineInfo::FileOpen) return info.m_strFileName;
  return CString();
}

}  // namespace

BOOL CUninstallApp::LockInstallation() {
  // Named for the installation: its GUID, or where its record is. Every
  // session sees the name, so a second user's uninstall finds it too.
  char guid[256] = "";
  ::GetPrivateProfileStringA("Comm", "GUID", "", guid, sizeof guid, m_strSetupFile);
  CString id = guid[0] ? CString(guid) : CCheckedPath(m_strSetupFile).Path();
  id.MakeUpper();
  for (int i = 0; i < id.GetLength(); ++i) {
    if (id[i] == '\\') id.SetAt(i, '/');
  }
  m_runLock.Reset(::CreateMutexA(nullptr, FALSE, "Global\\UnInstall-" + id));
  // The mutex stays with this process until it ends: the uninstall, the
  // finish dialog and the start of the copy.
  return m_runLock && ::GetLastError() != ERROR_ALREADY_EXISTS;
}

CString GetModuleDir() { return PathDirPart(GetModulePath()); }

CString GetModuleName() { return PathNamePart(GetModulePath()); }

BOOL CUninstallApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControlsStatic();

  CString argument = StageArgument(*this);
  m_strModuleDir = GetModuleDir();
  CString name = GetModuleName();

  if (name.CompareNoCase("UnInstall.exe") == 0) {
    m_switches = ParseUninstallSwitches(__argc - 1, __argv + 1);
    UninstallStage();
  } else if (name.CompareNoCase("strQXTemp.exe") == 0) {
    // A folder that is a process's current directory cannot be removed,
    // and this copy inherited the first process's, which is often the
    // uninstall folder itself. Stand in the copy's own folder instead.
    ::SetCurrentDirectoryA(m_strModuleDir);
    RemoveUninstallFolder(argument, Win32RemovalSystem(), nullptr);
  }
  return FALSE;
}

void CUninstallApp::UninstallStage() {
  const BOOL silent = m_switches.m_bSilent;
  // The file system ignores case: "Setup.Qxf" and "Setup.qxf" are one file.
  m_strSetupFile.Format("%s\\%s", static_cast<LPCSTR>(m_strModuleDir), kRecordFileName);
  if (!FileExists(m_strSetupFile)) {
    if (!silent) AfxMessageBox(IDS_NO_UNINSTALL_INFO, MB_OK);
    EndWithNothingRemoved(kExitNothingRemoved, "there is no record file Setup.qxf beside the uninstaller");
    return;
  }
  char appName[200] = "";
  ::GetPrivateProfileStringA("Comm", "AppName", "", appName, sizeof appName, m_strSetupFile);
  m_strAppName = appName;
  BOOL locked = LockInstallation();
  // The run's own [Comm] values come from the same parse, which is then
  // freed.
  m_info.m_strPath = m_strSetupFile;
  m_info.ReadCommValues();
  if (!locked) {
    if (!silent) {
      CString format, text;
      format.LoadString(m_strAppName.IsEmpty() ? IDS_ALREADY_RUNNING : IDS_APP_ALREADY_RUNNING);
      text.Format(format, appName);
      ::MessageBoxA(nullptr, text, appName, MB_OK | MB_ICONEXCLAMATION);
    }
    EndWithNothingRemoved(kExitNothingRemoved, "another uninstall of this installation is running");
    return;
  }
  if (!silent) {
    CString question, format;
    format.LoadString(IDS_CONFIRM_UNINSTALL);
    question.Format(format, appName);
    if (::MessageBoxA(nullptr, question, appName, MB_ICONQUESTION | MB_YESNO) != IDYES) {
      EndWithNothingRemoved(kExitCancelled, "the user answered No");
      return;
    }
  }
  RunUninstall();
}

void CUninstallApp::EndWithNothingRemoved(int exitCode, LPCSTR reason) {
  m_nExitCode = exitCode;
  WriteLog(nullptr, CString("nothing was removed: ") + reason);
}

void CUninstallApp::WriteLog(const CRunReport* report, const CString& note) {
  if (!m_switches.m_bLog) return;
  CUninstallLog log;
  log.m_strAppName = AppName();
  log.m_strRecord = m_strSetupFile;
  log.m_nExitCode = m_nExitCode;
  log.m_strNote = note;
  if (!log.Write(m_switches.m_strLogPath, report) &&
      (m_nExitCode == kExitDone || m_nExitCode == kExitRestartNeeded))
    m_nExitCode = kExitLogFailed;
}

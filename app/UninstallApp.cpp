#include "app/UninstallApp.h"

#include "platform/CCommandLineInfo.h"
#include "platform/ModulePath.h"
#include "platform/PathParts.h"
#include "removal/FileRemoval.h"
#include "res/resource.h"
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

CString GetModuleDir() { return PathDirPart(GetModulePath()); }

CString GetModuleName() { return PathNamePart(GetModulePath()); }

BOOL CUninstallApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControlsStatic();

  CString argument = StageArgument(*this);
  m_strModuleDir = GetModuleDir();
  CString name = GetModuleName();

  if (name.CompareNoCase("UnInstall.exe") == 0) {
    // The file system ignores case: "Setup.Qxf" and "Setup.qxf" are one file.
    m_strSetupFile.Format("%s\\%s", static_cast<LPCSTR>(m_strModuleDir), kRecordFileName);
    if (!FileExists(m_strSetupFile)) {
      AfxMessageBox(IDS_NO_UNINSTALL_INFO, MB_OK);
      return FALSE;
    }
    char appName[200] = "";
    ::GetPrivateProfileStringA("Comm", "AppName", "", appName, sizeof appName, m_strSetupFile);
    m_strAppName = appName;
    CString question, format;
    format.LoadString(IDS_CONFIRM_UNINSTALL);
    question.Format(format, appName);
    if (::MessageBoxA(nullptr, question, appName, MB_ICONQUESTION | MB_YESNO) == IDYES) {
      RunUninstall();
    }
  } else if (name.CompareNoCase("strQXTemp.exe") == 0) {
    // A folder that is a process's current directory cannot be removed,
    // and this copy inherited the first process's, which is often the
    // uninstall folder itself. Stand in the copy's own folder instead.
    ::SetCurrentDirectoryA(m_strModuleDir);
    RemoveUninstallFolder(argument, Win32RemovalSystem(), nullptr);
  }
  return FALSE;
}

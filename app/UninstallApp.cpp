#include "app/UninstallApp.h"

#include <cstdint>

#include "app/PendingDeletions.h"
#include "app/UninstallResult.h"
#include "platform/CCommandLineInfo.h"
#include "platform/ModulePath.h"
#include "platform/PathParts.h"
#include "removal/CheckedPath.h"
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

// FNV-1a: a short name of fixed length for any text.
std::uint64_t Fingerprint(const CString& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < text.GetLength(); ++i) {
    hash ^= static_cast<unsigned char>(text[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

// What the clean-up removed, as it tells it.
class CRemovedPaths : public CCleanupListener {
 public:
  void OnUninstallFolderIsLink(const CString&) override {}
  void OnUninstallerFile(const CString& path, const RemovalResult& result) override {
    if (result.outcome == Outcome::Removed) m_paths.push_back(path);
  }
  void OnFolderRemoved(const CString& folder) override { m_paths.push_back(folder); }
  void OnEntryKept(const CString&, DWORD) override {}

  std::vector<CString> m_paths;
};

}  // namespace

BOOL CUninstallApp::LockInstallation() {
  // Named for the installation: its GUID, or where its record is. Every
  // session sees the name, so a second user's uninstall finds it too. A
  // GUID or path of any length and any characters fits the name once it is
  // hashed.
  char guid[256] = "";
  ::GetPrivateProfileStringA("Comm", "GUID", "", guid, sizeof guid, m_strSetupFile);
  CString id = guid[0] ? CString(guid) : CCheckedPath(m_strSetupFile).Path();
  id.MakeUpper();
  const std::uint64_t hash = Fingerprint(id);
  CString name;
  name.Format("Global\\UnInstall-%08lx%08lx", static_cast<unsigned long>(hash >> 32),
              static_cast<unsigned long>(hash & 0xFFFFFFFFu));
  m_runLock.Reset(::CreateMutexA(nullptr, FALSE, name));
  const DWORD error = ::GetLastError();
  // The mutex stays with this process until it ends, clean-up included.
  if (m_runLock) return error != ERROR_ALREADY_EXISTS;
  // Another user's run holds it, and it is not ours to open: that is a run
  // too. Any other failure says nothing about other runs.
  return error != ERROR_ACCESS_DENIED;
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
    CRemovedPaths removed;
    RemoveUninstallFolder(argument, Win32RemovalSystem(), &removed);
    // The first process scheduled the folder for the next restart too, in
    // case this copy never ran: what is gone now must not stay scheduled.
    TakeBackPendingDeletions(removed.m_paths);
  }
  return FALSE;
}

void CUninstallApp::Tell(const CString& text, UINT type) {
  if (m_switches.IsUnattended()) return;
  ::MessageBoxA(nullptr, text, AppName(), type);
}

void CUninstallApp::UninstallStage() {
  // The file system ignores case: "Setup.Qxf" and "Setup.qxf" are one file.
  m_strSetupFile.Format("%s\\%s", static_cast<LPCSTR>(m_strModuleDir), kRecordFileName);
  char appName[200] = "";
  ::GetPrivateProfileStringA("Comm", "AppName", "", appName, sizeof appName, m_strSetupFile);
  m_strAppName = appName;

  // A log that is asked for and cannot be written is known before anything
  // is done.
  if (m_switches.m_bLog && !m_log.Open(m_switches.m_strLogPath)) {
    CString format, text;
    format.LoadString(IDS_LOG_FAILED);
    text.Format(format, static_cast<LPCSTR>(m_switches.m_strLogPath));
    Tell(text, MB_OK | MB_ICONEXCLAMATION);
    m_nExitCode = kExitLogFailed;
    return;
  }
  if (!FileExists(m_strSetupFile)) {
    if (!m_switches.IsUnattended()) AfxMessageBox(IDS_NO_UNINSTALL_INFO, MB_OK);
    EndWithNothingRemoved(kExitNotInstalled, "there is no record file Setup.qxf beside the uninstaller");
    return;
  }
  BOOL locked = LockInstallation();
  // The run's own [Comm] values come from the same parse, which is then
  // freed.
  m_info.m_strPath = m_strSetupFile;
  m_info.ReadCommValues();
  if (!locked) {
    CString format, text;
    format.LoadString(m_strAppName.IsEmpty() ? IDS_ALREADY_RUNNING : IDS_APP_ALREADY_RUNNING);
    text.Format(format, appName);
    Tell(text, MB_OK | MB_ICONEXCLAMATION);
    EndWithNothingRemoved(kExitAnotherRunning, "another uninstall of this installation is running");
    return;
  }
  if (!m_switches.IsUnattended()) {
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
  if (!m_log.IsOpen()) return;
  m_log.m_strAppName = AppName();
  m_log.m_strRecord = m_strSetupFile;
  m_log.m_nExitCode = m_nExitCode;
  m_log.m_strNote = note;
  // Items that stayed, or a restart that is due, are never hidden behind
  // the log's own code.
  if (!m_log.Write(report) && m_nExitCode == kExitDone) m_nExitCode = kExitLogFailed;
}

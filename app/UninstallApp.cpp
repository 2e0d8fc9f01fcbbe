#include "app/UninstallApp.h"

#include <cstdint>

#include "app/PendingDeletions.h"
#include "app/RunSequence.h"
#include "app/StageEnd.h"
#include "app/UninstallResult.h"
#include "platform/CCommandLineInfo.h"
#include "platform/ModulePath.h"
#include "platform/PathParts.h"
#include "platform/SystemLibrary.h"
#include "recordfile/RecordNames.h"
#include "removal/CheckedPath.h"
#include "removal/FileRemoval.h"
#include "removal/InstallationView.h"
#include "removal/RegistryUserFacts.h"
#include "removal/Win32RemovalSystem.h"
#include "res/resource.h"
#include "run/CleanupStage.h"
#include "unregister/RegistrationHost.h"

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

// What the clean-up removed, as it tells it: its own files and the folders
// it removed, not what it scheduled.
class CRemovedPaths : public COutcomeListener {
 public:
  void OnItemDone(const CItemOutcome& outcome) override {
    switch (outcome.kind) {
      case ItemKind::UninstallerFile:
      case ItemKind::SweptFolder:
        if (outcome.result.outcome == Outcome::Removed && outcome.path) m_paths.push_back(*outcome.path);
        return;
      case ItemKind::SharedCount:
      case ItemKind::Component:
      case ItemKind::File:
      case ItemKind::Directory:
      case ItemKind::Key:
      case ItemKind::Value:
      case ItemKind::Shortcut:
      case ItemKind::Group:
      case ItemKind::UninstallEntry:
      case ItemKind::DescFolder:
      case ItemKind::StayingEntry:
      case ItemKind::UninstallFolder:
        return;
    }
  }

  std::vector<CString> m_paths;
};

}  // namespace

BOOL CUninstallApp::InitInstance() {
  // A registration host, started by an uninstall of this program for one
  // library's call, searches libraries as a plain LoadLibraryA does, so it
  // is chosen before the search is restricted, and does nothing else.
  if (IsRegistrationHostCommandLine(__argc, __argv)) {
    m_nExitCode = RunRegistrationHost(__argc, __argv);
    return FALSE;
  }
  // Every other stage never loads a library beside itself or from the
  // current directory, from here to its end.
  RestrictDllSearchToSystem();
  AfxEnableControlContainer();
  Enable3dControlsStatic();

  CString argument = StageArgument(*this);
  const CString module = GetModulePath();
  const CString moduleDir = PathDirPart(module);
  const CString name = PathNamePart(module);
  if (name.CompareNoCase(kUninstallerFileName) == 0) {
    m_switches = ParseUninstallSwitches(__argc - 1, __argv + 1);
    UninstallStage(moduleDir);
  } else if (name.CompareNoCase(kCleanupCopyFileName) == 0) {
    CleanupStage(moduleDir, argument);
  }
  return FALSE;
}

void CUninstallApp::UninstallStage(const CString& moduleDir) {
  // The file system ignores case: "Setup.Qxf" and "Setup.qxf" are one file.
  m_info.m_strPath.Format("%s\\%s", static_cast<LPCSTR>(moduleDir), kRecordFileName);
  // The [Comm] values the question and the lock need, and those the run
  // takes from the profile reader, come from one parse, which is then
  // freed.
  m_info.ReadCommValues();

  CStageEnd end(m_info, m_switches);
  if (!end.OpenLog()) {
    m_nExitCode = end.ExitCode();
    return;
  }
  if (!FileExists(m_info.m_strPath)) {
    if (!m_switches.IsUnattended()) AfxMessageBox(IDS_NO_UNINSTALL_INFO, MB_OK);
    end.WithNothingRemoved(kExitNotInstalled, "there is no record file Setup.qxf beside the uninstaller");
  } else if (!LockInstallation()) {
    const CString appName = m_info.GetAppName();
    CString format, text;
    format.LoadString(appName.IsEmpty() ? IDS_ALREADY_RUNNING : IDS_APP_ALREADY_RUNNING);
    text.Format(format, static_cast<LPCSTR>(appName));
    end.Tell(text, MB_OK | MB_ICONEXCLAMATION);
    end.WithNothingRemoved(kExitAnotherRunning, "another uninstall of this installation is running");
  } else {
    // Whose HKEY_CURRENT_USER the record means is the person's at the
    // screen now, while the program that started this one still runs.
    const CRegistryUserFacts session = ReadSessionFacts();
    if (!m_switches.IsUnattended() && !Confirm())
      end.WithNothingRemoved(kExitCancelled, "the user answered No");
    else
      CRunSequence(m_info, m_switches, moduleDir, end, session).Run();
  }
  m_nExitCode = end.ExitCode();
}

BOOL CUninstallApp::Confirm() const {
  const CString appName = m_info.GetAppName();
  CString question, format;
  format.LoadString(IDS_CONFIRM_UNINSTALL);
  question.Format(format, static_cast<LPCSTR>(appName));
  return ::MessageBoxA(nullptr, question, appName, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

BOOL CUninstallApp::LockInstallation() {
  // Named for the installation: its GUID, or where its record is. Every
  // session sees the name, so a second user's uninstall finds it too. A
  // GUID or path of any length and any characters fits the name once it is
  // hashed.
  const CString guid = m_info.GetCommValue(comm_key::kGUID);
  CString id = !guid.IsEmpty() ? guid : CCheckedPath(m_info.m_strPath).Path();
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

void CUninstallApp::CleanupStage(const CString& moduleDir, const CString& folder) {
  // A folder that is a process's current directory cannot be removed, and
  // this copy inherited the first process's, which is often the uninstall
  // folder itself. Stand in the copy's own folder instead.
  ::SetCurrentDirectoryA(moduleDir);
  // The machine as the folder's installation was written to it, which its
  // record says.
  CSystemFolders systemFolders;
  CUninstallInfo record;
  InstallationView view = InstallationView::Own;
  {
    CWin32RemovalSystem own(InstallationView::Own, systemFolders);
    if (ReadUninstallFolderRecord(folder, own, record)) view = ViewOf(record.m_setupInfo);
  }
  CWin32RemovalSystem system(view, systemFolders);
  CRemovedPaths removed;
  RemoveUninstallFolder(folder, &record, system, &removed, kWaitForFirstProcess);
  // The first process scheduled the folder for the next restart too, in
  // case this copy never ran: what is gone now must not stay scheduled.
  TakeBackPendingDeletions(removed.m_paths);
}

// The run sequence after a confirmed uninstall: the progress dialog, in
// which the removal runs; the finish dialog; then the copy that deletes the
// uninstall folder.
#include "app/Relocation.h"
#include "app/UninstallApp.h"
#include "removal/FileRemoval.h"
#include "res/resource.h"
#include "run/CleanupStage.h"
#include "ui/FinishDlg.h"
#include "ui/ProgressDlg.h"

namespace {

CString ExistingFile(const CString& folder, LPCSTR name) {
  CString path;
  path.Format("%s\\%s", static_cast<LPCSTR>(folder), name);
  return FileExists(path) ? path : CString();
}

}  // namespace

BOOL CUninstallApp::RunUninstall() {
  CProgressDlg progress;
  CFinishDlg finish;

  m_strTopBarPath = ExistingFile(m_strModuleDir, "TopBar.bmp");
  m_strLeftBarPath = ExistingFile(m_strModuleDir, "LeftBar.bmp");
  m_info.m_strPath.Format("%s\\%s", static_cast<LPCSTR>(m_strModuleDir), kRecordFileName);

  progress.m_pInfo = &m_info;
  progress.m_strTopBarPath = m_strTopBarPath;
  if (progress.DoModal() != IDOK) return FALSE;

  // A record that could not be read may still have given its name to the
  // question.
  CString appName = m_info.m_setupInfo.m_strAppName;
  if (appName.IsEmpty()) appName = m_strAppName;
  if (!appName.IsEmpty()) {
    CString captionFormat;
    captionFormat.LoadString(IDS_SETUP_CAPTION);
    finish.m_strCaption.Format(captionFormat, static_cast<LPCSTR>(appName));
  }
  finish.m_strAppName = appName;
  const CRunReport& report = progress.GetReport();
  finish.m_bRecordUnreadable = !m_info.m_bReadWhole;
  finish.m_nFailedItems = progress.GetFailedCount();
  finish.m_nRestartItems = report.AtRestartCount();
  finish.m_stayed = report.Stayed();
  finish.m_strLeftBarPath = m_strLeftBarPath;
  finish.DoModal();

  // The copy deletes the record and the program; a record that could not
  // be read whole must stay, so that the uninstall can be run again. The
  // copy is only ever given this program's own folder.
  CString folder =
      m_info.m_bReadWhole ? ChooseCleanupFolder(m_info.GetUnInstallFolder(), m_strModuleDir) : CString();
  if (!folder.IsEmpty()) RelocateAndRemoveFolder(folder);
  return TRUE;
}

#include "ui/ProgressDlg.h"

#include "app/UninstallApp.h"
#include "removal/FileRemoval.h"
#include "removal/RegistryRemoval.h"
#include "removal/ShellObjectRemoval.h"
#include "res/resource.h"
#include "unregister/ComponentRegistration.h"

namespace {

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

CString FormatText(UINT id, const CString& argument) {
  CString text;
  text.Format(LoadText(id), static_cast<LPCSTR>(argument));
  return text;
}

bool PathStillThere(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

void PumpOneMessage() {
  MSG msg;
  if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

CProgressDlg::CProgressDlg(HWND parent) : CDialog(IDD, parent) {}

void CProgressDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_HEADING, m_strHeading);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
  DDX_Text(pDX, IDC_STATUS, m_strStatus);
  DDX_Control(pDX, IDC_TOP_BAR, m_topBar);
}

BOOL CProgressDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_START_UNINSTALL) {
    result = OnStartUninstall(wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

BOOL CProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PumpOneMessage();
  PostMessage(WM_START_UNINSTALL, 0, 0);
  auto* app = static_cast<CUninstallApp*>(AfxGetApp());
  if (app && !app->m_strTopBarPath.IsEmpty()) m_topBar.m_picture.LoadFromFile(app->m_strTopBarPath);
  return TRUE;
}

void CProgressDlg::OnCancel() {
  if (m_bRunning) return;
  CDialog::OnCancel();
}

LRESULT CProgressDlg::OnStartUninstall(WPARAM, LPARAM) { return DoUninstall(); }

void CProgressDlg::LockCancel() {
  m_bRunning = TRUE;
  if (HWND cancel = GetDlgItem(IDCANCEL)) ::EnableWindow(cancel, FALSE);
  if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

int CProgressDlg::DoUninstall() {
  LockCancel();
  SetStatusText(LoadText(IDS_INIT_DATA));
  m_pInfo->LoadSetupInfo();
  PumpOneMessage();

  const CSetupInfo& document = m_pInfo->m_setupInfo;
  document.GetComponentList(m_arrComponents, m_arrComponentKinds);
  document.GetFileList(m_arrFiles);
  document.GetDirList(m_arrDirs);
  document.GetRegItemList(m_arrRegItems);
  document.GetShellObjList(m_arrShellObjs);

  INT_PTR total = m_arrComponents.GetSize() + m_arrFiles.GetSize() + m_arrDirs.GetSize() +
                  m_arrRegItems.GetSize() + m_arrShellObjs.GetSize() + 2;
  m_nTotal = static_cast<int>(total);
  m_progress.SetRange32(0, m_nTotal);

  if (m_arrComponents.GetSize() > 0) UnregisterComponents();
  if (m_arrFiles.GetSize() > 0) RemoveFiles();
  if (m_arrDirs.GetSize() > 0) RemoveDirectories();
  if (m_arrRegItems.GetSize() > 0) RemoveRegItems();
  if (m_arrShellObjs.GetSize() > 0) RemoveShellObjs();

  m_pInfo->DeleteUninstallKey();
  StepProgress(1);
  m_pInfo->RemoveDescFolder();
  StepProgress(1);

  m_bRunning = FALSE;
  OnOK();
  return 1;
}

void CProgressDlg::SetStatusText(CString text) {
  UpdateData(TRUE);
  m_strStatus = text;
  UpdateData(FALSE);
}

void CProgressDlg::StepProgress(int step) {
  PumpOneMessage();
  m_nPos += step;
  // The bar repaints itself on every new position, which costs more than
  // deleting a file. Send a position only when the bar shows it differently
  // (one more pixel filled) and at the end.
  RECT bar{};
  m_progress.GetClientRect(&bar);
  long long width = bar.right - bar.left;
  long long total = m_nTotal > 0 ? m_nTotal : 1;
  if (m_nPos >= m_nTotal || m_nPos * width / total != m_nSentPos * width / total) {
    m_progress.SetPos(m_nPos);
    m_nSentPos = m_nPos;
  }
}

void CProgressDlg::RepaintNow() {
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CProgressDlg::ShowRemoveLabel(BOOL show) { ShowDlgItem(IDC_REMOVE_LABEL, show ? SW_SHOW : SW_HIDE); }

void CProgressDlg::UnregisterComponents() {
  for (INT_PTR i = 0; i < m_arrComponents.GetSize(); ++i) {
    const CString& path = m_arrComponents[i];
    UINT kind = m_arrComponentKinds[i];
    SetStatusText(FormatText(IDS_UNREGISTER, path));
    // A component may hold the driver for seconds (a server is waited for
    // up to its time-out), and the pending messages would paint only one
    // window each: show the whole dialog, with this component's name, first.
    RepaintNow();
    switch (ChooseRegistrationRoute(kind)) {
      case RegistrationRoute::ByFileType:
        RegisterComponent(path, false);
        break;
      case RegistrationRoute::Service:
        RegisterServiceComponent(path, false);
        break;
      case RegistrationRoute::None:
        break;
    }
    StepProgress(1);
  }
}

void CProgressDlg::RemoveFiles() {
  ShowRemoveLabel(TRUE);
  for (INT_PTR i = 0; i < m_arrFiles.GetSize(); ++i) {
    const CString& path = m_arrFiles[i];
    if (!path.IsEmpty()) {
      SetStatusText(FormatText(IDS_REMOVE_FILE, path));
      if (!::DeleteFileA(path)) {
        ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        if (!::DeleteFileA(path) && PathStillThere(path)) ++m_nFailed;
      }
    }
    StepProgress(1);
  }
  ShowRemoveLabel(FALSE);
  SetStatusText("");
}

void CProgressDlg::RemoveDirectories() {
  ShowRemoveLabel(TRUE);
  for (INT_PTR i = m_arrDirs.GetSize() - 1; i >= 0; --i) {
    const CString& path = m_arrDirs[i];
    if (!path.IsEmpty()) {
      SetStatusText(FormatText(IDS_REMOVE_FILE, path));
      // A directory that still holds anything stays: that is the rule, not
      // a failure.
      if (IsDirEmpty(path)) ::RemoveDirectoryA(path);
    }
    StepProgress(1);
  }
  ShowRemoveLabel(FALSE);
  SetStatusText("");
}

void CProgressDlg::RemoveRegItems() {
  for (INT_PTR i = m_arrRegItems.GetSize() - 1; i >= 0; --i) {
    SetStatusText(LoadText(IDS_REMOVE_REGINFO));
    BOOL failed = FALSE;
    RemoveRegItem(m_arrRegItems[i], &failed);
    if (failed) ++m_nFailed;
    StepProgress(1);
  }
}

void CProgressDlg::RemoveShellObjs() {
  for (INT_PTR i = m_arrShellObjs.GetSize() - 1; i >= 0; --i) {
    SetStatusText(LoadText(IDS_REMOVE_SHELLOBJ));
    BOOL failed = FALSE;
    RemoveShellObject(m_arrShellObjs[i], TRUE, &failed);
    if (failed) ++m_nFailed;
    StepProgress(1);
  }
}

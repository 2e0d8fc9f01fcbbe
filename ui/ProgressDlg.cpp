#include "ui/ProgressDlg.h"

#include "platform/MessagePump.h"
#include "res/resource.h"

namespace {

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// A steady movement to the eye: more often, a person sees nothing more, and
// every update of a window (the bar repaints itself whole for a new
// position) costs more than deleting a file.
const DWORD kRefreshMs = 40;

}  // namespace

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
  PumpMessages();
  PostMessage(WM_START_UNINSTALL, 0, 0);
  if (!m_strTopBarPath.IsEmpty()) m_topBar.m_picture.LoadFromFile(m_strTopBarPath);
  m_strRemoveFormat = LoadText(IDS_REMOVE_FILE);
  m_strUnregisterFormat = LoadText(IDS_UNREGISTER);
  m_strRemoveRegInfo = LoadText(IDS_REMOVE_REGINFO);
  m_strRemoveShellObj = LoadText(IDS_REMOVE_SHELLOBJ);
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
  m_bRunBegan = true;
  if (m_pRun) m_pRun->Run();
  Refresh(true);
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
  m_nPos += step;
  Refresh(false);
}

void CProgressDlg::Refresh(bool now) {
  if (!now && ::GetTickCount() - m_nLastRefresh < kRefreshMs) return;
  RunPhase phase = RunPhase::Files;
  if (m_bStatusPending && PhaseOf(m_pendingKind, phase)) {
    m_bStatusPending = false;
    CString text;
    switch (phase) {
      case RunPhase::Components:
        text.Format(m_strUnregisterFormat, static_cast<LPCSTR>(*m_pPendingPath));
        break;
      case RunPhase::Files:
      case RunPhase::Dirs:
        text.Format(m_strRemoveFormat, static_cast<LPCSTR>(*m_pPendingPath));
        break;
      case RunPhase::RegItems:
        text = m_strRemoveRegInfo;
        break;
      case RunPhase::ShellObjs:
        text = m_strRemoveShellObj;
        break;
    }
    SetStatusText(text);
  }
  // The bar repaints itself on every new position, which costs more than
  // many deletions: a position goes to it only when the bar shows it
  // differently (one more pixel filled), and at the end.
  if (m_nPos != m_nShownPos && (m_nPos >= m_nTotal || BarPixels(m_nPos) != BarPixels(m_nShownPos))) {
    m_progress.SetPos(m_nPos);
    m_nShownPos = m_nPos;
  }
  PumpMessages();
  // Counted from the end of the window work, so that the run gets its time
  // between two refreshes however long the window work took.
  m_nLastRefresh = ::GetTickCount();
}

long long CProgressDlg::BarPixels(int position) {
  if (m_nBarWidth == 0) {
    RECT bar{};
    ::GetClientRect(m_progress.m_hWnd, &bar);
    m_nBarWidth = bar.right - bar.left;
  }
  return static_cast<long long>(position) * m_nBarWidth / (m_nTotal > 0 ? m_nTotal : 1);
}

void CProgressDlg::OnLoading() {
  SetStatusText(LoadText(IDS_INIT_DATA));
  PumpMessages();
}

void CProgressDlg::OnListsReady(int total) {
  m_nTotal = total;
  m_progress.SetRange32(0, m_nTotal);
  Refresh(true);
}

void CProgressDlg::ShowRemoveLabel(BOOL show) { ShowDlgItem(IDC_REMOVE_LABEL, show ? SW_SHOW : SW_HIDE); }

void CProgressDlg::OnPhaseBegin(RunPhase phase) {
  if (phase == RunPhase::Files || phase == RunPhase::Dirs) ShowRemoveLabel(TRUE);
}

void CProgressDlg::OnPhaseEnd(RunPhase phase) {
  if (phase == RunPhase::Files || phase == RunPhase::Dirs) {
    // These two phases end with an empty status line.
    m_bStatusPending = false;
    ShowRemoveLabel(FALSE);
    SetStatusText("");
  }
  // The other phases leave the text of their last item.
  Refresh(true);
}

void CProgressDlg::OnItem(ItemKind kind, const CString& path) {
  m_pendingKind = kind;
  m_pPendingPath = &path;
  m_bStatusPending = true;
  Refresh(false);
}

void CProgressDlg::OnBlockingStep() {
  // The pending messages would paint only some of the dialog: show all of
  // it, with this item's text, before the run holds it still.
  Refresh(true);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CProgressDlg::OnStep() { StepProgress(1); }

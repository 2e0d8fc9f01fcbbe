#include "ui/FinishDlg.h"

#include "platform/CWinApp.h"
#include "res/resource.h"

CFinishDlg::CFinishDlg(HWND parent)
    : CDialog(IDD, parent), m_hIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME))) {}

void CFinishDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_TITLE, m_stcTitle);
  DDX_Control(pDX, IDC_RESULT, m_stcResult);
  DDX_Control(pDX, IDC_MESSAGE, m_stcMessage);
  DDX_Control(pDX, IDC_LEFT_BAR, m_leftBar);
}

BOOL CFinishDlg::OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message == WM_PAINT) {
    OnPaint();
    result = 0;
    return TRUE;
  }
  return FALSE;
}

BOOL CFinishDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  if (auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) {
    LOGFONT logFont;
    if (::GetObjectA(font, sizeof logFont, &logFont)) {
      logFont.lfWeight = FW_BOLD;
      m_stcTitle.SetLogFont(logFont);
    }
  }

  SetWindowText(m_strCaption);

  CString result, format, message;
  if (m_nFailedItems == 0) {
    result.LoadString(IDS_UNINSTALL_SUCCESS);
    format.LoadString(IDS_APP_UNINSTALLED);
    message.Format(format, static_cast<LPCSTR>(m_strAppName));
  } else {
    result.LoadString(IDS_UNINSTALL_INCOMPLETE);
    format.LoadString(IDS_APP_PARTLY_UNINSTALLED);
    message.Format(format, static_cast<LPCSTR>(m_strAppName), m_nFailedItems);
  }
  m_stcResult.SetWindowText(result);
  m_stcMessage.SetWindowText(message);

  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  m_leftBar.ShowWindow(SW_SHOW);
  if (!m_strLeftBarPath.IsEmpty()) {
    m_leftBar.m_picture.LoadFromFile(m_strLeftBarPath);
  } else {
    // The program's resources hold no such bitmap: without LeftBar.bmp the
    // strip stays empty.
    m_leftBar.m_picture.LoadFromResource(IDB_LEFT_BAR);
  }
  return TRUE;
}

void CFinishDlg::OnOK() { CDialog::OnOK(); }

void CFinishDlg::OnPaint() {
  CPaintDC dc(this);
  UniqueBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
  RECT panel;
  GetWindowRect(&panel);
  ScreenToClient(&panel);
  RECT bar;
  m_leftBar.GetWindowRect(&bar);
  ScreenToClient(&bar);
  // White from the top down to the picture strip's lower edge; the strip
  // with the line and the buttons keeps the dialog's own background.
  panel.bottom = bar.bottom;
  CSelectGuard select(dc, white.Get());
  dc.FillRect(&panel, white.Get());
}

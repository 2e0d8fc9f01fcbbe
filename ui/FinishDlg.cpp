#include "ui/FinishDlg.h"

#include <vector>

#include "platform/CWinApp.h"
#include "platform/Dpi.h"
#include "platform/Mbcs.h"
#include "res/resource.h"
#include "ui/StayedDlg.h"

namespace {

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

CString FormatText(UINT id, LPCSTR argument) {
  CString text;
  text.Format(Text(id), argument);
  return text;
}

CString FormatText(UINT id, LPCSTR first, LPCSTR second) {
  CString text;
  text.Format(Text(id), first, second);
  return text;
}

// "1 item", "2 items".
CString ItemCount(int count) {
  if (count == 1) return Text(IDS_ONE_ITEM);
  CString text;
  text.Format(Text(IDS_N_ITEMS), count);
  return text;
}

// The first bytes of name, cut on a character boundary, and "...".
CString Shortened(const CString& name, int bytes) {
  CString shortened = name.Left(bytes);
  shortened.TrimRight();
  shortened += "...";
  return shortened;
}

}  // namespace

CFinishDlg::CFinishDlg(HWND parent)
    : CDialog(IDD, parent), m_hIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME))) {}

void CFinishDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_TITLE, m_stcTitle);
  DDX_Control(pDX, IDC_RESULT, m_stcResult);
  DDX_Control(pDX, IDC_MESSAGE, m_stcMessage);
  DDX_Control(pDX, IDC_LEFT_BAR, m_leftBar);
}

BOOL CFinishDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message == WM_PAINT) {
    OnPaint();
    result = 0;
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_DETAILS && HIWORD(wParam) == BN_CLICKED) {
    OnDetails();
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
      // The dialog's font is at the screen's DPI already; the label takes
      // heights at 96.
      logFont.lfHeight = ::MulDiv(logFont.lfHeight, 96, static_cast<int>(WindowDpi(m_hWnd)));
      m_stcTitle.SetLogFont(logFont);
    }
  }
  // The message may run to several lines, and holds the application's name,
  // which may hold an ampersand.
  m_stcMessage.SetFormat(DT_WORDBREAK | DT_NOPREFIX);

  if (!m_strCaption.IsEmpty()) {
    SetWindowText(m_strCaption);
  } else if (!m_strAppName.IsEmpty()) {
    SetWindowText(FormatText(IDS_SETUP_CAPTION, m_strAppName));
  }

  m_stcResult.SetWindowText(ResultText());
  m_stcMessage.SetWindowText(FittingMessageText());

  if (!m_stayed.empty()) {
    ::EnableWindow(GetDlgItem(IDC_DETAILS), TRUE);
    ShowDlgItem(IDC_DETAILS, SW_SHOW);
  }

  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  m_leftBar.ShowWindow(SW_SHOW);
  if (!m_leftBar.m_picture.IsEmpty()) {
    // Loaded before the dialog was made: its file may be gone by now.
  } else if (!m_strLeftBarPath.IsEmpty()) {
    m_leftBar.m_picture.LoadFromFile(m_strLeftBarPath);
  } else {
    // The program's resources hold no such bitmap: without LeftBar.bmp the
    // strip stays empty.
    m_leftBar.m_picture.LoadFromResource(IDB_LEFT_BAR);
  }
  return TRUE;
}

void CFinishDlg::OnOK() { CDialog::OnOK(); }

CString CFinishDlg::ResultText() const {
  if (m_bRecordUnreadable) return Text(IDS_UNINSTALL_FAILED);
  if (m_nFailedItems > 0) return Text(IDS_UNINSTALL_INCOMPLETE);
  if (IsDueAtRestart()) return Text(IDS_UNINSTALL_AT_RESTART);
  return Text(IDS_UNINSTALL_SUCCESS);
}

CString CFinishDlg::MessageText(const CString& name) const {
  if (m_bRecordUnreadable) {
    return name.IsEmpty() ? Text(IDS_RECORD_UNREADABLE) : FormatText(IDS_APP_RECORD_UNREADABLE, name);
  }
  // Every other message starts with the name.
  CString subject = name.IsEmpty() ? Text(IDS_THE_APPLICATION) : name;
  CString message;
  if (m_nFailedItems > 0) {
    message = FormatText(IDS_APP_PARTLY_UNINSTALLED, subject, ItemCount(m_nFailedItems));
  } else if (IsDueAtRestart()) {
    message = FormatText(IDS_APP_UNINSTALLED_PENDING, subject);
  } else {
    return FormatText(IDS_APP_UNINSTALLED, subject);
  }
  if (m_nRestartItems > 0) {
    UINT sentence = m_bFolderAtRestart ? IDS_ITEMS_AND_FOLDER_AT_RESTART : IDS_ITEMS_AT_RESTART;
    message += " " + FormatText(sentence, ItemCount(m_nRestartItems));
  } else if (m_bFolderAtRestart) {
    message += " " + Text(IDS_FOLDER_AT_RESTART);
  }
  return message;
}

CString CFinishDlg::FittingMessageText() const {
  CString message = MessageText(m_strAppName);
  if (m_strAppName.IsEmpty() || m_stcMessage.FitsWhole(message)) return message;

  // A long name (up to 199 bytes from the record, perhaps without a blank
  // to break the line at) would push the rest of the message out of the
  // label. Keep the longest start of the name that leaves the message whole.
  std::vector<int> cuts;  // every character boundary inside the name
  const CString& name = m_strAppName;
  for (size_t pos = 0; pos < static_cast<size_t>(name.GetLength());
       pos += mbcs::CharLength(name, static_cast<size_t>(name.GetLength()), pos)) {
    cuts.push_back(static_cast<int>(pos));
  }
  size_t low = 0, high = cuts.size() - 1;
  while (low < high) {
    size_t middle = (low + high + 1) / 2;
    if (m_stcMessage.FitsWhole(MessageText(Shortened(name, cuts[middle])))) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return MessageText(Shortened(name, cuts[low]));
}

void CFinishDlg::OnDetails() {
  if (m_stayed.empty()) return;
  CStayedDlg list(m_stayed, m_hWnd);
  list.DoModal();
}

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

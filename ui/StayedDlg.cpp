#include "ui/StayedDlg.h"

#include "platform/Clipboard.h"

CStayedDlg::CStayedDlg(const CStayedList& stayed, HWND parent) : CDialog(IDD, parent), m_stayed(stayed) {}

BOOL CStayedDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND list = GetDlgItem(IDC_STAYED_LIST);
  ::SetWindowTextA(list, ListText());
  // Focus in the list with nothing selected: the dialog manager would select
  // the whole text of an edit control it gives the focus to.
  ::SetFocus(list);
  ::SendMessageA(list, EM_SETSEL, 0, 0);
  return FALSE;
}

CString CStayedDlg::ListText() const {
  // The most pressing first: what the user may have to remove by hand.
  const struct {
    StayKind kind;
    UINT heading;
  } groups[] = {
      {StayKind::Failed, IDS_STAYED_FAILED},
      {StayKind::AtRestart, IDS_STAYED_AT_RESTART},
      {StayKind::KeptByRule, IDS_STAYED_KEPT},
  };
  CString text;
  for (const auto& group : groups) {
    bool headed = false;
    for (const CStayedItem& item : m_stayed) {
      if (item.m_kind != group.kind) continue;
      if (!headed) {
        CString heading;
        heading.LoadString(group.heading);
        if (!text.IsEmpty()) text += "\r\n";
        text += heading + "\r\n";
        headed = true;
      }
      text += "    " + item.m_strItem + "\r\n";
      if (!item.m_strReason.IsEmpty()) text += "        " + item.m_strReason + "\r\n";
    }
  }
  return text;
}

BOOL CStayedDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_COPY && HIWORD(wParam) == BN_CLICKED) {
    SetClipboardText(m_hWnd, ListText());
    result = 0;
    return TRUE;
  }
  return FALSE;
}

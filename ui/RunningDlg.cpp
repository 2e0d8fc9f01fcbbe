/*
 * Fills the caption, the sentence and the list box once, from m_strAppName and m_programs, so both
 * must be set before the dialog is shown; the list is not refreshed while it is up.
 */
#include "ui/RunningDlg.h"

#include "removal/RunningImages.h"

CRunningDlg::CRunningDlg(HWND parent) : CDialog(IDD, parent) {}

BOOL CRunningDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // With no name known, the caption stays as the template has it.
  if (!m_strAppName.IsEmpty()) SetWindowText(m_strAppName);
  CString format, text;
  format.LoadString(m_strAppName.IsEmpty() ? IDS_PROGRAMS_RUNNING : IDS_APP_PROGRAMS_RUNNING);
  text.Format(format, static_cast<LPCSTR>(m_strAppName));
  ::SetWindowTextA(GetDlgItem(IDC_RUNNING_TEXT), text);
  HWND list = GetDlgItem(IDC_RUNNING_LIST);
  for (const CRunningImage& program : m_programs) {
    CString line;
    // The name the user knows the program by, then where it runs from.
    line.Format("%s  (%s)", static_cast<LPCSTR>(ProgramName(program.path)), static_cast<LPCSTR>(program.path));
    ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(line)));
  }
  return TRUE;
}

BOOL CRunningDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  // Retry and Ignore close the dialog with their own id as its result, which tells the caller them
  // apart; any other message, Cancel's included, gets FALSE here.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
      (LOWORD(wParam) == IDRETRY || LOWORD(wParam) == IDIGNORE)) {
    EndDialog(LOWORD(wParam));
    result = 0;
    return TRUE;
  }
  return FALSE;
}

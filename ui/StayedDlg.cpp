#include "ui/StayedDlg.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/Clipboard.h"
#include "platform/Dpi.h"
#include "ui/CompactPath.h"

namespace {

// The most pressing first: what the user may have to remove by hand.
const struct {
  StayKind kind;
  UINT heading;
} kGroups[] = {
    {StayKind::Failed, IDS_STAYED_FAILED},
    {StayKind::AtRestart, IDS_STAYED_AT_RESTART},
    {StayKind::KeptByRule, IDS_STAYED_KEPT},
};

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

void Place(HWND dialog, int id, int left, int top, int right, int bottom) {
  ::SetWindowPos(::GetDlgItem(dialog, id), nullptr, left, top, right - left, bottom - top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetCellText(HWND list, int row, int column, const CString& text) {
  LVITEMA cell{};
  cell.iSubItem = column;
  cell.pszText = const_cast<char*>(static_cast<LPCSTR>(text));
  ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
}

}  // namespace

CStayedDlg::CStayedDlg(const CStayedList& stayed, HWND parent) : CDialog(IDD, parent), m_stayed(stayed) {}

BOOL CStayedDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template's size at a large scale can be more than a small screen
  // holds: the window then starts as large as the screen allows.
  FitToWorkArea(m_hWnd);
  RECT client, window;
  ::GetClientRect(m_hWnd, &client);
  ::GetWindowRect(m_hWnd, &window);
  m_initialClient = {client.right, client.bottom};
  // It may be made smaller, down to a list of a few lines with its buttons.
  RECT smallest{0, 0, 240, 110};
  ::MapDialogRect(m_hWnd, &smallest);
  const LONG frameWidth = (window.right - window.left) - client.right;
  const LONG frameHeight = (window.bottom - window.top) - client.bottom;
  m_minimumWindow = {std::min(window.right - window.left, smallest.right + frameWidth),
                     std::min(window.bottom - window.top, smallest.bottom + frameHeight)};

  HWND list = GetDlgItem(IDC_STAYED_LIST);
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP,
                 LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  const UINT titles[] = {IDS_STAYED_COLUMN_ITEM, IDS_STAYED_COLUMN_WHY};
  for (int column = 0; column < 2; ++column) {
    CString title = Text(titles[column]);
    LVCOLUMNA header{};
    header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    header.pszText = const_cast<char*>(static_cast<LPCSTR>(title));
    header.cx = 100;
    header.iSubItem = column;
    ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
  }
  FillList();
  Layout(client.right, client.bottom);
  // Focus on Close, the default button: Enter closes, Tab goes on to the list.
  ::SetFocus(GetDlgItem(IDOK));
  return FALSE;
}

void CStayedDlg::FillList() {
  // Wine's list view does not draw groups, so each kind gets a row of its
  // own as its heading, on every system alike.
  m_rows.clear();
  for (const auto& group : kGroups) {
    bool headed = false;
    for (size_t i = 0; i < m_stayed.size(); ++i) {
      if (m_stayed[i].m_kind != group.kind) continue;
      if (!headed) m_rows.push_back({group.heading, -1});
      headed = true;
      m_rows.push_back({group.heading, static_cast<int>(i)});
    }
  }
  HWND list = GetDlgItem(IDC_STAYED_LIST);
  for (size_t row = 0; row < m_rows.size(); ++row) {
    CString first = FullText(static_cast<int>(row));
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(row);
    item.pszText = const_cast<char*>(static_cast<LPCSTR>(first));
    ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    if (m_rows[row].item >= 0) {
      const CStayedItem& stayed = m_stayed[static_cast<size_t>(m_rows[row].item)];
      SetCellText(list, static_cast<int>(row), 1,
                  stayed.m_strPlainReason.IsEmpty() ? stayed.m_strReason : stayed.m_strPlainReason);
    }
  }
}

CString CStayedDlg::FullText(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return CString();
  const Row& entry = m_rows[static_cast<size_t>(row)];
  if (entry.item < 0) return Text(entry.heading);
  return m_stayed[static_cast<size_t>(entry.item)].m_strItem;
}

void CStayedDlg::Layout(int width, int height) {
  // In dialog units, as the template places them: a margin of 7, the label
  // a line high, the list under it down to the buttons, the two buttons at
  // the lower right 4 apart. Placed against the client area itself, so that
  // a window the system made smaller than its template (a large scale on a
  // small screen) still shows every control.
  RECT units{7, 8, 50, 14};
  ::MapDialogRect(m_hWnd, &units);
  const int margin = units.left, line = units.top, buttonWidth = units.right, buttonHeight = units.bottom;
  RECT gaps{4, 11, 4, 8};
  ::MapDialogRect(m_hWnd, &gaps);
  const int buttonTop = height - margin - buttonHeight;
  const int closeLeft = width - margin - buttonWidth;
  Place(m_hWnd, IDC_STAYED_LABEL, margin, margin, width - margin, margin + line);
  Place(m_hWnd, IDC_STAYED_LIST, margin, margin + gaps.top, width - margin, buttonTop - gaps.bottom);
  Place(m_hWnd, IDC_COPY, closeLeft - gaps.left - buttonWidth, buttonTop, closeLeft - gaps.left, buttonTop + buttonHeight);
  Place(m_hWnd, IDOK, closeLeft, buttonTop, closeLeft + buttonWidth, buttonTop + buttonHeight);

  // The reasons are short sentences, which read only whole: their column
  // takes what the longest needs (up to three fifths, on a small screen at
  // a large scale), and the items, whose paths are shortened in the middle,
  // the rest.
  HWND list = GetDlgItem(IDC_STAYED_LIST);
  RECT inside;
  ::GetClientRect(list, &inside);
  const int room = static_cast<int>(inside.right) - ::GetSystemMetrics(SM_CXVSCROLL);
  int reasons = 0;
  for (const CStayedItem& item : m_stayed) {
    const CString& why = item.m_strPlainReason.IsEmpty() ? item.m_strReason : item.m_strPlainReason;
    reasons = std::max(reasons, static_cast<int>(::SendMessageA(list, LVM_GETSTRINGWIDTHA, 0,
                                                                reinterpret_cast<LPARAM>(static_cast<LPCSTR>(why)))));
  }
  RECT padding{8, 0, 0, 0};
  ::MapDialogRect(m_hWnd, &padding);
  const int second = std::min(reasons + static_cast<int>(padding.left), room * 3 / 5);
  ::SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, room - second);
  ::SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, second);
  ShortenPaths();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CStayedDlg::ShortenPaths() {
  HWND list = GetDlgItem(IDC_STAYED_LIST);
  // The list pads each cell's text on both sides.
  const int padding = 2 * ::GetSystemMetrics(SM_CXEDGE) + 12;
  int width = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0)) - padding;
  HDC dc = ::GetDC(list);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(list, WM_GETFONT, 0, 0)));
  for (size_t row = 0; row < m_rows.size(); ++row) {
    if (m_rows[row].item < 0) continue;
    SetCellText(list, static_cast<int>(row), 0, CompactPath(dc, FullText(static_cast<int>(row)), width));
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(list, dc);
}

CString CStayedDlg::ListText() const {
  CString text;
  for (const auto& group : kGroups) {
    bool headed = false;
    for (const CStayedItem& item : m_stayed) {
      if (item.m_kind != group.kind) continue;
      if (!headed) {
        if (!text.IsEmpty()) text += "\r\n";
        text += Text(group.heading) + "\r\n";
        headed = true;
      }
      text += "    " + item.m_strItem + "\r\n";
      if (!item.m_strReason.IsEmpty()) text += "        " + item.m_strReason + "\r\n";
    }
  }
  return text;
}

BOOL CStayedDlg::OnNotify(const NMHDR& header, LRESULT& result) {
  if (header.idFrom != IDC_STAYED_LIST || header.code != LVN_GETINFOTIPA) return FALSE;
  // The list asks for a tip only where a cell's text is cut; the item in
  // full, as Copy gives it.
  auto& tip = const_cast<NMLVGETINFOTIPA&>(reinterpret_cast<const NMLVGETINFOTIPA&>(header));
  if (tip.pszText && tip.cchTextMax > 0) {
    CString full = FullText(tip.iItem);
    lstrcpynA(tip.pszText, full, tip.cchTextMax);
  }
  result = 0;
  return TRUE;
}

BOOL CStayedDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_COPY && HIWORD(wParam) == BN_CLICKED) {
        SetClipboardText(m_hWnd, ListText());
        result = 0;
        return TRUE;
      }
      return FALSE;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED && m_initialClient.cx > 0) Layout(LOWORD(lParam), HIWORD(lParam));
      return FALSE;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      if (m_minimumWindow.cx > 0) limits->ptMinTrackSize = {m_minimumWindow.cx, m_minimumWindow.cy};
      result = 0;
      return TRUE;
    }
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result);
    default:
      return FALSE;
  }
}

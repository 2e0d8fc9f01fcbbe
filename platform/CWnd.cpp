#include "platform/CWnd.h"

#include <unordered_map>

namespace {

// The object behind each subclassed window. Kept in the process rather
// than as a window property: a window property lives in the window system
// (with Wine, in its server), and every message would pay a round trip to
// read it. Windows belong to the one user-interface thread.
std::unordered_map<HWND, CWnd*>& SubclassedWindows() {
  static std::unordered_map<HWND, CWnd*> windows;
  return windows;
}

}  // namespace

CWnd::~CWnd() {
  if (m_pfnSuper) UnsubclassWindow();
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (m_hWnd || !::IsWindow(hWnd)) return FALSE;
  SubclassedWindows()[hWnd] = this;
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
  m_hWnd = hWnd;
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  HWND hWnd = m_hWnd;
  if (hWnd && m_pfnSuper) {
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    SubclassedWindows().erase(hWnd);
  }
  m_pfnSuper = nullptr;
  m_hWnd = nullptr;
  return hWnd;
}

void CWnd::ShowDlgItem(int id, int command) const {
  if (HWND item = GetDlgItem(id)) ::ShowWindow(item, command);
}

void CWnd::GetWindowText(CString& text) const { text = WindowTextOf(m_hWnd); }

void CWnd::ScreenToClient(RECT* rect) const {
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return Default(message, wParam, lParam);
}

LRESULT CWnd::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
}

CString WindowTextOf(HWND window) {
  // GetWindowTextLength would ask even another process's window, with a
  // message; so the buffer grows until the text fits instead.
  CString text;
  for (int size = 256;; size *= 2) {
    int copied = ::GetWindowTextA(window, text.GetBuffer(size), size);
    if (copied < size - 1) {
      text.ReleaseBuffer(copied);
      return text;
    }
  }
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto found = SubclassedWindows().find(hWnd);
  if (found == SubclassedWindows().end()) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  CWnd* self = found->second;
  if (message == WM_NCDESTROY) {
    // The window goes; hand it back before the last message so that the
    // object does not outlive its window with a dangling handle.
    WNDPROC super = self->m_pfnSuper;
    self->UnsubclassWindow();
    return ::CallWindowProcA(super, hWnd, message, wParam, lParam);
  }
  return self->WindowProc(message, wParam, lParam);
}

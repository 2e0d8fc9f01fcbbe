#include "platform/CWnd.h"

namespace {

// The object behind a subclassed window, kept with the window.
const char kObjectProperty[] = "UnInstall.CWnd";

}  // namespace

CWnd::~CWnd() {
  if (m_pfnSuper) UnsubclassWindow();
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (m_hWnd || !::IsWindow(hWnd)) return FALSE;
  ::SetPropA(hWnd, kObjectProperty, this);
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
  m_hWnd = hWnd;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(int id, HWND parent) { return SubclassWindow(::GetDlgItem(parent, id)); }

HWND CWnd::UnsubclassWindow() {
  HWND hWnd = m_hWnd;
  if (hWnd && m_pfnSuper) {
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    ::RemovePropA(hWnd, kObjectProperty);
  }
  m_pfnSuper = nullptr;
  m_hWnd = nullptr;
  return hWnd;
}

void CWnd::ShowDlgItem(int id, int command) const {
  if (HWND item = GetDlgItem(id)) ::ShowWindow(item, command);
}

void CWnd::GetWindowText(CString& text) const {
  int length = ::GetWindowTextLengthA(m_hWnd);
  char* buffer = text.GetBuffer(length + 1);
  int copied = ::GetWindowTextA(m_hWnd, buffer, length + 1);
  text.ReleaseBuffer(copied);
}

void CWnd::ScreenToClient(RECT* rect) const {
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return Default(message, wParam, lParam);
}

LRESULT CWnd::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CWnd*>(::GetPropA(hWnd, kObjectProperty));
  if (!self) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The window goes; hand it back before the last message so that the
    // object does not outlive its window with a dangling handle.
    WNDPROC super = self->m_pfnSuper;
    self->UnsubclassWindow();
    return ::CallWindowProcA(super, hWnd, message, wParam, lParam);
  }
  return self->WindowProc(message, wParam, lParam);
}

// A window, in the framework's CWnd interface as the program uses it. A
// CWnd either wraps a dialog (see CDialog) or subclasses an existing child
// control, whose messages then go to the virtual WindowProc first.
#pragma once

#include "platform/CString.h"

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Takes over the window procedure of an existing window; FALSE when this
  // object already has a window or hWnd is not one.
  BOOL SubclassWindow(HWND hWnd);
  // Gives the window back its own procedure.
  HWND UnsubclassWindow();

  // The window's child with the given control number, or NULL.
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  void ShowDlgItem(int id, int command) const;

  void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
  void GetWindowText(CString& text) const;
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  // A rectangle in screen coordinates to this window's client coordinates.
  void ScreenToClient(RECT* rect) const;
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }

  HWND m_hWnd = nullptr;

 protected:
  // Every message of a subclassed window comes here; the default hands it
  // to the window's own procedure.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC m_pfnSuper = nullptr;
};

class CStatic : public CWnd {};

// The text of any window, however long. A window of another process is read
// from the system's copy of its text, without a message, so that a program
// busy in its work does not hold the reader up.
CString WindowTextOf(HWND window);

/*
 * Finds a window's DPI, and moves or shrinks a window to lie within the work area of its nearest
 * monitor.
 */
#include "platform/Dpi.h"

#include <algorithm>

#include "platform/ProcAddress.h"

UINT WindowDpi(HWND window) {
  // Looked up at run time: older systems have no such export, and the
  // program must start there too.
  using DpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto dpiForWindow = ProcAddress<DpiForWindowFn>(::GetModuleHandleA("user32.dll"), "GetDpiForWindow");
  if (dpiForWindow && window) {
    // A result of 0 means failure and falls through to the screen's own DPI.
    if (UINT dpi = dpiForWindow(window)) return dpi;
  }
  HDC screen = ::GetDC(nullptr);
  int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void FitToWorkArea(HWND window) {
  RECT rect;
  if (!::GetWindowRect(window, &rect)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoA(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& work = monitor.rcWork;
  const LONG width = std::min(rect.right - rect.left, work.right - work.left);
  const LONG height = std::min(rect.bottom - rect.top, work.bottom - work.top);
  // The width is capped first, so work.right - width is never left of work.left. With a work area
  // from 0 to 1920, a 400 wide window at 1700 moves to 1520; one wider than the area shrinks to
  // 1920 and starts at 0.
  const LONG left = std::max(work.left, std::min(rect.left, work.right - width));
  const LONG top = std::max(work.top, std::min(rect.top, work.bottom - height));
  if (left == rect.left && top == rect.top && width == rect.right - rect.left && height == rect.bottom - rect.top) return;
  ::SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

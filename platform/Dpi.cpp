#include "platform/Dpi.h"
#include "platform/ProcAddress.h"

UINT WindowDpi(HWND window) {
  // Looked up at run time: older systems have no such export, and the
  // program must start there too.
  using DpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto dpiForWindow = ProcAddress<DpiForWindowFn>(::GetModuleHandleA("user32.dll"), "GetDpiForWindow");
  if (dpiForWindow && window) {
    if (UINT dpi = dpiForWindow(window)) return dpi;
  }
  HDC screen = ::GetDC(nullptr);
  int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

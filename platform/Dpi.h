// The dots per inch a window is shown at. The program declares itself aware
// of each monitor's scale, so Windows no longer stretches its windows: what
// is drawn in pixels rather than dialog units is scaled by this.
#pragma once

#include "platform/Afx.h"

// The window's DPI where the system tells it per window (Windows 10 1607
// and later), else the system's; 96 at 100%.
UINT WindowDpi(HWND window);

// value, given in pixels at 96 DPI, at dpi.
inline int ScaleForDpi(int value, UINT dpi) { return ::MulDiv(value, static_cast<int>(dpi), 96); }

// A window larger than the work area of its monitor (a large scale on a
// small screen) is made as large as the work area, and a window that
// reaches past it is moved onto it. The window's WM_SIZE lays it out again.
void FitToWorkArea(HWND window);

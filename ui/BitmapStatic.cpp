#include "ui/BitmapStatic.h"

LRESULT CBitmapStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    OnPaint();
    return 0;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

void CBitmapStatic::OnPaint() {
  CPaintDC dc(this);
  if (m_picture.IsEmpty() && m_picture.m_nResourceID == 0) {
    // A bitmap static may carry an image of its own from the template.
    auto own = reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
    if (own) m_picture.Adopt(own);
  }
  if (m_bTransparent) {
    m_picture.DrawTransparent(&dc, 0, 0, m_crTransparent);
  } else {
    m_picture.Draw(&dc);
  }
}

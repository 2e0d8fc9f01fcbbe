// A static control of a dialog template that paints a bitmap itself: the
// top bar of the progress dialog and the left bar of the finish dialog.
#pragma once

#include "platform/CWnd.h"
#include "ui/BitmapPicture.h"

class CBitmapStatic : public CStatic {
 public:
  CBitmapStatic() = default;
  ~CBitmapStatic() override = default;

  CBitmapPicture m_picture;
  COLORREF m_crTransparent = RGB(192, 192, 192);
  // The bars are full pictures of their own: drawn opaquely, cut to the
  // control. A key colour would punch holes wherever a picture happens to
  // use light grey.
  BOOL m_bTransparent = FALSE;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
};

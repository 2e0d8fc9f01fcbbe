// A static text control that draws its text in a font of its own: one line,
// left-aligned, vertically centred, cut at the control's edges.
#pragma once

#include "platform/CWnd.h"

class CLabelStatic : public CStatic {
 public:
  CLabelStatic();
  ~CLabelStatic() override = default;

  // Replaces the font whole; it takes effect at the next paint.
  void SetLogFont(LOGFONT logFont) { m_logFont = logFont; }

  CString m_strText;
  LOGFONT m_logFont;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
};

// A static text control that draws its text in a font of its own. By
// default one line, left-aligned, vertically centred, cut at the control's
// edges; a label set to break lines wraps a longer text instead.
#pragma once

#include "platform/CWnd.h"

class CLabelStatic : public CStatic {
 public:
  CLabelStatic();
  ~CLabelStatic() override = default;

  // Replaces the font whole; it takes effect at the next paint. Its height
  // is in pixels at 96 DPI: the label scales it to the screen's.
  void SetLogFont(LOGFONT logFont) { m_logFont = logFont; }
  // The DrawText flags the text is laid out with; it takes effect at the
  // next paint. With DT_WORDBREAK instead of DT_SINGLELINE, a text that fits
  // on one line is still drawn as one centred line, and a longer one is
  // broken at blanks into lines whose block is centred vertically.
  void SetFormat(UINT format) { m_nFormat = format; }
  // TRUE when text, laid out as this label lays it out, lies whole inside
  // the control: no line cut off at the bottom, no word at the right.
  BOOL FitsWhole(const CString& text) const;

  CString m_strText;
  LOGFONT m_logFont;
  UINT m_nFormat = DT_SINGLELINE | DT_VCENTER;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // m_logFont at the DPI the label is shown at.
  HFONT CreateScaledFont() const;

 private:
  void OnPaint();
  RECT TextRect() const;
};

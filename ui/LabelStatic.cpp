#include "ui/LabelStatic.h"

#include <cstring>

#include "platform/CDC.h"
#include "platform/Dpi.h"

namespace {

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

CLabelStatic::CLabelStatic() : m_logFont{} {
  // 12-unit Song (SimSun) in the Simplified Chinese character set; where the
  // face is missing the font mapper picks one for the character set.
  m_logFont.lfHeight = 12;
  m_logFont.lfWidth = 0;
  m_logFont.lfEscapement = 0;
  m_logFont.lfOrientation = 0;
  m_logFont.lfWeight = FW_NORMAL;
  m_logFont.lfItalic = 0;
  m_logFont.lfUnderline = 0;
  m_logFont.lfStrikeOut = 0;
  m_logFont.lfCharSet = GB2312_CHARSET;
  m_logFont.lfOutPrecision = OUT_STROKE_PRECIS;
  m_logFont.lfClipPrecision = CLIP_STROKE_PRECIS;
  m_logFont.lfQuality = DRAFT_QUALITY;
  m_logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_DONTCARE;
  std::memcpy(m_logFont.lfFaceName, "\xCB\xCE\xCC\xE5", 5);  // the face name in GB2312
}

BOOL CLabelStatic::FitsWhole(const CString& text) const {
  RECT box = TextRect();
  CDC screen;
  CMemoryDC dc(screen);
  UniqueFont font(CreateScaledFont());
  CSelectGuard select(dc, font.Get());
  RECT needed = box;
  dc.DrawText(text, &needed, m_nFormat | DT_CALCRECT);
  return Width(needed) <= Width(box) && Height(needed) <= Height(box);
}

LRESULT CLabelStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    OnPaint();
    return 0;
  }
  if (message == WM_SETTEXT) {
    // The static control would paint the new text itself, in its own font;
    // store the text and paint it ours instead.
    LRESULT result = ::DefWindowProcA(m_hWnd, message, wParam, lParam);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return result;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

HFONT CLabelStatic::CreateScaledFont() const {
  LOGFONT scaled = m_logFont;
  scaled.lfHeight = ScaleForDpi(m_logFont.lfHeight, WindowDpi(m_hWnd));
  return ::CreateFontIndirectA(&scaled);
}

RECT CLabelStatic::TextRect() const {
  RECT rect;
  GetWindowRect(&rect);
  ScreenToClient(&rect);
  return rect;
}

void CLabelStatic::OnPaint() {
  CPaintDC dc(this);
  RECT rect = TextRect();
  UniqueFont font(CreateScaledFont());
  CSelectGuard select(dc, font.Get());
  GetWindowText(m_strText);
  if (!(m_nFormat & DT_SINGLELINE)) {
    // A text that fits on one line is drawn exactly as a one-line label
    // draws it; only a longer one takes several lines.
    UINT oneLine = (m_nFormat & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    RECT line = rect;
    dc.DrawText(m_strText, &line, oneLine | DT_CALCRECT);
    if (Width(line) <= Width(rect) && m_strText.Find('\n') < 0 && m_strText.Find('\r') < 0) {
      dc.DrawText(m_strText, &rect, oneLine);
      return;
    }
    RECT block = rect;
    dc.DrawText(m_strText, &block, m_nFormat | DT_CALCRECT);
    if (Height(block) < Height(rect)) rect.top += (Height(rect) - Height(block)) / 2;
  }
  dc.DrawText(m_strText, &rect, m_nFormat);
}

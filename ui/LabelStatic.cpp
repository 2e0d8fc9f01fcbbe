#include "ui/LabelStatic.h"

#include <cstring>

#include "platform/CDC.h"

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

void CLabelStatic::OnPaint() {
  CPaintDC dc(this);
  RECT rect;
  GetWindowRect(&rect);
  ScreenToClient(&rect);
  UniqueFont font(::CreateFontIndirectA(&m_logFont));
  CSelectGuard select(dc, font.Get());
  GetWindowText(m_strText);
  dc.DrawText(m_strText, &rect, DT_SINGLELINE | DT_VCENTER);
}

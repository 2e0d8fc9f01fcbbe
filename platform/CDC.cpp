/*
 * Draws ANSI text by way of UTF-16, and ties BeginPaint and EndPaint to an object's lifetime.
 */
#include "platform/CDC.h"

#include <vector>

int CDC::DrawText(const CString& text, RECT* rect, UINT format) {
  int length = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0);
  // The spare element keeps the buffer non-empty when length is 0.
  std::vector<WCHAR> wide(static_cast<size_t>(length) + 1);
  ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), wide.data(), length);
  return ::DrawTextW(m_hDC, wide.data(), length, rect, format);
}

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }

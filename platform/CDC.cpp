#include "platform/CDC.h"

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }

CMemoryDC::CMemoryDC(const CDC& compatible) { m_hDC = ::CreateCompatibleDC(compatible.GetSafeHdc()); }

CMemoryDC::~CMemoryDC() {
  if (m_hDC) ::DeleteDC(m_hDC);
}

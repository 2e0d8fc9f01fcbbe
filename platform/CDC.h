// Device contexts, in the framework's CDC interface as the painted
// controls use them: a plain wrapper (CDC), the paint DC of a WM_PAINT
// (CPaintDC) and a memory DC that deletes itself (CMemoryDC).
#pragma once

#include "platform/CWnd.h"
#include "platform/UniqueHandle.h"

class CDC {
 public:
  CDC() = default;
  explicit CDC(HDC hDC) : m_hDC(hDC) {}
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }

  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  BOOL BitBlt(int x, int y, int width, int height, const CDC& source, int sourceX, int sourceY, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source.m_hDC, sourceX, sourceY, rop);
  }
  int FillRect(const RECT* rect, HBRUSH brush) { return ::FillRect(m_hDC, rect, brush); }
  // Draws text, which is in the system's ANSI code page like every text of
  // the program, whatever character set the selected font has. DrawTextA
  // would read the bytes in the code page of the font's character set, which
  // garbles double-byte text of another code page (Shift-JIS in a GB2312 or
  // an ANSI font).
  int DrawText(const CString& text, RECT* rect, UINT format);

 protected:
  HDC m_hDC = nullptr;
};

// BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps{};

 private:
  HWND m_hWnd;
};

// A memory DC compatible with another DC, deleted with the object.
class CMemoryDC : public CDC {
 public:
  explicit CMemoryDC(const CDC& compatible) : m_memory(::CreateCompatibleDC(compatible.GetSafeHdc())) {
    m_hDC = m_memory.Get();
  }

 private:
  UniqueMemoryDc m_memory;
};

// Selects a GDI object into a DC for a scope and selects the previous one
// back at its end.
class CSelectGuard {
 public:
  CSelectGuard(CDC& dc, HGDIOBJ object) : m_dc(dc), m_previous(object ? dc.SelectObject(object) : nullptr) {}
  ~CSelectGuard() {
    if (m_previous) m_dc.SelectObject(m_previous);
  }
  CSelectGuard(const CSelectGuard&) = delete;
  CSelectGuard& operator=(const CSelectGuard&) = delete;

 private:
  CDC& m_dc;
  HGDIOBJ m_previous;
};

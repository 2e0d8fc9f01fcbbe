// A GDI bitmap owned by the object, in the framework's CBitmap interface.
#pragma once

#include "platform/UniqueHandle.h"

class CBitmap {
 public:
  CBitmap() = default;
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  HBITMAP GetSafeHandle() const { return m_hBitmap.Get(); }
  // Takes ownership of bitmap, deleting the one held before.
  void Attach(HBITMAP bitmap) { m_hBitmap.Reset(bitmap); }
  void DeleteObject() { m_hBitmap.Close(); }
  BOOL GetBitmap(BITMAP* info) const {
    return m_hBitmap && ::GetObjectA(m_hBitmap.Get(), sizeof(BITMAP), info) != 0;
  }

 private:
  UniqueBitmap m_hBitmap;
};

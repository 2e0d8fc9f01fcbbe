// A picture for a painted control: a bitmap loaded from a .bmp file or from
// the program's resources, drawn opaquely or with one key colour left out.
#pragma once

#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/CObject.h"

class CBitmapPicture : public CObject {
 public:
  CBitmapPicture() = default;
  ~CBitmapPicture() override = default;

  // FALSE when the file cannot be loaded; the picture then keeps what it held.
  BOOL LoadFromFile(LPCSTR path);
  // Empties the picture, then loads bitmap resource id; records id even when
  // there is no such resource. FALSE when there is none.
  BOOL LoadFromResource(UINT id);
  // Takes over a bitmap that belongs to no one else.
  void Adopt(HBITMAP bitmap);

  BOOL IsEmpty() const { return m_bitmap.GetSafeHandle() == nullptr; }

  // Opaque, at the size of the window the DC belongs to. Above 96 DPI the
  // picture is first scaled to the screen's DPI with a smoothing filter,
  // as a picture made for 100% would be too small there.
  void Draw(CDC* dc);
  // Opaque, scaled from 96 DPI to dpi, its top-left part of width x height.
  void DrawScaled(CDC* dc, int width, int height, UINT dpi);
  // Opaque, unscaled: the bitmap's top-left part of the given size, as far as
  // the bitmap reaches. Beyond the bitmap nothing is drawn, so what lies
  // below the control shows there.
  void Draw(CDC* dc, int x, int y, int width, int height);
  // Transparent at the bitmap's own size: pixels of the key colour are left out.
  void DrawTransparent(CDC* dc, int x, int y, COLORREF key);
  void DrawTransparent(CDC* dc, int x, int y, int width, int height, COLORREF key);

  CBitmap m_bitmap;
  UINT m_nResourceID = 0;
};

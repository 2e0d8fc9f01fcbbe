#include "ui/BitmapPicture.h"

#include <algorithm>

#include "platform/CWinApp.h"
#include "platform/Dpi.h"

BOOL CBitmapPicture::LoadFromFile(LPCSTR path) {
  HANDLE image = ::LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  if (!image) return FALSE;
  m_bitmap.Attach(static_cast<HBITMAP>(image));
  m_nResourceID = 0;
  return TRUE;
}

BOOL CBitmapPicture::LoadFromResource(UINT id) {
  m_bitmap.DeleteObject();
  HBITMAP bitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(LOWORD(id)));
  if (bitmap) m_bitmap.Attach(bitmap);
  m_nResourceID = id;
  return bitmap != nullptr;
}

void CBitmapPicture::Adopt(HBITMAP bitmap) { m_bitmap.Attach(bitmap); }

void CBitmapPicture::Draw(CDC* dc) {
  RECT rect{};
  HWND window = ::WindowFromDC(dc->GetSafeHdc());
  ::GetWindowRect(window, &rect);
  UINT dpi = WindowDpi(window);
  if (dpi == 96) {
    Draw(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
  } else {
    DrawScaled(dc, rect.right - rect.left, rect.bottom - rect.top, dpi);
  }
}

void CBitmapPicture::DrawScaled(CDC* dc, int width, int height, UINT dpi) {
  BITMAP info;
  if (!m_bitmap.GetBitmap(&info)) return;
  // The picture at the screen's scale, each pixel from the pixels it
  // covers (HALFTONE) rather than repeated or dropped; then as far as the
  // window reaches.
  const int scaledWidth = ScaleForDpi(info.bmWidth, dpi);
  const int scaledHeight = ScaleForDpi(info.bmHeight, dpi);
  width = std::min(width, scaledWidth);
  height = std::min(height, scaledHeight);
  CMemoryDC memory(*dc);
  CSelectGuard select(memory, m_bitmap.GetSafeHandle());
  HDC target = dc->GetSafeHdc();
  int oldMode = ::SetStretchBltMode(target, HALFTONE);
  POINT oldOrigin;
  ::SetBrushOrgEx(target, 0, 0, &oldOrigin);
  // The source rectangle that maps onto width x height.
  ::StretchBlt(target, 0, 0, width, height, memory.GetSafeHdc(), 0, 0, ::MulDiv(width, 96, static_cast<int>(dpi)),
               ::MulDiv(height, 96, static_cast<int>(dpi)), SRCCOPY);
  ::SetBrushOrgEx(target, oldOrigin.x, oldOrigin.y, nullptr);
  ::SetStretchBltMode(target, oldMode);
}

void CBitmapPicture::Draw(CDC* dc, int x, int y, int width, int height) {
  BITMAP info;
  if (!m_bitmap.GetBitmap(&info)) return;
  // Source pixels outside a bitmap are undefined (black on most systems);
  // copy only what the bitmap holds.
  width = std::min(width, static_cast<int>(info.bmWidth));
  height = std::min(height, static_cast<int>(info.bmHeight));
  CMemoryDC memory(*dc);
  CSelectGuard select(memory, m_bitmap.GetSafeHandle());
  dc->BitBlt(x, y, width, height, memory, 0, 0, SRCCOPY);
}

void CBitmapPicture::DrawTransparent(CDC* dc, int x, int y, COLORREF key) {
  BITMAP info;
  if (!m_bitmap.GetBitmap(&info)) return;
  DrawTransparent(dc, x, y, info.bmWidth, info.bmHeight, key);
}

void CBitmapPicture::DrawTransparent(CDC* dc, int x, int y, int width, int height, COLORREF key) {
  if (IsEmpty()) return;
  COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
  COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  {
    CMemoryDC image(*dc);
    CMemoryDC mask(*dc);
    UniqueBitmap maskBitmap(::CreateBitmap(width, height, 1, 1, nullptr));
    CSelectGuard selectImage(image, m_bitmap.GetSafeHandle());
    CSelectGuard selectMask(mask, maskBitmap.Get());
    // Colour to monochrome: pixels of the image DC's background colour
    // become 1, all others 0. So the mask is 1 exactly where the key is.
    image.SetBkColor(key);
    mask.BitBlt(0, 0, width, height, image, 0, 0, SRCCOPY);
    // target XOR image, AND mask (white where the key was, black elsewhere),
    // XOR image: the target stays where the key was, the image elsewhere.
    dc->BitBlt(x, y, width, height, image, 0, 0, SRCINVERT);
    dc->BitBlt(x, y, width, height, mask, 0, 0, SRCAND);
    dc->BitBlt(x, y, width, height, image, 0, 0, SRCINVERT);
  }
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
}

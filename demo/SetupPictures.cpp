/*
 * Paints two fixed-size pictures in memory and writes each out as an uncompressed 24-bit BMP. Both
 * writers take the same path: build a Canvas, give up if it is not valid, lay down the gradient
 * first because it covers the whole picture, put circles and text on top, then save. Drawing and
 * saving share one block of pixel memory, which lives as long as the Canvas.
 */
#include "demo/SetupPictures.h"

#include <windows.h>

namespace sample {

namespace {

const int kTopBarWidth = 500;
const int kTopBarHeight = 57;
const int kLeftBarWidth = 164;
const int kLeftBarHeight = 325;

// A 24-bit picture drawn with GDI into memory, then written as a .bmp file.
class Canvas {
 public:
  // If CreateDIBSection fails, m_bitmap and m_old stay null, so callers test IsValid() before
  // drawing and the destructor skips what was never made.
  Canvas(int width, int height) : m_width(width), m_height(height) {
    m_screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(m_screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as the file stores it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    if (m_bitmap) m_old = SelectObject(m_dc, m_bitmap);
  }
  // The bitmap is selected out first, because GDI does not delete one that is still selected into
  // a device context. Deleting it also frees the pixels behind m_bits.
  ~Canvas() {
    if (m_old) SelectObject(m_dc, m_old);
    if (m_bitmap) DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    ReleaseDC(nullptr, m_screen);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool IsValid() const { return m_bitmap != nullptr && m_bits != nullptr; }
  HDC Dc() const { return m_dc; }

  // Fills the picture with a blend from one colour to another, top to bottom
  // (vertical) or left to right.
  void Gradient(COLORREF from, COLORREF to, bool vertical) {
    int steps = vertical ? m_height : m_width;
    for (int i = 0; i < steps; ++i) {
      // Dividing by steps - 1 lets the last line reach the end colour exactly; a single line
      // divides by 1 instead of 0. With 500 columns and red going from 22 to 96, column 250 gets
      // 22 + 74 * 250 / 499 = 59.
      auto mix = [&](int a, int b) { return a + (b - a) * i / (steps > 1 ? steps - 1 : 1); };
      HBRUSH brush = CreateSolidBrush(RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                                          mix(GetBValue(from), GetBValue(to))));
      RECT line = vertical ? RECT{0, i, m_width, i + 1} : RECT{i, 0, i + 1, m_height};
      FillRect(m_dc, &line, brush);
      DeleteObject(brush);
    }
  }

  void Text(const char* text, int x, int y, int height, int weight, COLORREF colour) {
    // A negative height asks for character height, without the internal leading that a positive
    // cell height includes.
    HFONT font = CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Tahoma");
    HGDIOBJ old = SelectObject(m_dc, font);
    SetBkMode(m_dc, TRANSPARENT);
    SetTextColor(m_dc, colour);
    TextOutA(m_dc, x, y, text, lstrlenA(text));
    SelectObject(m_dc, old);
    DeleteObject(font);
  }

  void Circle(int x, int y, int radius, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(m_dc, brush);
    HGDIOBJ oldPen = SelectObject(m_dc, GetStockObject(NULL_PEN));
    Ellipse(m_dc, x - radius, y - radius, x + radius, y + radius);
    SelectObject(m_dc, oldPen);
    SelectObject(m_dc, oldBrush);
    DeleteObject(brush);
  }

  bool Save(const std::string& path) const {
    // GDI may batch drawing calls, so they are flushed before the pixel memory is read directly.
    GdiFlush();
    // BMP rows are padded to a multiple of four bytes: 165 pixels would need 495 bytes, rounded up
    // to 496. The DIB section pads its rows alike, so m_bits can be written in one piece.
    DWORD stride = static_cast<DWORD>((m_width * 3 + 3) & ~3);
    DWORD imageSize = stride * static_cast<DWORD>(m_height);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + imageSize;
    info.biSize = sizeof info;
    info.biWidth = m_width;
    info.biHeight = m_height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = imageSize;
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) && written == sizeof file &&
              WriteFile(out, &info, sizeof info, &written, nullptr) && written == sizeof info &&
              WriteFile(out, m_bits, imageSize, &written, nullptr) && written == imageSize;
    // CloseHandle stands first so that the file is closed even after a failed write.
    return CloseHandle(out) && ok;
  }

 private:
  int m_width;
  int m_height;
  HDC m_screen = nullptr;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  void* m_bits = nullptr;
};

}  // namespace

bool WriteTopBar(const std::string& path, const char* appName) {
  Canvas canvas(kTopBarWidth, kTopBarHeight);
  if (!canvas.IsValid()) return false;
  canvas.Gradient(RGB(22, 64, 128), RGB(96, 160, 220), false);
  canvas.Circle(kTopBarWidth - 40, 28, 20, RGB(255, 214, 90));
  canvas.Circle(kTopBarWidth - 40, 28, 12, RGB(255, 244, 200));
  canvas.Text(appName, 16, 8, 22, FW_BOLD, RGB(255, 255, 255));
  canvas.Text("Removing the application from this computer", 18, 34, 13, FW_NORMAL, RGB(220, 232, 250));
  return canvas.Save(path);
}

bool WriteLeftBar(const std::string& path, const char* appName) {
  Canvas canvas(kLeftBarWidth, kLeftBarHeight);
  if (!canvas.IsValid()) return false;
  canvas.Gradient(RGB(22, 64, 128), RGB(120, 180, 230), true);
  // The discs climb to the right and grow: the first is centred at (30, 220) with radius 9, the
  // last at (134, 164) with radius 17.
  for (int i = 0; i < 5; ++i) canvas.Circle(30 + i * 26, 220 - i * 14, 9 + i * 2, RGB(255, 214 - i * 10, 90 + i * 20));
  canvas.Text(appName, 12, 20, 17, FW_BOLD, RGB(255, 255, 255));
  canvas.Text("Uninstall", 13, 44, 14, FW_NORMAL, RGB(220, 232, 250));
  return canvas.Save(path);
}

}  // namespace sample

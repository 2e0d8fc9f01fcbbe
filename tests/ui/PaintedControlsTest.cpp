// The bitmap picture and the label, drawn into memory device contexts.
#include <gtest/gtest.h>

#include "platform/Dpi.h"

#include "res/resource.h"
#include "ui/BitmapPicture.h"
#include "ui/LabelStatic.h"
#include "TestSupport.h"

namespace {

using namespace testing_support;

const COLORREF kBlue = RGB(0, 0, 255);

// A 24-bit target of the given size, filled with blue.
class Canvas {
 public:
  Canvas(int width, int height) : m_screen(GetDC(nullptr)), m_dc(CreateCompatibleDC(m_screen)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits;
    m_bitmap = CreateDIBSection(m_screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    RECT all{0, 0, width, height};
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(m_dc, &all, blue);
    DeleteObject(blue);
  }
  ~Canvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    ReleaseDC(nullptr, m_screen);
  }
  HDC Dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

 private:
  HDC m_screen;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

class BitmapPictureTest : public ::testing::Test {
 protected:
  std::string Picture(const char* name, int width, int height, COLORREF colour) {
    std::string path = m_dir / name;
    WriteBmpFile(path, width, height, [&](int x, int y) { return x == 0 && y == 0 ? RGB(1, 2, 3) : colour; });
    return path;
  }
  ScratchDir m_dir{"pic"};
};

TEST_F(BitmapPictureTest, OpaqueDrawCopiesTheTopLeftPartUnscaled) {
  CBitmapPicture picture;
  ASSERT_TRUE(picture.LoadFromFile(Picture("big.bmp", 60, 60, RGB(0, 255, 0)).c_str()));
  Canvas canvas(80, 80);
  CDC dc(canvas.Dc());
  picture.Draw(&dc, 0, 0, 40, 40);
  EXPECT_EQ(RGB(1, 2, 3), canvas.At(0, 0));
  EXPECT_EQ(RGB(0, 255, 0), canvas.At(39, 39));
  EXPECT_EQ(kBlue, canvas.At(40, 40));
  EXPECT_EQ(kBlue, canvas.At(45, 10));
}

TEST_F(BitmapPictureTest, OpaqueDrawLeavesWhatLiesBeyondASmallerBitmap) {
  CBitmapPicture picture;
  ASSERT_TRUE(picture.LoadFromFile(Picture("small.bmp", 20, 10, RGB(0, 255, 0)).c_str()));
  Canvas canvas(50, 50);
  CDC dc(canvas.Dc());
  picture.Draw(&dc, 0, 0, 50, 50);
  EXPECT_EQ(RGB(0, 255, 0), canvas.At(19, 9));
  EXPECT_EQ(kBlue, canvas.At(20, 5));
  EXPECT_EQ(kBlue, canvas.At(5, 10));
}

TEST_F(BitmapPictureTest, TransparentDrawLeavesOutTheKeyColourOnly) {
  std::string path = m_dir / "keyed.bmp";
  WriteBmpFile(path, 10, 10, [](int x, int y) {
    if (x == 5 && y == 5) return RGB(192, 192, 193);
    if (x == 0 || y == 0 || x == 9 || y == 9) return RGB(192, 192, 192);
    return RGB(255, 0, 0);
  });
  CBitmapPicture picture;
  ASSERT_TRUE(picture.LoadFromFile(path.c_str()));
  Canvas canvas(20, 20);
  CDC dc(canvas.Dc());
  picture.DrawTransparent(&dc, 2, 2, RGB(192, 192, 192));
  EXPECT_EQ(kBlue, canvas.At(2, 2));      // key colour: what was below
  EXPECT_EQ(kBlue, canvas.At(11, 11));
  EXPECT_EQ(RGB(255, 0, 0), canvas.At(4, 4));
  EXPECT_EQ(RGB(192, 192, 193), canvas.At(7, 7));
  EXPECT_EQ(kBlue, canvas.At(15, 15));    // beyond the bitmap's own size
}

TEST_F(BitmapPictureTest, LoadingRules) {
  CBitmapPicture picture;
  EXPECT_TRUE(picture.IsEmpty());
  // A missing resource leaves the picture empty and records the number.
  EXPECT_FALSE(picture.LoadFromResource(IDB_LEFT_BAR));
  EXPECT_TRUE(picture.IsEmpty());
  EXPECT_EQ(static_cast<UINT>(IDB_LEFT_BAR), picture.m_nResourceID);

  ASSERT_TRUE(picture.LoadFromFile(Picture("first.bmp", 8, 8, RGB(0, 255, 0)).c_str()));
  EXPECT_EQ(0u, picture.m_nResourceID);
  HBITMAP first = picture.m_bitmap.GetSafeHandle();

  // A file that is not a bitmap, an empty path and a missing file keep what
  // the picture holds.
  WriteFileBytes(m_dir / "not.bmp", "not a bitmap");
  EXPECT_FALSE(picture.LoadFromFile((m_dir / "not.bmp").c_str()));
  EXPECT_FALSE(picture.LoadFromFile(""));
  EXPECT_FALSE(picture.LoadFromFile((m_dir / "missing.bmp").c_str()));
  EXPECT_EQ(first, picture.m_bitmap.GetSafeHandle());

  // A second file replaces the first, whose bitmap is deleted.
  ASSERT_TRUE(picture.LoadFromFile(Picture("second.bmp", 8, 8, RGB(0, 0, 0)).c_str()));
  EXPECT_NE(first, picture.m_bitmap.GetSafeHandle());
  BITMAP info;
  EXPECT_EQ(0, GetObjectA(first, sizeof info, &info));
}

// What a label shows on the screen, given font (its own default when NULL)
// and format (its own default when 0).
std::vector<COLORREF> LabelPixels(const LOGFONT* font, const char* text = "Label Ag 12", UINT format = 0,
                                  int width = 120, int height = 30) {
  HWND window = CreateWindowExA(0, "STATIC", text, WS_POPUP | WS_VISIBLE, 10, 60, width, height, nullptr, nullptr,
                                nullptr, nullptr);
  CLabelStatic label;
  label.SubclassWindow(window);
  if (font) label.SetLogFont(*font);
  if (format) label.SetFormat(format);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  GdiFlush();
  std::vector<COLORREF> pixels = WindowPixels(window);
  DestroyWindow(window);
  return pixels;
}

// A label that is never given a font draws its text as one given the
// 12-unit Song font of the Simplified Chinese character set, and not as one
// given another font.
TEST(LabelStaticTest, WithoutAFontOfItsOwnDrawsInTheDefaultOne) {
  LOGFONT song{12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
               DRAFT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, "\xCB\xCE\xCC\xE5"};
  LOGFONT bold = song;
  bold.lfWeight = FW_BOLD;
  LOGFONT taller = song;
  taller.lfHeight = 20;
  const struct {
    const char* label;
    const LOGFONT* font;
    bool drawnAlike;
  } cases[] = {{"the default font", &song, true}, {"bold", &bold, false}, {"taller", &taller, false}};
  const std::vector<COLORREF> untouched = LabelPixels(nullptr);
  ASSERT_FALSE(untouched.empty());
  for (const auto& c : cases) {
    EXPECT_EQ(c.drawnAlike, LabelPixels(c.font) == untouched) << c.label;
  }
}

// A label in a window of its own: painted many times it leaves no GDI
// object behind, and it draws its current text.
TEST(LabelStaticTest, PaintsTheCurrentTextWithoutLeakingFonts) {
  HWND window = CreateWindowExA(0, "STATIC", "A&B", WS_POPUP | WS_VISIBLE, 10, 10, 200, 30, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  CLabelStatic label;
  ASSERT_TRUE(label.SubclassWindow(window));
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(CString("A&B"), label.m_strText);
  DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 200; ++i) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(before, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  label.SetWindowText("changed");
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW);
  EXPECT_EQ(CString("changed"), label.m_strText);
  DestroyWindow(window);
  EXPECT_EQ(nullptr, label.m_hWnd);
}

// A static control that paints s_characters as Unicode text, in the
// label's default font and layout.
const wchar_t* s_characters = L"";
WNDPROC s_staticProc = nullptr;

LRESULT CALLBACK PaintAsUnicode(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return CallWindowProcA(s_staticProc, window, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  CLabelStatic defaults;
  // The label's heights are at 96 DPI; it draws them at the screen's.
  LOGFONT scaled = defaults.m_logFont;
  scaled.lfHeight = ScaleForDpi(scaled.lfHeight, WindowDpi(window));
  HFONT font = CreateFontIndirectA(&scaled);
  HGDIOBJ previous = SelectObject(dc, font);
  RECT rect;
  GetClientRect(window, &rect);
  DrawTextW(dc, s_characters, -1, &rect, defaults.m_nFormat);
  SelectObject(dc, previous);
  DeleteObject(font);
  EndPaint(window, &ps);
  return 0;
}

// The text is in the ANSI code page, whatever character set the label's
// font has: drawn as Unicode text of the same characters would be. (Drawn
// as ANSI bytes, a text is read in the code page of the font's character
// set: GB2312 where SimSun is found, ANSI where it is not.) Runs in code
// page 1252, and in 932 as ui_tests_cp932.
TEST(LabelStaticTest, ReadsItsTextInTheAnsiCodePage) {
  struct {
    UINT codePage;
    const char* text;
    const wchar_t* characters;
  } const cases[] = {
      {1252, "Caf\xE9 \xC0 la carte", L"Caf\u00E9 \u00C0 la carte"},
      {932, "\x83\x41\x83\x76\x83\x8A \x95\x5C", L"\u30A2\u30D7\u30EA \u8868"},  // アプリ 表
  };
  int tried = 0;
  for (const auto& c : cases) {
    if (c.codePage != GetACP()) continue;
    ++tried;
    s_characters = c.characters;
    HWND reference = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 60, 120, 30, nullptr, nullptr,
                                     nullptr, nullptr);
    s_staticProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(reference, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintAsUnicode)));
    RedrawWindow(reference, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    GdiFlush();
    std::vector<COLORREF> expected = WindowPixels(reference);
    DestroyWindow(reference);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(LabelPixels(nullptr, c.text) == expected) << c.codePage;
  }
  if (!tried) GTEST_SKIP() << "code page " << GetACP();
}

// A label that breaks lines draws a text that fits on one line exactly as
// a one-line label does, and a longer one over several lines, where the
// one-line label cuts it.
TEST(LabelStaticTest, BreaksLinesOnlyForATextLongerThanTheLabel) {
  const UINT wrapping = DT_WORDBREAK | DT_NOPREFIX;
  EXPECT_TRUE(LabelPixels(nullptr, "Fits on one line", wrapping, 200, 60) ==
              LabelPixels(nullptr, "Fits on one line", 0, 200, 60));

  // Rows, from the top, that the text covers: the label draws each
  // character on a white box.
  auto textRows = [](const std::vector<COLORREF>& pixels, int width) {
    std::vector<int> rows;
    for (size_t i = 0; i < pixels.size(); ++i) {
      int row = static_cast<int>(i) / width;
      if (pixels[i] == RGB(255, 255, 255) && (rows.empty() || rows.back() != row)) rows.push_back(row);
    }
    return rows;
  };
  const char* longText = "Several words that cannot all stand on one line of this label";
  std::vector<int> oneLine = textRows(LabelPixels(nullptr, longText, 0, 200, 60), 200);
  std::vector<int> broken = textRows(LabelPixels(nullptr, longText, wrapping, 200, 60), 200);
  ASSERT_FALSE(oneLine.empty());
  ASSERT_FALSE(broken.empty());
  int lineHeight = oneLine.back() - oneLine.front() + 1;
  EXPECT_GT(broken.back() - broken.front() + 1, lineHeight * 3 / 2);
  // The block is centred as the one line is.
  EXPECT_LE(broken.front(), oneLine.front());
  EXPECT_GE(broken.back(), oneLine.back());
}

}  // namespace

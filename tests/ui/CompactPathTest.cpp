// A path shortened in the middle, measured one unit per byte so that the
// cases read as counts of characters.
#include "ui/CompactPath.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int Bytes(const CString& text) { return text.GetLength(); }

struct Case {
  const char* label;
  const char* path;
  int width;
  const char* shown;
};

const Case kCases[] = {
    {"fits whole", "C:\\App\\Notes.ini", 16, "C:\\App\\Notes.ini"},
    {"cut in the middle, name whole", "C:\\Program Files\\Sample\\Notes.ini", 20, "C:\\Prog...\\Notes.ini"},
    {"only the name after the ellipsis", "C:\\Program Files\\Sample\\Notes.ini", 13, "...\\Notes.ini"},
    {"the name's end where it alone is too wide", "C:\\App\\AVeryLongFileName.txt", 10, "...ame.txt"},
    {"no backslash at all", "HKEY_CURRENT_USER_Software", 10, "...oftware"},
    {"nothing fits", "C:\\App\\Notes.ini", 2, "..."},
};

TEST(CompactPathTest, ShortensInTheMiddle) {
  for (const Case& c : kCases) {
    CString shown = CompactPath(c.path, c.width, Bytes);
    EXPECT_STREQ(c.shown, shown) << c.label;
    EXPECT_LE(shown.GetLength(), std::max(c.width, 3)) << c.label;
  }
}

// In a double-byte code page no cut falls between a lead byte and its trail
// byte: 0x95 0x5C is one character whose second byte looks like "\".
TEST(CompactPathTest, CutsOnCharacterBoundaries) {
  const char path[] = "C:\\\x95\x5C\x95\x5C\x95\x5C\\a.txt";
  CString shown = CompactPath(path, 14, Bytes, 932);
  EXPECT_STREQ("C:\\\x95\x5C...\\a.txt", shown);
  CString tail = CompactPath("\x95\x5C\x95\x5C\x95\x5C", 5, Bytes, 932);
  EXPECT_STREQ("...\x95\x5C", tail);
}

}  // namespace

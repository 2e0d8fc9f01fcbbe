/*
 * Checks how the byte-level searches and the string class treat positions, lengths and white
 * space. The mbcs cases that hold double-byte text name their code page, so their results do not
 * hang on the machine's ANSI code page, while the string cases use ASCII text alone. Positions are
 * byte offsets from 0, and a search that finds nothing gives -1.
 */
#include "platform/CString.h"

#include <gtest/gtest.h>

#include "platform/Mbcs.h"

namespace {

// Code page 936 (GBK): 0xB5 0x5C is one character whose trail byte is the
// backslash byte; 0xD0 0x3D, 0xD0 0x2C and 0xD0 0x5F carry "=", "," and "_".
const UINT kGbk = 936;

TEST(MbcsTest, ReverseFindDoesNotSplitADoubleByteCharacter) {
  const char text[] = "C:\\App\\\xB5\x5C";
  // The last real backslash is the one before the double-byte character.
  EXPECT_EQ(6, mbcs::ReverseFind(text, sizeof text - 1, '\\', kGbk));
  // Read as single bytes, the trail byte would count.
  EXPECT_EQ(8, mbcs::ReverseFind(text, sizeof text - 1, '\\', 1252));
}

TEST(MbcsTest, FindStepsOverTrailBytes) {
  // The literals are split after an escape because a hex escape runs on through hex digits: \x5F
  // followed directly by 1 would be read as one larger number. In the third row bytes 4 and 5 form
  // one character, so the first real underscore is at 7.
  struct Case {
    const char* text;
    char ch;
    int expected;
  } cases[] = {
      {"\xD0\x3D" "a=b", '=', 3},
      {"\xD0\x2C" "x,y", ',', 3},
      {"Item\xD0\x5F" "1_Data", '_', 7},
      {"\xD0\x3D", '=', -1},
      {"abc", '=', -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, mbcs::Find(c.text, strlen(c.text), c.ch, 0, kGbk)) << c.text;
  }
  // The bytes are D0 3D D0 3D 2C 3D. Both pairs are whole characters, so the first 4 bytes hold no
  // real "=", and all 6 hold one at 5.
  const char text[] = "\xD0=\xD0=,=";
  EXPECT_EQ(-1, mbcs::Find(text, 4, "=", 1, 0, kGbk));
  EXPECT_EQ(5, mbcs::Find(text, 6, "=", 1, 0, kGbk));
}

TEST(MbcsTest, LeadByteAtTheEndIsASingleByte) {
  const char text[] = "ab\xB5";
  EXPECT_EQ(1u, mbcs::CharLength(text, 3, 2, kGbk));
}

TEST(MbcsTest, CompareNoCase) {
  EXPECT_EQ(0, mbcs::CompareNoCase("UnInstall.exe", "UNINSTALL.EXE"));
  EXPECT_EQ(0, mbcs::CompareNoCase("strQXTemp.exe", "strqxtemp.exe"));
  EXPECT_NE(0, mbcs::CompareNoCase("UnInstall2.exe", "UnInstall.exe"));
  EXPECT_NE(0, mbcs::CompareNoCase("co-op", "coop"));
  // Double-byte characters compare exactly, even where a trail byte is a letter.
  EXPECT_NE(0, mbcs::CompareNoCase("\x81\x61", "\x81\x41", kGbk));
  EXPECT_EQ(0, mbcs::CompareNoCase("\x81\x61x", "\x81\x61X", kGbk));
}

TEST(CStringTest, TrimWithoutArgumentRemovesTheSixWhiteSpaceCharacters) {
  CString text(" \t\n\v\f\rkey = value \r\n\t");
  text.TrimLeft();
  text.TrimRight();
  EXPECT_EQ(CString("key = value"), text);
}

TEST(CStringTest, TrimWithACharacterRemovesOnlyThatOne) {
  CString text("\t  value  \t");
  text.TrimLeft(' ');
  text.TrimRight(' ');
  EXPECT_EQ(CString("\t  value  \t"), text);
  CString spaced("  value  ");
  spaced.TrimLeft(' ');
  spaced.TrimRight(' ');
  EXPECT_EQ(CString("value"), spaced);
}

TEST(CStringTest, SubstringsAndSearches) {
  CString path("C:\\App\\UnInstall.exe");
  EXPECT_EQ(6, path.ReverseFind('\\'));
  EXPECT_EQ(2, path.Find('\\'));
  EXPECT_EQ(7, path.Find("UnInstall"));
  EXPECT_EQ(-1, path.Find("x", 100));
  EXPECT_EQ(CString("C:\\App"), path.Left(6));
  EXPECT_EQ(CString("UnInstall.exe"), path.Mid(7));
  EXPECT_EQ(CString(""), path.Mid(40));
}

TEST(CStringTest, FormatAndEmbeddedPercent) {
  CString text;
  text.Format("Are you sure to uninstall %s ?", "100% App");
  EXPECT_EQ(CString("Are you sure to uninstall 100% App ?"), text);
  CString big;
  big.Format("%s", std::string(5000, 'x').c_str());
  EXPECT_EQ(5000, big.GetLength());
}

TEST(CStringTest, BufferRoundTrip) {
  CString text("C:\\Menu\\App\\Link.lnk");
  char* buffer = text.GetBuffer(text.GetLength());
  // Byte 11 is the backslash before Link.lnk. ReleaseBuffer without a length takes the text up to
  // the new terminator, here 11 bytes.
  buffer[11] = '\0';
  text.ReleaseBuffer();
  EXPECT_EQ(CString("C:\\Menu\\App"), text);
}

}  // namespace

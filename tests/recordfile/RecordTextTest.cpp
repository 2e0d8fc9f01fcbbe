// The text operations of the reader, one table each.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "RecordFileTesting.h"
#include "recordfile/Numbers.h"
#include "recordfile/RecordFormat.h"
#include "recordfile/RecordText.h"
#include "recordfile/SetupInfoParse.h"

namespace {

using recordfile_testing::Printable;

// Leading white space and one sign are allowed, and reading stops at the first byte that is no
// digit, so "3 4" gives 3. Without a digit directly there the result is 0, as for "- 1". A value
// outside int saturates: 2147483648, one above INT_MAX, gives INT_MAX and does not wrap to a
// negative number.
TEST(ParseIntTest, ReadsAsAtoiReads) {
  struct Case {
    const char* text;
    int expected;
  };
  // The literal with 0xA0 is cut in two because a hex escape takes in every hex digit that follows
  // it, and the 5 would become part of it.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-17", -17},
      {"+8", 8},
      {" \t\n\v\f\r12", 12},
      {"12abc", 12},
      {"3 4", 3},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"+-1", 0},
      {"- 1", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-99999999999999999999999999", INT_MIN},
      {"\xA0"
       "5",
       0},  // a no-break space is not white space
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ParseInt(c.text)) << Printable(c.text);
}

// The accepted range runs from -2147483648 to 4294967295. A negative number stands for the value
// with the same 32 bits: -1294967296 plus 4294967296 is 3000000000, so both texts give the same
// DWORD. A text without a number, such as "none", is no failure but reads as 0.
TEST(ParseDwordTest, TakesTheUnsignedAndTheSignedFormOfTheSameBits) {
  struct Case {
    const char* text;
    BOOL read;
    DWORD expected;
  };
  const Case cases[] = {
      {"0", TRUE, 0},
      {"42", TRUE, 42},
      {" +42 apples", TRUE, 42},
      {"none", TRUE, 0},
      {"2147483647", TRUE, 0x7FFFFFFF},
      {"2147483648", TRUE, 0x80000000},
      {"-2147483648", TRUE, 0x80000000},
      {"3000000000", TRUE, 3000000000u},
      {"-1294967296", TRUE, 3000000000u},
      {"4294967295", TRUE, 0xFFFFFFFF},
      {"-1", TRUE, 0xFFFFFFFF},
      {"-0", TRUE, 0},
      {"00000000004294967295", TRUE, 0xFFFFFFFF},
      {"4294967296", FALSE, 7},
      {"-2147483649", FALSE, 7},
      {"99999999999999999999999999", FALSE, 7},
      {"-4294967295", FALSE, 7},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so the 7 expected in the FALSE rows shows that a refused text leaves
    // the variable alone.
    DWORD value = 7;
    EXPECT_EQ(c.read, ParseDword(c.text, value)) << c.text;
    EXPECT_EQ(c.expected, value) << c.text;
  }
}

// SplitFirst changes its first argument: the part before the first separator goes to head, and the
// text keeps what follows. Without a separator the whole text becomes the head and the text ends
// empty; a call on an empty text returns FALSE. A loop over "a," therefore gets one field, not
// two, because an empty rest after the comma looks the same as no rest.
TEST(SplitFirstTest, TakesTheHeadOffTheFront) {
  // The high bytes here are single-byte characters; CodePageTest covers
  // lead bytes.
  if (recordfile_testing::IsDoubleByteCodePage()) GTEST_SKIP();
  struct Case {
    const char* text;
    const char* separator;
    BOOL result;
    const char* head;
    const char* rest;
  };
  const Case cases[] = {
      {"a,b,c", ",", TRUE, "a", "b,c"},
      {",b", ",", TRUE, "", "b"},
      {"a,", ",", TRUE, "a", ""},
      {",", ",", TRUE, "", ""},
      {"abc", ",", TRUE, "abc", ""},
      {"", ",", FALSE, "(untouched)", ""},
      {"key=value=x", "=", TRUE, "key", "value=x"},
      {"a<>b<>c", "<>", TRUE, "a", "b<>c"},
      {"a\xE9,b", ",", TRUE, "a\xE9", "b"},
  };
  for (const Case& c : cases) {
    CString text(c.text);
    CString head("(untouched)");
    EXPECT_EQ(c.result, SplitFirst(text, head, c.separator)) << c.text;
    EXPECT_EQ(CString(c.head), head) << c.text;
    EXPECT_EQ(CString(c.rest), text) << c.text;
  }
}

// Brackets between the outer two belong to the name, and so do blanks: "[ Comm ]" gives " Comm ",
// not "Comm". A single blank after the closing bracket makes the line no header, so a line has to
// be trimmed before this call. On FALSE, name keeps its old content.
TEST(IsSectionHeaderTest, FirstAndLastByte) {
  struct Case {
    const char* line;
    BOOL result;
    const char* name;
  };
  const Case cases[] = {
      {"[CopyFile]", TRUE, "CopyFile"},
      {"[]", TRUE, ""},
      {"[ Comm ]", TRUE, " Comm "},
      {"[[x]]", TRUE, "[x]"},
      {"[a]b]", TRUE, "a]b"},
      {"[", FALSE, "(untouched)"},
      {"]", FALSE, "(untouched)"},
      {"[Comm", FALSE, "(untouched)"},
      {"Comm]", FALSE, "(untouched)"},
      {"[Comm] ", FALSE, "(untouched)"},
      {"", FALSE, "(untouched)"},
  };
  for (const Case& c : cases) {
    CString name("(untouched)");
    EXPECT_EQ(c.result, IsSectionHeader(c.line, name)) << c.line;
    EXPECT_EQ(CString(c.name), name) << c.line;
  }
}

// The first '=' separates key and value, and later ones stay in the value. Spaces go from the end
// of the key and from both ends of the value, but a tab stops the stripping, so a space in front
// of a tab survives. A line without '=' is a key with an empty value and still gives TRUE.
TEST(SplitKeyValueTest, SpacesGoTabsStay) {
  // The high bytes here are single-byte characters; CodePageTest covers
  // lead bytes.
  if (recordfile_testing::IsDoubleByteCodePage()) GTEST_SKIP();
  struct Case {
    const char* line;
    BOOL result;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"Key=Value", TRUE, "Key", "Value"},
      {"Key = Value", TRUE, "Key", "Value"},
      {"Key   =   Value  ", TRUE, "Key", "Value"},
      {"Key\t=Value", TRUE, "Key\t", "Value"},
      {"Key=\tValue", TRUE, "Key", "\tValue"},
      {" Key=Value", TRUE, " Key", "Value"},  // the reader trims lines before
      {"Key=a=b", TRUE, "Key", "a=b"},
      {"Key=", TRUE, "Key", ""},
      {"Key= ", TRUE, "Key", ""},
      {"Key", TRUE, "Key", ""},
      {"Key ", TRUE, "Key", ""},
      {"=Value", TRUE, "", "Value"},
      {"=", TRUE, "", ""},
      {" = ", TRUE, "", ""},
      {"Key=a  b", TRUE, "Key", "a  b"},
      {"K\xE9y=V\xE4lue ", TRUE, "K\xE9y", "V\xE4lue"},
      {"K\xE9y \t= \xE4 ", TRUE, "K\xE9y \t", "\xE4"},
      {"", FALSE, "(key)", "(value)"},
  };
  for (const Case& c : cases) {
    CString key("(key)");
    CString value("(value)");
    EXPECT_EQ(c.result, SplitKeyValue(c.line, key, value)) << Printable(c.line);
    EXPECT_EQ(CString(c.key), key) << Printable(c.line);
    EXPECT_EQ(CString(c.value), value) << Printable(c.line);
  }
}

// The key is cut at its first underscore, and the part before it must be "Item", in exactly this
// case, with a number above zero. "Item5abc_Data" gives 5 and Data; "Item99999999999" saturates to
// INT_MAX. The suffix is written even for a refused key: "Item_1" returns FALSE with suffix 1, so
// a suffix says nothing about success.
TEST(ParseItemKeyTest, NumberAndSuffix) {
  struct Case {
    const char* key;
    BOOL result;
    int index;  // when result is TRUE
    const char* suffix;
  };
  const Case cases[] = {
      {"Item1", TRUE, 1, ""},
      {"Item12_RegType", TRUE, 12, "RegType"},
      {"Item3_Reg_Type", TRUE, 3, "Reg_Type"},
      {"Item1_", TRUE, 1, ""},
      {"Item 7", TRUE, 7, ""},
      {"Item+7", TRUE, 7, ""},
      {"Item007", TRUE, 7, ""},
      {"Item5abc_Data", TRUE, 5, "Data"},
      {"Item1\t", TRUE, 1, ""},
      {"Item2147483647", TRUE, INT_MAX, ""},
      {"Item99999999999", TRUE, INT_MAX, ""},
      {"Item0", FALSE, 0, ""},
      {"Item-1", FALSE, 0, ""},
      {"Item-99999999999", FALSE, 0, ""},
      {"Itemx", FALSE, 0, ""},
      {"Item", FALSE, 0, ""},
      {"Item_1", FALSE, 0, "1"},
      {"item1", FALSE, 0, ""},
      {"ITEM1", FALSE, 0, ""},
      {"Ite1", FALSE, 0, ""},
      {"Count", FALSE, 0, ""},
      {"", FALSE, 0, ""},
      {"_Item1", FALSE, 0, "Item1"},
  };
  for (const Case& c : cases) {
    int index = -5;
    CString suffix("(untouched)");
    EXPECT_EQ(c.result, ParseItemKey(c.key, index, suffix)) << c.key;
    // What index holds after a refused key is left open, so it is compared for accepted keys
    // alone.
    if (c.result) {
      EXPECT_EQ(c.index, index) << c.key;
    }
    EXPECT_EQ(CString(c.suffix), suffix) << c.key;
  }
}

// The format has no quoting: a [ShellObj] Path takes every comma after the
// first, and a [RegItem] line of more than four fields keeps the text after
// Root as written, for the run to settle. A closing comma (after a comma or
// white space) is dropped; a [RegItem] line's last comma after anything else
// ends the Path before an empty Name, as installers write a default value.
TEST(ReadMainLineTest, CommasInsideFields) {
  struct Case {
    const char* section;
    const char* value;
    BOOL result;
    // Counted after a closing comma is dropped: "a,b,c ," has 3 fields, while "a,b,c," has 4 with
    // an empty last one.
    int found;
    MainLineReading reading;
    // For PathAndName the third entry is the text after Root with its closing comma: "a,b,c,d,,"
    // counts as 5 fields without the last comma, yet keeps "c,d,,". Entries a row leaves out are
    // null and are not read.
    const char* fields[4];
  };
  using M = MainLineReading;
  const Case cases[] = {
      {"RegItem", "Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version", TRUE, 4, M::Fields,
       {"Value", "HKEY_LOCAL_MACHINE", "Software\\Demo", "Version"}},
      {"RegItem", "a,b,,d", TRUE, 4, M::Fields, {"a", "b", "", "d"}},
      {"RegItem", ",,,d", TRUE, 4, M::Fields, {"", "", "", "d"}},
      {"RegItem", "a, b,c ,d", TRUE, 4, M::Fields, {"a", " b", "c ", "d"}},
      {"RegItem", "a,b,c,d,", TRUE, 5, M::PathAndName, {"a", "b", "c,d,"}},
      {"RegItem", "a,b,c,,", TRUE, 4, M::Fields, {"a", "b", "c", ""}},
      {"RegItem", "a,b,c,d ,", TRUE, 4, M::Fields, {"a", "b", "c", "d "}},
      {"RegItem", "a,b,c,d,e", TRUE, 5, M::PathAndName, {"a", "b", "c,d,e"}},
      {"RegItem", "Value,HKEY_CURRENT_USER,Software\\Acme, Inc.,Color,", TRUE, 6, M::PathAndName,
       {"Value", "HKEY_CURRENT_USER", "Software\\Acme, Inc.,Color,"}},
      {"RegItem", "a,b,c,d,,", TRUE, 5, M::PathAndName, {"a", "b", "c,d,,"}},
      {"RegItem", "a,b,c,", TRUE, 4, M::Fields, {"a", "b", "c", ""}},
      {"RegItem", "Value,HKEY_CLASSES_ROOT,.acmedraw,", TRUE, 4, M::Fields,
       {"Value", "HKEY_CLASSES_ROOT", ".acmedraw", ""}},
      {"RegItem", "a,b,c ,", FALSE, 3, M::NotCompound, {}},
      {"RegItem", "a,b,", FALSE, 3, M::NotCompound, {}},
      {"RegItem", "a,b,c", FALSE, 3, M::NotCompound, {}},
      {"RegItem", "a", FALSE, 1, M::NotCompound, {}},
      {"RegItem", "", FALSE, 0, M::NotCompound, {}},
      {"ShellObj", "Shortcut,C:\\Menu\\Demo.lnk", TRUE, 2, M::Fields, {"Shortcut", "C:\\Menu\\Demo.lnk"}},
      {"ShellObj", "Group, C:\\Menu", TRUE, 2, M::Fields, {"Group", " C:\\Menu"}},
      {"ShellObj", "Group,C:\\Menu\\Acme, Inc.", TRUE, 2, M::Fields, {"Group", "C:\\Menu\\Acme, Inc."}},
      {"ShellObj", "a,b,c", TRUE, 2, M::Fields, {"a", "b,c"}},
      {"ShellObj", "a,b,", TRUE, 2, M::Fields, {"a", "b"}},
      {"ShellObj", "a,b,,", TRUE, 2, M::Fields, {"a", "b,"}},
      {"ShellObj", "a,,", TRUE, 2, M::Fields, {"a", ""}},
      {"ShellObj", ",b", TRUE, 2, M::Fields, {"", "b"}},
      {"ShellObj", "a,", FALSE, 1, M::NotCompound, {}},
      {"ShellObj", "a", FALSE, 1, M::NotCompound, {}},
      {"ShellObj", "", FALSE, 0, M::NotCompound, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.value);
    const CItemSectionFormat& format = *FindItemSection(c.section);
    CString fields[4] = {"(untouched)", "(untouched)", "(untouched)", "(untouched)"};
    int found = -1;
    MainLineReading reading = MainLineReading::NotCompound;
    EXPECT_EQ(c.result, ReadMainLine(format, c.value, fields, found, reading));
    EXPECT_EQ(c.found, found);
    EXPECT_EQ(c.reading, reading);
    // How many leading entries the call must have filled: none for a refused line, three (Type,
    // Root and the text after Root) for PathAndName, else the field count of the section. The loop
    // checks that the entries behind them still hold their old text.
    const int stored = !c.result ? 0 : c.reading == M::PathAndName ? 3 : format.mainFieldCount;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(CString(i < stored ? c.fields[i] : "(untouched)"), fields[i]) << "field " << i;
    }
  }
}

// FindChar and TrimWhiteSpace take a shortcut for 7-bit text; whatever the
// text, they must give what the code-page aware CString operations give.
TEST(RecordTextTest, ShortcutsAgreeWithTheCodePageAwareOperations) {
  // In a double-byte code page a byte that looks like a separator can be the second half of a
  // character: in code page 932, 0x83 followed by 0x5F is one character and holds no '_'. Mixing
  // high bytes with separators and white space shows whether a shortcut is taken where it does not
  // apply.
  const char alphabet[] = {' ', '\t', '\n', '\v', '\f', '\r', '=', '_', ',', 'a', 'Z', '\x81', '\x83', '\x5F',
                           '\xA0', '\xE0', '\xFC', '\x40', '\x7F'};
  std::mt19937 random(20070521);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) bytes += alphabet[random() % sizeof alphabet];
    CString text(bytes.c_str(), static_cast<int>(bytes.size()));
    for (char ch : {'=', '_', ','}) EXPECT_EQ(text.Find(ch), FindChar(text, ch)) << Printable(bytes);
    CString trimmed = text;
    TrimWhiteSpace(trimmed);
    CString expected = text;
    expected.TrimLeft();
    expected.TrimRight();
    EXPECT_EQ(expected, trimmed) << Printable(bytes);
  }
}

}  // namespace

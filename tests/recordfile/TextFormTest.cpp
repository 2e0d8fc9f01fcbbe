// Records as editors save them: as UTF-8 with a byte order mark or without
// one, or as UTF-16 with its mark. The reader reads such a text converted to
// the ANSI code page, or not at all where a character has no ANSI form or
// the text is not valid. A text without a mark is UTF-8 where all of it is
// well-formed UTF-8 and it holds a character beyond ASCII. These tests run in code page 1252 and, as recordfile_tests_cp932,
// in Shift-JIS, where other characters have a form.
#include <gtest/gtest.h>

#include <string>

#include "RecordFileTesting.h"
#include "TestSupport.h"
#include "recordfile/RecordEncoding.h"
#include "recordfile/SetupInfo.h"

namespace {

using namespace testing_support;
using recordfile_testing::DumpItems;
using recordfile_testing::Printable;

// The UTF-8 text in form, with its mark.
std::string Encoded(const std::string& utf8, RecordTextForm form) {
  if (form == RecordTextForm::Utf8) return "\xEF\xBB\xBF" + utf8;
  std::wstring wide(utf8.size(), L'\0');
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0],
                                   static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(length));
  return Utf16WithMark(wide, form == RecordTextForm::Utf16BE);
}

TEST(TextFormTest, MarkedTextsAreReadConvertedOrNotAtAll) {
  const bool shiftJis = GetACP() == 932;
  if (GetACP() != 1252 && !shiftJis) GTEST_SKIP() << "code page " << GetACP();
  using F = RecordTextForm;
  const std::string record = "[CopyFile]\r\nItem1=C:\\App\\a.txt\r\nItem1_Uninstall=1\r\nItem2=C:\\App\\b.txt\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    F form;
    DWORD error;                       // 0: read, else the error of a refused text
    DWORD errorIn932;                  // the same in Shift-JIS
    const char* items;                 // what a load gives in 1252
    const char* itemsIn932 = nullptr;  // in Shift-JIS where it differs
  };
  const std::string both =
      "CopyFile 1 {FileName=C:\\x5CApp\\x5Ca.txt|Uninstall=1}\nCopyFile 2 {FileName=C:\\x5CApp\\x5Cb.txt}";
  const Case cases[] = {
      {"UTF-8 with its mark: the first section is read", Encoded(record, F::Utf8), F::Utf8, 0, 0, both.c_str()},
      {"UTF-16 little endian", Encoded(record, F::Utf16LE), F::Utf16LE, 0, 0, both.c_str()},
      {"UTF-16 big endian", Encoded(record, F::Utf16BE), F::Utf16BE, 0, 0, both.c_str()},
      {"a mark and nothing else", "\xFF\xFE", F::Utf16LE, 0, 0, ""},
      {"e acute: an ANSI character of 1252, none of Shift-JIS",
       Encoded("[CopyFile]\r\nItem1=C:\\Caf\xC3\xA9\r\n", F::Utf8), F::Utf8, 0, ERROR_NO_UNICODE_TRANSLATION,
       "CopyFile 1 {FileName=C:\\x5CCaf\\xE9}"},
      {"a kanji: none of 1252, one of Shift-JIS", Encoded("[CopyFile]\r\nItem1=C:\\\xE4\xB8\xAD\r\n", F::Utf16LE),
       F::Utf16LE, ERROR_NO_UNICODE_TRANSLATION, 0, "", "CopyFile 1 {FileName=C:\\x5C\\x92\\x86}"},
      {"A with macron, which only a best fit would make an A",
       Encoded("[CopyFile]\r\nItem1=C:\\\xC4\x80\r\n", F::Utf16BE), F::Utf16BE, ERROR_NO_UNICODE_TRANSLATION,
       ERROR_NO_UNICODE_TRANSLATION, ""},
      {"not valid UTF-8", "\xEF\xBB\xBF[CopyFile]\r\nItem1=C:\\\xC3(\r\n", F::Utf8, ERROR_INVALID_DATA,
       ERROR_INVALID_DATA, ""},
      {"UTF-16 cut in the middle of a character", Encoded(record, F::Utf16LE) + "x", F::Utf16LE, ERROR_INVALID_DATA,
       ERROR_INVALID_DATA, ""},
      {"UTF-8 without a mark: e acute", "[CopyFile]\r\nItem1=C:\\Caf\xC3\xA9\r\n", F::Utf8NoMark, 0,
       ERROR_NO_UNICODE_TRANSLATION, "CopyFile 1 {FileName=C:\\x5CCaf\\xE9}"},
      {"UTF-8 without a mark: a kanji", "[CopyFile]\r\nItem1=C:\\\xE4\xB8\xAD\r\n", F::Utf8NoMark,
       ERROR_NO_UNICODE_TRANSLATION, 0, "", "CopyFile 1 {FileName=C:\\x5C\\x92\\x86}"},
      {"UTF-8 without a mark, the sequence at the very end", "[CopyFile]\r\nItem1=C:\\Caf\xC3\xA9", F::Utf8NoMark, 0,
       ERROR_NO_UNICODE_TRANSLATION, "CopyFile 1 {FileName=C:\\x5CCaf\\xE9}"},
      {"ASCII only: the bytes as they stand", "[CopyFile]\r\nItem1=C:\\Cafe\r\n", F::Ansi, 0, 0,
       "CopyFile 1 {FileName=C:\\x5CCafe}"},
      {"one byte that starts no UTF-8 character: ANSI", "[CopyFile]\r\nItem1=C:\\Caf\xC3\xA9\r\nItem2=C:\\\xFC\r\n",
       F::Ansi, 0, 0, "CopyFile 1 {FileName=C:\\x5CCaf\\xC3\\xA9}\nCopyFile 2 {FileName=C:\\x5C\\xFC}"},
      {"a sequence cut short: ANSI", "[CopyFile]\r\nItem1=C:\\Caf\xC3\r\n", F::Ansi, 0, 0,
       "CopyFile 1 {FileName=C:\\x5CCaf\\xC3}"},
      {"an overlong form: ANSI", "[CopyFile]\r\nItem1=C:\\\xC0\xAF\r\n", F::Ansi, 0, 0,
       "CopyFile 1 {FileName=C:\\x5C\\xC0\\xAF}"},
      {"a surrogate in UTF-8: ANSI", "[CopyFile]\r\nItem1=C:\\\xED\xA0\x80\r\n", F::Ansi, 0, 0,
       "CopyFile 1 {FileName=C:\\x5C\\xED\\xA0\\x80}"},
      {"a lone surrogate",
       Encoded("[CopyFile]\r\nItem1=C:\\", F::Utf16LE) + std::string("\x00\xD8", 2) +
           Encoded("x\r\n", F::Utf16LE).substr(2),
       F::Utf16LE, ERROR_INVALID_DATA, ERROR_INVALID_DATA, ""},
  };
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Printable(c.bytes));
    WriteFileBytes(path, c.bytes);
    CSetupInfo info;
    const DWORD error = shiftJis ? c.errorIn932 : c.error;
    SetLastError(0);
    EXPECT_EQ(error == 0, info.Load(path.c_str()) != FALSE);
    EXPECT_EQ(c.form, info.m_reading.form);
    if (error != 0) {
      EXPECT_EQ(error, GetLastError());
      EXPECT_EQ("", DumpItems(info));
    } else {
      EXPECT_EQ(shiftJis && c.itemsIn932 ? c.itemsIn932 : c.items, DumpItems(info));
    }
  }
}

// A converted text is read from memory, the way a plain one is read block
// by block: every line, across what would be block ends.
TEST(TextFormTest, ALargeUtf16RecordIsReadWhole) {
  std::string record = "[CreateDir]\r\n";
  for (int i = 1; i <= 6000; ++i) record += "Item" + std::to_string(i) + "=C:\\Folder" + std::to_string(i) + "\r\n";
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  WriteFileBytes(path, Encoded(record, RecordTextForm::Utf16LE));
  CSetupInfo info;
  ASSERT_TRUE(info.Load(path.c_str()));
  ASSERT_EQ(6000, info.m_lstCreateDir.GetCount());
  CString last;
  info.m_lstCreateDir.GetAt(5999)->GetValue("DirName", last);
  EXPECT_EQ(CString("C:\\Folder6000"), last);
}

}  // namespace

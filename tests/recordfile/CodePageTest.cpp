// The record file in the system's ANSI code page. The searches for "=", ","
// and "_" step over double-byte characters, so the same bytes may read
// differently in a double-byte code page. These tests run in the default
// code page of Wine here (1252) and, as recordfile_tests_cp932, in Shift-JIS
// (932), and check what each gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordFileTesting.h"
#include "TestSupport.h"
#include "recordfile/SetupInfo.h"
#include "recordfile/WriteCheck.h"

namespace {

using namespace testing_support;
using recordfile_testing::DumpAll;
using recordfile_testing::Printable;

// In Shift-JIS "\x83\x5F" is katakana DA, whose trail byte is "_";
// "\x83\x5C" (SO) ends in "\\", "\x83\x5B" (ZE) in "[", "\x83\x5D" (ZO) in
// "]" and "\x83\x40" (small A) in "@".
struct CodePageCase {
  const char* name;
  const char* bytes;
  const char* singleByte;  // DumpAll in code page 1252
  const char* shiftJis;    // DumpAll in code page 932
};

const char kNoComm[] = "\n--\nUnInstallFolder=|AppName=|GUID=|DescPath=|Compent=|FileGroup=|SetupType=0";

void ExpectDump(const char* expected, const CSetupInfo& info, const CodePageCase& c) {
  EXPECT_EQ(std::string(expected), DumpAll(info)) << c.name << ": " << Printable(c.bytes);
}

TEST(CodePageTest, SeparatorsAfterDoubleByteCharacters) {
  UINT codePage = GetACP();
  char locale[64] = "";
  GetEnvironmentVariableA("LC_ALL", locale, sizeof locale);
  if (std::string(locale) == "ja_JP.UTF-8") {
    ASSERT_EQ(932u, codePage) << "Wine did not take the locale's code page";
  }
  if (codePage != 1252 && codePage != 932) GTEST_SKIP() << "code page " << codePage;

  const std::string none = kNoComm;
  const CodePageCase cases[] = {
      {"trail byte _ in an item key", "[CopyFile]\r\nItem1=a\r\nItem1\x83_RegType=5\r\n",
       "CopyFile 1 {FileName=a|RegType=5}", "CopyFile 1 {FileName=5}"},
      {"trail byte _ in the key of a new item", "[CreateDir]\r\nItem1\x83_X=d\r\n", "CreateDir 1 {}",
       "CreateDir 1 {DirName=d}"},
      {"trail byte _ after Item", "[CopyFile]\r\nItem\x83_1=a\r\n", "", ""},
      {"real _ after a double-byte character", "[CopyFile]\r\nItem1=a\r\nItem1\x83\x40_RegType=7\r\n",
       "CopyFile 1 {FileName=a|RegType=7}", "CopyFile 1 {FileName=a|RegType=7}"},
      {"trail bytes in values", "[ShellObj]\r\nItem1=Group,C:\\\x83\x5C\x83_\x83[\x83]\r\n",
       "ShellObj 1 {Path=C:\\x5C\\x83\\x5C\\x83_\\x83[\\x83]|Type=Group}",
       "ShellObj 1 {Path=C:\\x5C\\x83\\x5C\\x83_\\x83[\\x83]|Type=Group}"},
      {"trail byte ] ends a header", "[CopyFile]\r\nItem1=a\r\n[\x83]\r\nItem2=b\r\n", "CopyFile 1 {FileName=a}",
       "CopyFile 1 {FileName=a}"},
      {"double-byte characters in compound fields", "[RegItem]\r\nItem1=Value,\x83\x40,P\x83\x5C,N\x83_ \r\n",
       "RegItem 1 {Name=N\\x83_|Path=P\\x83\\x5C|Root=\\x83@|Type=Value}",
       "RegItem 1 {Name=N\\x83_|Path=P\\x83\\x5C|Root=\\x83@|Type=Value}"},
  };
  for (const CodePageCase& c : cases) {
    ScratchDir dir;
    std::string path = dir / "Setup.qxf";
    WriteFileBytes(path, c.bytes);
    CSetupInfo info;
    ASSERT_TRUE(info.Load(path.c_str())) << c.name;
    ExpectDump(((codePage == 932 ? c.shiftJis : c.singleByte) + none).c_str(), info, c);
  }
}

// A field that ends in a lone lead byte: in Shift-JIS the reader takes the
// comma after it for the character's trail byte, so the fields split
// otherwise, and Save refuses the record; in 1252 it reads back as it is.
TEST(CodePageTest, SaveRefusesFieldsTheCodePageSplitsOtherwise) {
  UINT codePage = GetACP();
  if (codePage != 1252 && codePage != 932) GTEST_SKIP() << "code page " << codePage;
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  CSetupInfo info;
  CSetupItem* item = info.GetItem(info.m_lstRegItem, 1, TRUE);
  item->SetValue("Type", "Value");
  item->SetValue("Root", "HKEY_CURRENT_USER");
  item->SetValue("Path", "Software\\\x83");
  item->SetValue("Name", "N");
  std::vector<CUnwritableValue> found;
  if (codePage == 932) {
    EXPECT_FALSE(info.Save(path.c_str()));
    EXPECT_FALSE(PathExists(path));
    ASSERT_FALSE(FindUnwritable(info, found));
    EXPECT_EQ(CString("Path"), found[0].key);
    EXPECT_EQ(UnwritableReason::FieldSplit, found[0].reason);
  } else {
    ASSERT_TRUE(info.Save(path.c_str()));
    CSetupInfo loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(DumpAll(info), DumpAll(loaded));
  }
}

TEST(CodePageTest, CommValuesWithDoubleByteCharacters) {
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  CSetupInfo info;
  info.m_strAppName = "\x83\x5F\x83\x43\x83\x5C\x83_";  // four katakana
  info.m_strDescPath = "C:\\\x83\x5C\\x";
  ASSERT_TRUE(info.Save(path.c_str()));
  CSetupInfo loaded;
  ASSERT_TRUE(loaded.Load(path.c_str()));
  EXPECT_EQ(info.m_strAppName, loaded.m_strAppName);
  EXPECT_EQ(info.m_strDescPath, loaded.m_strDescPath);
  char buffer[256];
  DWORD length = GetPrivateProfileStringA("Comm", "AppName", "", buffer, sizeof buffer, path.c_str());
  EXPECT_EQ(Printable(info.m_strAppName.Str()), Printable(std::string(buffer, length)));
}

}  // namespace

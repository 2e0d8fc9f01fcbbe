// Reading record files: tables of file bytes and the items they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordFileTesting.h"
#include "TestSupport.h"
#include "recordfile/SectionFileReader.h"
#include "recordfile/SetupInfo.h"

namespace {

using namespace std::string_literals;
using namespace testing_support;
using recordfile_testing::DumpComm;
using recordfile_testing::DumpItems;
using recordfile_testing::Printable;

// One row of a table. The bytes are a std::string so that a row can hold NULs; such rows use the s
// suffix, which keeps the whole literal where a plain one would end at its first NUL.
struct LoadCase {
  const char* name;
  std::string bytes;
  const char* items;  // DumpItems of the loaded document
};

// Gives each test its own scratch directory and a way to turn a byte string into a loaded
// document. gtest builds a new fixture object for each test, so the file counter starts again at
// 0.
class LoadTest : public ::testing::Test {
 protected:
  // Writes bytes as a record file and loads it into info.
  BOOL LoadBytes(const std::string& bytes, CSetupInfo& info) {
    std::string path = m_dir / ("Setup" + std::to_string(++m_files) + ".qxf");
    WriteFileBytes(path, bytes);
    return info.Load(path.c_str());
  }

  void CheckItems(const std::vector<LoadCase>& cases) {
    for (const LoadCase& c : cases) {
      // A new document for each row keeps items from leaking between rows, and EXPECT lets the
      // remaining rows run after a failure.
      CSetupInfo info;
      EXPECT_TRUE(LoadBytes(c.bytes, info)) << c.name;
      EXPECT_EQ(c.items, DumpItems(info)) << c.name << ": " << Printable(c.bytes);
    }
  }

  ScratchDir m_dir;
  int m_files = 0;
};

// A line ends at CR alone. An LF after it lands at the front of the next line and is trimmed off
// as white space, while an LF between other characters stays in the value. With LF only, the whole
// file is one line that starts with [ but does not end with ], so no section opens. NUL bytes
// vanish wherever they stand, even between CR and LF.
TEST_F(LoadTest, LineEnds) {
  CheckItems({
      {"CR LF", "[CopyFile]\r\nItem1=a\r\nItem2=b\r\n", "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}"},
      {"CR only", "[CopyFile]\rItem1=a\rItem2=b\r", "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}"},
      {"LF only: one line", "[CopyFile]\nItem1=a\nItem2=b\n", ""},
      {"LF CR", "[CopyFile]\n\rItem1=a\n\rItem2=b\n\r", "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}"},
      {"CR CR LF", "[CopyFile]\r\r\nItem1=a\r\r\n", "CopyFile 1 {FileName=a}"},
      {"no end on the last line", "[CopyFile]\r\nItem1=a\r\nItem2=b",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}"},
      {"LF inside a value", "[CopyFile]\r\nItem1=a\nb\r\n", "CopyFile 1 {FileName=a\\x0Ab}"},
      {"NUL bytes dropped", "[Copy\0File]\r\nIt\0em1=a\0b\0\r\n\0\r\n"s, "CopyFile 1 {FileName=ab}"},
      {"NUL between CR and LF", "[CopyFile]\r\0\nItem1=a\r\n"s, "CopyFile 1 {FileName=a}"},
      {"header as the last line", "[CopyFile]\r\nItem1=a\r\n[CreateDir]", "CopyFile 1 {FileName=a}"},
      {"empty file", "", ""},
      {"blank lines only", "\r\n  \r\n\t\r\n\r\r\v\f\r\n", ""},
      {"NUL bytes only", "\0\0\0"s, ""},
  });
}

// The line is trimmed of all white space at its ends, but around the first "=" only of blanks. A
// tab before "=" therefore stays in the key: the number in Item1 still ends at it and gives 1, but
// a suffix with a tab equals no listed name. A line without "=" is a key with an empty value.
TEST_F(LoadTest, TrimmingAndEquals) {
  CheckItems({
      {"blanks and tabs around the line", "[CopyFile]\r\n \t Item1=a \t \r\n", "CopyFile 1 {FileName=a}"},
      {"blanks around =", "[CopyFile]\r\nItem1  =  a  b  \r\n", "CopyFile 1 {FileName=a  b}"},
      {"tab after = stays", "[CopyFile]\r\nItem1=\ta\r\n", "CopyFile 1 {FileName=\\x09a}"},
      {"tab before = ends the number", "[CopyFile]\r\nItem1\t=a\r\n", "CopyFile 1 {FileName=a}"},
      {"tab before = makes the suffix unlisted", "[CopyFile]\r\nItem1=a\r\nItem1_RegType\t=1\r\n",
       "CopyFile 1 {FileName=a}"},
      {"= inside the value", "[CopyFile]\r\nItem1=a=b=\r\n", "CopyFile 1 {FileName=a=b=}"},
      {"no =", "[CopyFile]\r\nItem1\r\n", "CopyFile 1 {FileName=}"},
      {"empty value", "[CopyFile]\r\nItem1=\r\n", "CopyFile 1 {FileName=}"},
      {"empty key", "[CopyFile]\r\n=a\r\n = b\r\n", ""},
  });
}

// A trimmed line is a header only if it starts with [ and also ends with ]; otherwise it is a key
// line and the current section goes on. So Item2 after "[CreateDir] x" still goes to CopyFile.
// Names must match exactly, in case and inner blanks, and items under an empty or unlisted name
// are dropped. A section met again carries on with its list and numbers.
TEST_F(LoadTest, Headers) {
  CheckItems({
      {"name in another case", "[copyfile]\r\nItem1=a\r\n", ""},
      {"blank inside the brackets", "[ CopyFile]\r\nItem1=a\r\n[CopyFile ]\r\nItem1=b\r\n", ""},
      {"blanks around the header", "  [CopyFile]\t\r\nItem1=a\r\n", "CopyFile 1 {FileName=a}"},
      {"lone [ is a key line", "[CopyFile]\r\nItem1=a\r\n[\r\nItem2=b\r\n",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}"},
      {"unclosed header keeps the section", "[CopyFile]\r\nItem1=a\r\n[CreateDir\r\nItem2=b\r\n",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}"},
      {"text after ]", "[CopyFile]\r\nItem1=a\r\n[CreateDir] x\r\nItem2=b\r\n",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}"},
      {"empty section", "[CopyFile]\r\nItem1=a\r\n[]\r\nItem2=b\r\n", "CopyFile 1 {FileName=a}"},
      {"unlisted section", "[Other]\r\nItem1=a\r\n[CreateDir]\r\nItem1=d\r\n", "CreateDir 1 {DirName=d}"},
      {"lines before the first header", "Item1=a\r\nAppName=x\r\n[CopyFile]\r\nItem1=b\r\n", "CopyFile 1 {FileName=b}"},
      {"a section met again continues",
       "[CopyFile]\r\nItem1=a\r\n[CreateDir]\r\nItem1=d\r\n[CopyFile]\r\nItem2=b\r\nItem1_Uninstall=1\r\n",
       "CopyFile 1 {FileName=a|Uninstall=1}\nCopyFile 2 {FileName=b}\nCreateDir 1 {DirName=d}"},
      {"any order of sections", "[ShellObj]\r\nItem1=Group,G\r\n[CopyFile]\r\nItem1=a\r\n",
       "CopyFile 1 {FileName=a}\nShellObj 1 {Path=G|Type=Group}"},
  });
}

// A line makes an item only if its number is one above the count of items in its list; lower
// numbers from 1 up change an item that exists. A line that comes too early is applied just before
// the line that later makes its item, but makes none itself.
TEST_F(LoadTest, Numbering) {
  // In the row 1, 3, 2, Item3=c comes when the list has one item, and no later line makes item 3,
  // so c is lost. In the row with Item2=x, Uninstall=1 and x go in first, then the line that makes
  // the item sets Uninstall to 0. Item and Itemx read as number 0 and make nothing.
  CheckItems({
      {"1, 3, 2 gives two items", "[CopyFile]\r\nItem1=a\r\nItem3=c\r\nItem2=b\r\n",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}"},
      {"an unlisted suffix creates the item", "[CopyFile]\r\nItem1_Other=x\r\nItem2=b\r\n",
       "CopyFile 1 {}\nCopyFile 2 {FileName=b}"},
      {"count line ignored", "[CopyFile]\r\nCount=5\r\nItem1=a\r\nCount=0\r\n", "CopyFile 1 {FileName=a}"},
      {"lines of an earlier item later", "[CopyFile]\r\nItem1=a\r\nItem2=b\r\nItem1_RegType=1\r\n",
       "CopyFile 1 {FileName=a|RegType=1}\nCopyFile 2 {FileName=b}"},
      {"repeated key replaces", "[CopyFile]\r\nItem1=a\r\nItem1=b\r\n", "CopyFile 1 {FileName=b}"},
      {"numbers 0 and below", "[CopyFile]\r\nItem0=a\r\nItem-1=b\r\nItem=c\r\nItemx=d\r\nItem_1=e\r\n", ""},
      {"Item matched with regard to case", "[CopyFile]\r\nitem1=a\r\nITEM1=b\r\n", ""},
      {"atoi reading of the number", "[CopyFile]\r\nItem 1=a\r\nItem+2=b\r\nItem03=c\r\nItem4th=d\r\n",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}\nCopyFile 3 {FileName=c}\nCopyFile 4 {FileName=d}"},
      {"underscore with nothing after it", "[CopyFile]\r\nItem1_=a\r\n", "CopyFile 1 {FileName=a}"},
      {"suffix holding an underscore", "[CopyFile]\r\nItem1=a\r\nItem1_Reg_Type=1\r\n", "CopyFile 1 {FileName=a}"},
      {"suffix in another case", "[CopyFile]\r\nItem1=a\r\nItem1_regtype=1\r\nItem1_UNINSTALL=1\r\n",
       "CopyFile 1 {FileName=a}"},
      {"numbers near 2^31",
       "[CopyFile]\r\nItem2147483647=a\r\nItem2147483648=b\r\nItem4294967297=c\r\nItem-2147483648=d\r\n"
       "Item99999999999999999999=e\r\nItem1=f\r\nItem2147483647_RegType=1\r\n",
       "CopyFile 1 {FileName=f}"},
      {"a keep flag before its item's main line",
       "[CopyFile]\r\nItem2_Uninstall=1\r\nItem1=a\r\nItem2=b\r\n",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b|Uninstall=1}"},
      {"lines read late come before the line that makes the item",
       "[CopyFile]\r\nItem2_Uninstall=1\r\nItem2=x\r\nItem1=a\r\nItem2_Uninstall=0\r\n",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=x|Uninstall=0}"},
      {"lines for items made in turn", "[CopyFile]\r\nItem3_RegType=1\r\nItem2_Uninstall=1\r\nItem1=a\r\nItem2=b\r\nItem3=c\r\n",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b|Uninstall=1}\nCopyFile 3 {FileName=c|RegType=1}"},
      {"a line read late across another section",
       "[RegItem]\r\nItem2_Uninstall=1\r\n[CreateDir]\r\nItem1=d\r\n[RegItem]\r\nItem1=Key,R,P,N\r\nItem2=Value,R,P,V\r\n",
       "CreateDir 1 {DirName=d}\nRegItem 1 {Name=N|Path=P|Root=R|Type=Key}\n"
       "RegItem 2 {Name=V|Path=P|Root=R|Type=Value|Uninstall=1}"},
      {"a line for an item that never comes", "[CopyFile]\r\nItem3_Uninstall=1\r\nItem1=a\r\nItem2=b\r\n",
       "CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}"},
      {"lists are numbered apart", "[CopyFile]\r\nItem1=a\r\n[CreateDir]\r\nItem2=x\r\nItem1=d\r\n",
       "CopyFile 1 {FileName=a}\nCreateDir 1 {DirName=d}"},
  });
}

// The main line fills fields that no suffix can reach: Item1_FileName, Item1_DirName, Item1_Type
// and Item1_Path change nothing. A suffix listed for one section may be unlisted in another, as
// Uninstall is in CreateDir and Data in CopyFile.
TEST_F(LoadTest, KeysOfEachSection) {
  CheckItems({
      {"CopyFile",
       "[CopyFile]\r\nItem1=C:\\a.dll\r\nItem1_RegType=1\r\nItem1_Uninstall=0\r\nItem1_FileGroup=Main\r\n"
       "Item1_ModifyDate=2007-5-21 9:30:0\r\nItem1_UpdateType=2\r\nItem1_FileName=x\r\nItem1_Data=x\r\n",
       "CopyFile 1 {FileGroup=Main|FileName=C:\\x5Ca.dll|ModifyDate=2007-5-21 9:30:0|RegType=1|Uninstall=0|"
       "UpdateType=2}"},
      {"CreateDir", "[CreateDir]\r\nItem1=C:\\D\r\nItem1_DirName=x\r\nItem1_Uninstall=1\r\n",
       "CreateDir 1 {DirName=C:\\x5CD}"},
      {"RegItem",
       "[RegItem]\r\nItem1=Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version\r\nItem1_DataType=0\r\nItem1_Data=1.0\r\n"
       "Item1_Uninstall=0\r\nItem1_UpdateType=1\r\nItem1_RegType=1\r\nItem1_Type=x\r\n",
       "RegItem 1 {Data=1.0|DataType=0|Name=Version|Path=Software\\x5CDemo|Root=HKEY_LOCAL_MACHINE|Type=Value|"
       "Uninstall=0|UpdateType=1}"},
      {"ShellObj", "[ShellObj]\r\nItem1=Shortcut,C:\\Menu\\Demo.lnk\r\nItem1_Type=x\r\nItem1_Path=y\r\n",
       "ShellObj 1 {Path=C:\\x5CMenu\\x5CDemo.lnk|Type=Shortcut}"},
  });
}

// A RegItem main line is Type, Root, Path and Name, and a ShellObj one is Type and Path, with
// blanks kept in the parts. Too few fields store nothing, yet the item is made and its suffixed
// lines still apply. With too many RegItem fields the border between Path and Name is unknown, so
// the text after Root is kept whole as PathAndName. A later main line replaces either form.
TEST_F(LoadTest, CompoundValues) {
  // A closing comma protects a blank at the end of a value: "P,N ," gives the Name "N ", and
  // "Software\Demo ," counts as three fields and stores nothing, while ".acmedraw," has no blank
  // and gives an empty Name. For ShellObj one closing comma is taken off before the split, so
  // "Group,a,," gives "a," and "Group," leaves a single field.
  CheckItems({
      {"an empty Name as nothing after the third comma, as installers write a default value",
       "[RegItem]\r\nItem1=Value,HKEY_CLASSES_ROOT,.acmedraw,\r\nItem2=Value,HKEY_CLASSES_ROOT,.acmedraw,,\r\n",
       "RegItem 1 {Name=|Path=.acmedraw|Root=HKEY_CLASSES_ROOT|Type=Value}\n"
       "RegItem 2 {Name=|Path=.acmedraw|Root=HKEY_CLASSES_ROOT|Type=Value}"},
      {"an empty Name after a Path that ends in a blank: the comma is the writer's closing one",
       "[RegItem]\r\nItem1=Key,HKEY_CURRENT_USER,Software\\Demo ,\r\n", "RegItem 1 {}"},
      {"a comma in the Path before an empty Name: the readings of Path and Name",
       "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER,Software\\Acme, Inc.,\r\n",
       "RegItem 1 {PathAndName=Software\\x5CAcme, Inc.,|Root=HKEY_CURRENT_USER|Type=Value}"},
      {"three fields", "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER,Software\r\n", "RegItem 1 {}"},
      {"five fields: the text after Root as written", "[RegItem]\r\nItem1=Value,R,P,N,extra\r\n",
       "RegItem 1 {PathAndName=P,N,extra|Root=R|Type=Value}"},
      {"five fields with the closing comma", "[RegItem]\r\nItem1=Value,R,Software\\Acme, Inc.,Color,\r\n",
       "RegItem 1 {PathAndName=Software\\x5CAcme, Inc.,Color,|Root=R|Type=Value}"},
      {"four fields and the closing comma", "[RegItem]\r\nItem1=Value,R,P,N ,\r\n",
       "RegItem 1 {Name=N |Path=P|Root=R|Type=Value}"},
      {"a later main line of four fields replaces one of five",
       "[RegItem]\r\nItem1=Value,R,P,N,x\r\nItem1=Key,R,P,N\r\n", "RegItem 1 {Name=N|Path=P|Root=R|Type=Key}"},
      {"a later main line of five fields replaces one of four",
       "[RegItem]\r\nItem1=Key,R,P,N\r\nItem1=Value,R,P,N,x\r\n", "RegItem 1 {PathAndName=P,N,x|Root=R|Type=Value}"},
      {"empty third field", "[RegItem]\r\nItem1=Value,R,,N\r\n", "RegItem 1 {Name=N|Path=|Root=R|Type=Value}"},
      {"empty first fields", "[RegItem]\r\nItem1=,,,N\r\n", "RegItem 1 {Name=N|Path=|Root=|Type=}"},
      {"blanks after commas stay", "[RegItem]\r\nItem1=Value, R,P , N\r\n",
       "RegItem 1 {Name= N|Path=P |Root= R|Type=Value}"},
      {"suffixed line after a failed split", "[RegItem]\r\nItem1=Value,R\r\nItem1_Data=x\r\n", "RegItem 1 {Data=x}"},
      {"a later good main line", "[RegItem]\r\nItem1=Value,R\r\nItem1=Key,R,P,N\r\n",
       "RegItem 1 {Name=N|Path=P|Root=R|Type=Key}"},
      {"ShellObj blank after the comma", "[ShellObj]\r\nItem1=Group, C:\\G\r\n",
       "ShellObj 1 {Path= C:\\x5CG|Type=Group}"},
      {"ShellObj commas in the path", "[ShellObj]\r\nItem1=Group,a,b\r\n", "ShellObj 1 {Path=a,b|Type=Group}"},
      {"ShellObj one closing comma dropped", "[ShellObj]\r\nItem1=Group,C:\\Acme, Inc.,\r\nItem2=Group,a,,\r\n",
       "ShellObj 1 {Path=C:\\x5CAcme, Inc.|Type=Group}\nShellObj 2 {Path=a,|Type=Group}"},
      {"ShellObj empty type", "[ShellObj]\r\nItem1=,a\r\n", "ShellObj 1 {Path=a|Type=}"},
      {"ShellObj one field", "[ShellObj]\r\nItem1=Group\r\nItem2=Group,\r\n", "ShellObj 1 {}\nShellObj 2 {}"},
  });
}

// Each row compares a full dump, so an unwanted change to another key shows up too. Key names
// match exactly, the last line for a key wins, and a key without "=" clears its value. SetupType
// is held at the 32-bit limit: -99999999999 gives -2147483648.
TEST_F(LoadTest, CommValues) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* comm;
  };
  const Case cases[] = {
      {"all keys",
       "[Comm]\r\nUnInstallFolder=C:\\U\r\nAppName=Demo\r\nGUID={1}\r\nDescPath=C:\\D\r\nCompent=c\r\nFileGroup=f\r\n"
       "SetupType=7\r\n",
       "UnInstallFolder=C:\\x5CU|AppName=Demo|GUID={1}|DescPath=C:\\x5CD|Compent=c|FileGroup=f|SetupType=7"},
      {"key without =", "[Comm]\r\nAppName=Demo\r\nAppName\r\n",
       "UnInstallFolder=|AppName=|GUID=|DescPath=|Compent=|FileGroup=|SetupType=0"},
      {"last of repeated keys", "[Comm]\r\nAppName=a\r\nAppName = b \r\n",
       "UnInstallFolder=|AppName=b|GUID=|DescPath=|Compent=|FileGroup=|SetupType=0"},
      {"SetupType read as atoi reads", "[Comm]\r\nSetupType= -12abc\r\n",
       "UnInstallFolder=|AppName=|GUID=|DescPath=|Compent=|FileGroup=|SetupType=-12"},
      {"SetupType without digits", "[Comm]\r\nSetupType=x\r\n",
       "UnInstallFolder=|AppName=|GUID=|DescPath=|Compent=|FileGroup=|SetupType=0"},
      {"SetupType beyond 32 bits", "[Comm]\r\nSetupType=-99999999999\r\n",
       "UnInstallFolder=|AppName=|GUID=|DescPath=|Compent=|FileGroup=|SetupType=-2147483648"},
      {"unlisted and miscased keys", "[Comm]\r\nappname=x\r\nAppName\t=y\r\nCount=1\r\nItem1=z\r\n",
       "UnInstallFolder=|AppName=|GUID=|DescPath=|Compent=|FileGroup=|SetupType=0"},
      {"Comm in another case", "[comm]\r\nAppName=x\r\n",
       "UnInstallFolder=|AppName=|GUID=|DescPath=|Compent=|FileGroup=|SetupType=0"},
  };
  for (const Case& c : cases) {
    CSetupInfo info;
    EXPECT_TRUE(LoadBytes(c.bytes, info)) << c.name;
    EXPECT_EQ(c.comm, DumpComm(info)) << c.name;
    EXPECT_EQ("", DumpItems(info)) << c.name;
  }
}

// A load replaces the item lists but sets only those Comm values the file names. A document reused
// for another file therefore keeps old values, as AppName and SetupType show here.
TEST_F(LoadTest, SecondLoadReplacesItemsAndKeepsUnmentionedComm) {
  CSetupInfo info;
  std::string first = "[CopyFile]\r\nItem1=a\r\nItem2=b\r\n[Comm]\r\nAppName=First\r\nGUID=G1\r\nSetupType=4\r\n";
  std::string second = "[CreateDir]\r\nItem1=d\r\n[Comm]\r\nGUID=G2\r\n";
  ASSERT_TRUE(LoadBytes(first, info));
  // The same bytes again must give two items, not four.
  ASSERT_TRUE(LoadBytes(first, info));
  EXPECT_EQ("CopyFile 1 {FileName=a}\nCopyFile 2 {FileName=b}", DumpItems(info));
  ASSERT_TRUE(LoadBytes(second, info));
  EXPECT_EQ("CreateDir 1 {DirName=d}", DumpItems(info));
  EXPECT_EQ("UnInstallFolder=|AppName=First|GUID=G2|DescPath=|Compent=|FileGroup=|SetupType=4", DumpComm(info));
}

TEST_F(LoadTest, MissingFile) {
  CSetupInfo info;
  ASSERT_TRUE(LoadBytes("[CopyFile]\r\nItem1=a\r\n[Comm]\r\nAppName=Kept\r\n", info));
  std::string missing = m_dir / "missing.qxf";
  // A failed open still empties the lists and stores the path, while the Comm values keep what the
  // first load gave.
  EXPECT_FALSE(info.Load(missing.c_str()));
  EXPECT_EQ("", DumpItems(info));
  EXPECT_EQ(CString(missing.c_str()), info.m_strFilePath);
  EXPECT_EQ(CString("Kept"), info.m_strAppName);
}

TEST_F(LoadTest, RecordHeldOpenByAnotherHandleIsNotRead) {
  std::string path = m_dir / "Setup.qxf";
  WriteFileBytes(path, "[CopyFile]\r\nItem1=a\r\n");
  // This handle grants others reading and writing, so the refusal comes from what Load itself asks
  // for when it opens the file.
  HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, other);
  CSetupInfo info;
  EXPECT_FALSE(info.Load(path.c_str()));
  CloseHandle(other);
  EXPECT_TRUE(info.Load(path.c_str()));
  EXPECT_EQ("CopyFile 1 {FileName=a}", DumpItems(info));
}

TEST_F(LoadTest, LoadReleasesTheFile) {
  std::string path = m_dir / "Setup.qxf";
  WriteFileBytes(path, "[CopyFile]\r\nItem1=a");
  CSetupInfo info;
  ASSERT_TRUE(info.Load(path.c_str()));
  // Deleting fails while a handle without delete sharing is open. The document is still alive
  // here, so Load itself must have closed the file.
  EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST_F(LoadTest, ReaderReturnsDataLinesAndFollowsSections) {
  std::string path = m_dir / "Setup.qxf";
  // Blank lines and headers are passed over inside one call, so the call that returns "two" has
  // gone through both [B] and [C].
  WriteFileBytes(path, "before\r\n[A]\r\n\r\n  one  \r\n[B]\r\n[C]\rtwo");
  CSectionFileReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  struct Expected {
    const char* line;
    const char* section;
    BOOL eof;
  };
  const Expected expected[] = {{"before", "", FALSE}, {"one", "A", FALSE}, {"two", "C", TRUE}};
  CString line;
  for (const Expected& e : expected) {
    ASSERT_TRUE(reader.ReadDataLine(line)) << e.line;
    EXPECT_EQ(CString(e.line), line);
    EXPECT_EQ(CString(e.section), reader.m_strSection);
    // IsEOF is already true when the last line is handed out, as that line has no end of its own.
    // A caller must use the line before it acts on the end.
    EXPECT_EQ(e.eof, reader.IsEOF()) << e.line;
  }
  EXPECT_FALSE(reader.ReadDataLine(line));
  EXPECT_FALSE(reader.HasReadError());
}

TEST_F(LoadTest, ReaderTellsAFailedReadFromTheEnd) {
  // A read from a file that is not open fails, as a read error would.
  CSectionFileReader reader;
  CString line;
  EXPECT_FALSE(reader.ReadDataLine(line));
  // IsEOF is true after a failure too, so HasReadError is what tells a broken read from a finished
  // one.
  EXPECT_TRUE(reader.IsEOF());
  EXPECT_TRUE(reader.HasReadError());
}

// A text without a mark is UTF-8 only where all of it is: the reader reads
// it all before the first line, and a read that fails on the way ends the
// load before anything is read.
TEST_F(LoadTest, AReadErrorWhileTheFormIsDecidedReadsNothing) {
  std::string bytes = "[Comm]\r\nAppName=Cut\r\n[CopyFile]\r\n";
  for (int i = 1; bytes.size() < 200 * 1024; ++i) bytes += "Item" + std::to_string(i) + "=C:\\App\\file.txt\r\n";
  std::string path = m_dir / "cut.qxf";
  WriteFileBytes(path, bytes);
  CSetupInfo info;
  {
    testing_support::FailingReads failing(100 * 1024 + 7);
    ASSERT_TRUE(failing.Active());
    EXPECT_FALSE(info.Load(path.c_str()));
  }
  // AppName stands in the second line, far before the failure, so its being empty shows that no
  // line was applied.
  EXPECT_EQ(CString(), info.m_strAppName);
  EXPECT_EQ(0, info.m_lstCopyFile.GetCount());
}

// A read that fails in the middle of the file ends the load: the items read
// so far stay, and the line the failure cut short is not taken for a line.
// The byte 0x80 in the first line starts no UTF-8 character, so the form of
// the text is known at once and the file is read in blocks from there.
TEST_F(LoadTest, AReadErrorMidFileEndsTheLoad) {
  std::string bytes = "[Comm]\r\nCompent=\x80\r\nAppName=Cut\r\n[CopyFile]\r\n";
  for (int i = 1; bytes.size() < 200 * 1024; ++i) {
    std::string n = std::to_string(i);
    bytes += "Item" + n + "=C:\\App\\file" + n + ".txt\r\nItem" + n + "_Uninstall=1\r\n";
  }
  std::string path = m_dir / "cut.qxf";
  WriteFileBytes(path, bytes);
  CSetupInfo info;
  {
    testing_support::FailingReads failing(100 * 1024 + 7);
    ASSERT_TRUE(failing.Active());
    EXPECT_FALSE(info.Load(path.c_str()));
  }
  EXPECT_EQ(CString("Cut"), info.m_strAppName);
  INT_PTR count = info.m_lstCopyFile.GetCount();
  // The whole file holds 4002 items, so a count below 4000 shows that the load stopped early. Item
  // 1000 ends near byte 48,700, ahead of the 102,407 given to FailingReads.
  EXPECT_GT(count, 1000);
  EXPECT_LT(count, 4000);
  // Every item read has its whole path: none was cut.
  for (POSITION pos = info.m_lstCopyFile.GetHeadPosition(); pos;) {
    CString name;
    info.m_lstCopyFile.GetNext(pos)->GetValue("FileName", name);
    // The distance from the last dot to the end is 4 for a whole ".txt". A path cut to
    // "C:\App\file12.t" would give 2, and an item without a path 0 - (-1) = 1.
    EXPECT_EQ(4, name.GetLength() - name.ReverseFind('.')) << name.Str();
  }
}

// The reader reads the file in blocks; lines, carriage returns and NUL
// bytes that straddle a block end must come out as they would byte by byte.
TEST_F(LoadTest, LinesAcrossBlockEnds) {
  std::string bytes = "[CreateDir]\r";
  int number = 0;
  // The value length runs from 1 to 97 and starts again, so line ends drift over the block ends
  // instead of keeping one alignment.
  for (int length = 1; bytes.size() < 300 * 1024; length = length % 97 + 1) {
    std::string line = "Item" + std::to_string(++number) + "=";
    line += std::string(static_cast<size_t>(length), 'a' + number % 26);
    if (number % 5 == 0) line.insert(line.size() / 2, 1, '\0');
    bytes += line + (number % 3 == 0 ? "\r\n" : "\r");
  }
  // Carriage returns and NULs at and around the first block ends.
  for (size_t at : {65535u, 65536u, 131071u, 131072u, 196608u}) bytes[at] = at % 2 ? '\r' : '\0';
  CSetupInfo info;
  ASSERT_TRUE(LoadBytes(bytes, info));
  EXPECT_EQ(recordfile_testing::ReferenceLoad(bytes), recordfile_testing::DumpAll(info));
  // A number lost early would keep the items after it from being made, so this count shows that
  // the numbering held and that the dumps compared were long ones.
  EXPECT_GT(info.m_lstCreateDir.GetCount(), 4000);
}

}  // namespace

// The check command: a table of record files, each with exactly the findings
// expected (editor line and kind), a canonical file with none, and the
// program's exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RecordFileTesting.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "ToolTesting.h"
#include "recordtool/RecordCheck.h"
#include "removal/CheckedPath.h"

#include <shlobj.h>

namespace {

using namespace std::string_literals;
using namespace testing_support;
using recordfile_testing::Printable;
using recordtool_testing::RunTool;
using K = FindingKind;

// A [Comm] section with all seven keys, as the canonical form writes it.
const std::string kComm =
    "[Comm]\r\nUnInstallFolder=C:\\Apps\\Demo\\Uninstall\r\nAppName=Demo\r\nGUID=DemoApp\r\n"
    "DescPath=C:\\Apps\\Demo\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n";

// The example of a canonical record file.
const std::string kCanonical =
    "[CopyFile]\r\nItem1=C:\\Apps\\Demo\\demo.exe\r\nItem1_Uninstall=0\r\nItem1_FileGroup=Main\r\n"
    "Item1_ModifyDate=2007-5-21 9:30:0\r\nItem2=C:\\Apps\\Demo\\demo.dll\r\nItem2_RegType=1\r\n"
    "Item2_Uninstall=0\r\nCount=2\r\n[CreateDir]\r\nItem1=C:\\Apps\\Demo\r\nCount=1\r\n[RegItem]\r\n"
    "Item1=Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version\r\nItem1_DataType=0\r\nItem1_Data=1.0\r\n"
    "Item1_Uninstall=0\r\nCount=1\r\n[ShellObj]\r\nItem1=Shortcut,C:\\Menu\\Demo\\Demo.lnk\r\nCount=1\r\n" +
    kComm;

struct Expected {
  int line;
  FindingKind kind;
  const char* says;  // a piece of the message, or nullptr
};

// The bytes are written to disk as they stand, so line ends, byte order marks and NUL bytes in
// them are part of the case.
struct CheckCase {
  const char* name;
  std::string bytes;
  std::vector<Expected> findings;  // exactly these, in this order
};

// Seven findings at the given line: one per missing [Comm] key.
std::vector<Expected> AllCommKeysMissing(int line) {
  // Seven matches the number of keys in kComm and has to change along with it.
  return std::vector<Expected>(7, Expected{line, K::CommKeyMissing, nullptr});
}

// CheckCases compares by position, so the order of the two parts counts. The first list is taken
// by value; the caller's own stays as it was.
std::vector<Expected> Plus(std::vector<Expected> a, const std::vector<Expected>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each test runs on a fresh fixture object, so the file numbers start again at Setup1.qxf for each
// test.
class CheckTest : public ::testing::Test {
 protected:
  // Every call makes a new file name, so a case can't read what an earlier one left behind. The
  // path is returned because the program's output repeats it and the tests compare that text.
  std::string Write(const std::string& bytes) {
    std::string path = m_dir / ("Setup" + std::to_string(++m_files) + ".qxf");
    WriteFileBytes(path, bytes);
    return path;
  }

  // Writes each case to its own file, checks it and compares the findings one by one. The ASSERT
  // macros return from this function only: a wrong number of findings skips the cases after it in
  // the table, so one failure may hide others.
  void CheckCases(const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ": " + Printable(c.bytes));
      std::vector<Finding> findings;
      ASSERT_TRUE(CheckRecordFile(Write(c.bytes).c_str(), TestSystemFolders(), findings));
      std::string got;
      // All findings go into one text that each failure prints, since a bare index would not tell
      // which finding was unexpected.
      for (const Finding& f : findings)
        got += std::to_string(f.line) + " " + FindingKindName(f.kind) + ": " + f.message + "\n";
      // The counts must agree before the loop, which uses one index for both lists.
      ASSERT_EQ(c.findings.size(), findings.size()) << got;
      for (size_t i = 0; i < findings.size(); ++i) {
        EXPECT_EQ(c.findings[i].line, findings[i].line) << i << "\n" << got;
        // Kinds are compared by their names, so that a failure prints words instead of raw enum
        // values.
        EXPECT_EQ(FindingKindName(c.findings[i].kind), std::string(FindingKindName(findings[i].kind))) << i << "\n"
                                                                                                     << got;
        // Only a piece of the message has to match, so a case can pin the part that carries its
        // reason and leave the rest free.
        if (c.findings[i].says) {
          EXPECT_NE(std::string::npos, findings[i].message.find(c.findings[i].says)) << i << "\n" << got;
        }
      }
    }
  }

  ScratchDir m_dir{"check"};
  int m_files = 0;
};

// An empty list of findings makes CheckCases demand none at all. The cases vary the layout only:
// sections without items, [Comm] in front, blanks around a key and its value, and carriage returns
// as the only line ends.
TEST_F(CheckTest, CanonicalFileHasNoFinding) {
  CheckCases({
      {"canonical", kCanonical, {}},
      {"empty sections and values", "[CopyFile]\r\nCount=0\r\n[CreateDir]\r\nCount=0\r\n" + kComm, {}},
      {"sections in another order, blanks around =", kComm + "[CopyFile]\r\n  Item1 = C:\\a.txt  \r\n", {}},
      {"carriage returns alone", "[CopyFile]\rItem1=C:\\a.txt\r" + kComm, {}},
  });
}

// A section header the record reader doesn't know gives one finding for itself and one for each
// line under it. A line that doesn't end with ] is no header to the record reader, though the
// profile reader takes it as one, so what follows stays in the section that was open before, or in
// none.
TEST_F(CheckTest, SectionsAndLinesOutsideThem) {
  CheckCases({
      {"line before any header", "AppName=Demo\r\n" + kComm, {{1, K::BeforeAnySection, "before any section"}}},
      {"section name in another case", "[copyfile]\r\nItem1=C:\\a\r\n" + kComm,
       {{1, K::UnlistedSection, "only in letter case"}, {2, K::InUnlistedSection, "[copyfile] (line 1)"}}},
      {"blank inside the brackets", "[ CopyFile]\r\nItem1=C:\\a\r\nItem2=C:\\b\r\n" + kComm,
       {{1, K::UnlistedSection, "by blanks or tabs"},
        {1, K::ReadersDisagree, "the record reader sees a section [ CopyFile], the system's profile reader does not: "
                                "the uninstaller refuses a record its two readers read otherwise, and removes nothing"},
        {1, K::ReadersDisagree, "the system's profile reader sees a section [CopyFile], the record reader does not"},
        {2, K::InUnlistedSection, nullptr},
        {3, K::InUnlistedSection, nullptr}}},
      {"the empty section", "[CopyFile]\r\nItem1=C:\\a\r\n[]\r\nItem2=C:\\b\r\n" + kComm,
       {{3, K::UnlistedSection, "[]"}, {4, K::InUnlistedSection, nullptr}}},
      {"a header that does not end with ]", "[CopyFile] files\r\nItem1=C:\\a\r\n" + kComm,
       {{1, K::BeforeAnySection, nullptr},
        {1, K::ReadersDisagree, "profile reader sees a section [CopyFile]"},
        {2, K::BeforeAnySection, nullptr}}},
      {"a header with a comment after it, inside a section", "[CreateDir]\r\n[CopyFile] ; files\r\nItem1=C:\\a\r\n" + kComm,
       {{2, K::NotItemKey, "looks like a section header"},
        {2, K::ReadersDisagree, "profile reader sees a section [CopyFile]"}}},
  });
}

// An item comes into being only when its number is the next one. A line that is ahead of its item
// is either read later, once another line makes that item, or ignored for good; the two outcomes
// have kinds of their own.
TEST_F(CheckTest, ItemKeysAndNumbers) {
  CheckCases({
      {"not an item key", "[CopyFile]\r\nFile1=C:\\a\r\n" + kComm, {{2, K::NotItemKey, "\"File1\""}}},
      {"the count line is no finding, right or wrong", "[CopyFile]\r\nItem1=C:\\a\r\nCount=7\r\n" + kComm, {}},
      {"Item in another case", "[CopyFile]\r\nitem1=C:\\a\r\n" + kComm, {{2, K::NotItemKey, "with regard to letter case"}}},
      {"no number", "[CopyFile]\r\nItem_Uninstall=1\r\n" + kComm, {{2, K::NotItemKey, "no item number"}}},
      {"a comment line", "[CopyFile]\r\n; installed files\r\n" + kComm, {{2, K::NotItemKey, "no comment lines"}}},
      {"a line without a key", "[CopyFile]\r\n=C:\\a\r\n" + kComm, {{2, K::NotItemKey, "no key before"}}},
      {"numbers 0, -1 and none", "[CopyFile]\r\nItem0=C:\\a\r\nItem-1=C:\\b\r\nItemX=C:\\c\r\n" + kComm,
       {{2, K::ItemNumberNotPositive, "\"0\" reads as 0"},
        {3, K::ItemNumberNotPositive, "\"-1\" reads as -1"},
        {4, K::ItemNumberNotPositive, "\"X\" reads as 0"}}},
      {"numbers out of order", "[CopyFile]\r\nItem1=C:\\a\r\nItem3=C:\\c\r\nItem2=C:\\b\r\nItem3=C:\\c\r\n" + kComm,
       {{3, K::ItemLineReadLate, "the line is read with the item when line 5 makes it, before that line"},
        {5, K::ItemKeyRepeated, "main line already (line 3)"}}},
      {"a number above the next one, and no line makes that item", "[CopyFile]\r\nItem1=C:\\a\r\nItem3=C:\\c\r\n" + kComm,
       {{3, K::ItemNumberNotNext, "no line makes item 3: [CopyFile] has 1 item in all"}}},
      {"a keep flag before its item's main line", "[CopyFile]\r\nItem2_Uninstall=1\r\nItem1=C:\\a\r\nItem2=C:\\b\r\n" + kComm,
       {{2, K::ItemLineReadLate, "item 2 of [CopyFile] does not exist yet at this line ([CopyFile] has 0 items so far)"}}},
      {"letters after the number", "[CopyFile]\r\nItem1a=C:\\a\r\n" + kComm, {{2, K::ItemNumberText, "\"1a\" reads as 1"}}},
      {"a line that repeats a key", "[CopyFile]\r\nItem1=C:\\a\r\nItem1_Uninstall=1\r\nItem1=C:\\b\r\n" + kComm,
       {{4, K::ItemKeyRepeated, "main line already (line 2)"}}},
  });
}

TEST_F(CheckTest, Suffixes) {
  CheckCases({
      {"suffix in another case", "[CopyFile]\r\nItem1=C:\\a\r\nItem1_uninstall=1\r\n" + kComm,
       {{3, K::SuffixUnlisted, "\"Uninstall\" only in letter case"}}},
      {"unlisted suffix that makes the item", "[CopyFile]\r\nItem1_Size=10\r\nItem1=C:\\a\r\n" + kComm,
       {{2, K::SuffixUnlisted, "makes item 1"}}},
      {"suffixed lines where a section has none", "[CreateDir]\r\nItem1=C:\\a\r\nItem1_Uninstall=1\r\n" + kComm,
       {{3, K::SuffixUnlisted, "no suffixed lines"}}},
      {"a RegItem suffix of [CopyFile]", "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER,Software,v\r\nItem1_ModifyDate=x\r\n" + kComm,
       {{3, K::SuffixUnlisted, nullptr}}},
  });
}

// A [RegItem] value has four fields, Type, Root, Path and Name, and a comma inside Path or Name
// can't be told from a separator. The check lists each possible reading instead of picking one. A
// value with too few fields leaves the item without its Type, so it also counts as not writable.
TEST_F(CheckTest, CompoundValues) {
  // "Software\Acme, Inc.," has two commas after the root. Splitting at the first gives the Name "
  // Inc.,", splitting at the second gives an empty Name, and taking the second as the closing
  // comma gives the Name " Inc.": three readings. With "Size" at the end there is no closing comma
  // to drop, and two remain. A [ShellObj] value splits at its first comma only, so there the whole
  // path is kept and the comma is merely reported.
  CheckCases({
      {"three fields", "[RegItem]\r\nItem1=Value,HKEY_LOCAL_MACHINE,Software\\Demo\r\n" + kComm,
       {{2, K::TooFewFields,
         "needs 4 comma-separated fields (Type, Root, Path, Name), and a comma after an empty last one; it has 3"},
        {2, K::NotWritable, "[RegItem] item 1: its Type is missing, so the item has no main line"}}},
      {"an empty fourth field, as installers write a key's default value",
       "[RegItem]\r\nItem1=Value,HKEY_LOCAL_MACHINE,Software\\Demo,\r\n" + kComm,
       {{2, K::DefaultValueName, "\"(Default)\""}}},
      {"a Path ending in a blank, its comma the writer's closing one",
       "[RegItem]\r\nItem1=Value,HKEY_LOCAL_MACHINE,Software\\Demo ,\r\n" + kComm,
       {{2, K::TooFewFields, "it has 3"}, {2, K::NotWritable, "format and stamp write nothing for this file"}}},
      {"a comma inside the path of a key's default value",
       "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER,Software\\Acme, Inc.,\r\n" + kComm,
       {{2, K::PathAndNameReadings,
         "reads as Path \"Software\\Acme\" and Name \" Inc.,\"; or Path \"Software\\Acme, Inc.\" and Name \"\"; or Path "
         "\"Software\\Acme\" and Name \" Inc.\""}}},
      {"an empty fourth field with a comma after it: the key's default value",
       "[RegItem]\r\nItem1=Value,HKEY_LOCAL_MACHINE,Software\\Demo,,\r\n" + kComm,
       {{2, K::DefaultValueName, "\"(Default)\""}}},
      {"a shell object without a path", "[ShellObj]\r\nItem1=Shortcut\r\n" + kComm,
       {{2, K::TooFewFields, "it has 1"}, {2, K::NotWritable, nullptr}}},
      {"a comma inside a path or a name", "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER,Software\\Acme, Inc.,Size\r\n" + kComm,
       {{2, K::PathAndNameReadings,
         "reads as Path \"Software\\Acme\" and Name \" Inc.,Size\"; or Path \"Software\\Acme, Inc.\" and Name \"Size\". "
         "The uninstaller settles which against the registry"}}},
      {"a comma inside a shell object's path", "[ShellObj]\r\nItem1=Shortcut,C:\\Menu\\Acme, Inc.\\Tools.lnk\r\n" + kComm,
       {{2, K::ShellObjPathComma, "the Path \"C:\\Menu\\Acme, Inc.\\Tools.lnk\" holds a comma"}}},
  });
}

TEST_F(CheckTest, LineEndsAndBytes) {
  // The profile reader sees lines that end with a line feed alone; the
  // record reader does not.
  std::string lfComm = "[Comm]\nUnInstallFolder=C:\\U\nAppName=Demo\nGUID=G\nDescPath=C:\\D\nCompent=\nFileGroup=\nSetupType=0\n";
  CheckCases({
      {"line feeds only", "[CopyFile]\nItem1=C:\\a\n" + lfComm,
       Plus(Plus(std::vector<Expected>(5, Expected{0, K::CommKeyMissing, nullptr}),
                 {{0, K::ReadersDisagree, "[Comm] GUID reads \"\" to the record reader and \"G\" to the system's "
                                          "profile reader"},
                  {0, K::ProfileReadsDifferently, "takes UnInstallFolder from, reads it as \"C:\\U\""},
                  {0, K::ProfileReadsDifferently, "takes DescPath from, reads it as \"C:\\D\""},
                  {0, K::ProfileReadsDifferently, "AppName as \"Demo\", but the record reader as \"\""}}),
            {{1, K::LineFeedOnly, "line feeds alone, without carriage returns: the uninstaller's reader sees no "
                                  "line end and reads lines 1 to 10 as one single line"},
             {1, K::BeforeAnySection, nullptr},
             {1, K::ReadersDisagree, "profile reader sees a section [CopyFile]"},
             {3, K::ReadersDisagree, "profile reader sees a section [Comm]"}})},
      {"one line feed alone among CR LF", "[CopyFile]\r\nItem1=C:\\a\nItem2=C:\\b\r\nItem3=C:\\c\r\n" + kComm,
       {{2, K::LineFeedOnly, "lines 2 to 3 are separated by line feeds alone"},
        {2, K::NotWritable, "its FileName holds a line break"},
        {2, K::PathRefused, "names a stream"},
        {4, K::ItemNumberNotNext, nullptr}}},
      {"lone carriage returns, blank lines and CR CR LF count as an editor counts them",
       "\r\n\r\n[CopyFile]\r\r\nItem0=C:\\a\r" + kComm, {{5, K::ItemNumberNotPositive, nullptr}}},
      {"a line feed before a carriage return", "[CopyFile]\n\rItem0=C:\\a\n\r" + kComm,
       {{3, K::ItemNumberNotPositive, nullptr}}},
      {"NUL bytes", "[CopyFile]\r\nItem1=C:\\a\0b\r\n"s + kComm, {{2, K::NulBytes, nullptr}}},
  });
}

TEST_F(CheckTest, CommSection) {
  const std::string head = "[Comm]\r\nUnInstallFolder=C:\\U\r\n";
  const std::string tail = "Compent=\r\nFileGroup=\r\nSetupType=0\r\n";
  CheckCases({
      {"no [Comm] section", "[CopyFile]\r\nItem1=C:\\a\r\n", AllCommKeysMissing(0)},
      {"a missing GUID", head + "AppName=Demo\r\nDescPath=C:\\D\r\n" + tail,
       {{1, K::CommKeyMissing, "no GUID line: the application's entry under the Uninstall key is not deleted"}}},
      {"an unlisted key", head + "AppName=Demo\r\nGUID=G\r\nDescPath=C:\\D\r\nVersion=2\r\n" + tail,
       {{6, K::CommKeyUnlisted, "\"Version\""}}},
      {"a tab before =", head + "AppName\t=Demo\r\nGUID=G\r\nDescPath=C:\\D\r\n" + tail,
       {{1, K::CommKeyMissing, "AppName"},
        {1, K::ProfileReadsDifferently, "AppName as \"Demo\", but the record reader as \"\""},
        {3, K::CommKeyUnlisted, "\"AppName\" by blanks or tabs"}}},
      {"a key given twice", head + "AppName=Demo\r\nGUID=G\r\nDescPath=C:\\D\r\nAppName=Demo 2\r\n" + tail,
       {{6, K::CommKeyRepeated, "first at line 3): the record reader takes this later value, while the system's "
                                "profile reader"}}},
      {"a second [Comm] section", head + "AppName=Demo\r\nGUID=G\r\n" + tail + "[Comm]\r\nDescPath=C:\\D\r\n",
       {{8, K::CommSectionRepeated, "reads only the first [Comm] section"},
        {9, K::ReadersDisagree, "[Comm] DescPath reads \"C:\\D\" to the record reader, but the system's profile "
                                "reader, which the uninstaller takes it from, finds no line for it"}}},
      {"quotes around a value", head + "AppName=\"Demo\"\r\nGUID=G\r\nDescPath=C:\\D\r\n" + tail,
       {{3, K::ProfileReadsDifferently, "AppName as \"Demo\", but the record reader as \"\"Demo\"\""}}},
      {"quotes around DescPath, which the uninstaller takes from the profile reader",
       head + "AppName=Demo\r\nGUID=G\r\nDescPath=\"C:\\D\"\r\n" + tail,
       {{5, K::ProfileReadsDifferently, "takes DescPath from, reads it as \"C:\\D\", but the record reader as "
                                        "\"\"C:\\D\"\": the uninstaller uses \"C:\\D\""}}},
      {"UninstallFolder in another case, which only the profile reader reads",
       "[Comm]\r\nUninstallFolder=C:\\U\r\nAppName=Demo\r\nGUID=G\r\nDescPath=C:\\D\r\n" + tail,
       {{1, K::ProfileReadsDifferently, "takes UnInstallFolder from, reads it as \"C:\\U\", but the record reader as "
                                        "\"\""},
        {2, K::CommKeyUnlisted, "differs from \"UnInstallFolder\" only in letter case"}}},
      {"quotes around the GUID, which the uninstaller takes from the record reader",
       head + "AppName=Demo\r\nGUID=\"G\"\r\nDescPath=C:\\D\r\n" + tail,
       {{4, K::ReadersDisagree, "[Comm] GUID reads \"\"G\"\" to the record reader and \"G\" to the system's profile "
                                "reader: the uninstaller refuses a record its two readers read otherwise"},
        {4, K::NotWritable, "its GUID would read otherwise to the system's profile reader"}}},
      {"SetupType that is no number", head + "AppName=Demo\r\nGUID=G\r\nDescPath=C:\\D\r\nCompent=\r\nFileGroup=\r\nSetupType=full\r\n",
       {{8, K::NumberText, "reads as 0"}}},
  });
}

// The run leaves alone what a path without a drive or share names, and its
// final steps refuse folders that are not the installation's own.
TEST_F(CheckTest, PathsAndFoldersTheUninstallerLeavesAlone) {
  auto comm = [](const std::string& uninstallFolder, const std::string& descPath) {
    return "[Comm]\r\nUnInstallFolder=" + uninstallFolder + "\r\nAppName=Demo\r\nGUID=DemoApp\r\nDescPath=" + descPath +
           "\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n";
  };
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  // The first three characters, as in "C:\" out of "C:\Windows", are the root of a drive that
  // surely exists on the machine running the test.
  const std::string drive = std::string(windows).substr(0, 3);
  char common[MAX_PATH];
  // The shared folder is asked from the system because its place differs between machines; without
  // it the case below would have no path to test.
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, 0, common)));
  // "\Temp\x.txt" starts at a root but names no drive, so it counts as not absolute.
  // "C:\App\..\a.txt" and "\\server\share\App" get no finding: dots inside a path with a drive,
  // and a share in place of a drive, are accepted.
  CheckCases({
      {"paths without a drive or share",
       "[CopyFile]\r\nItem1=notes.txt\r\nItem2=\\Temp\\x.txt\r\nItem3=C:\\App\\..\\a.txt\r\n"
       "[CreateDir]\r\nItem1=cache\r\nItem2=\\\\server\\share\\App\r\n"
       "[ShellObj]\r\nItem1=Shortcut,Menu.lnk\r\n" + kComm,
       {{2, K::PathNotAbsolute, "FileName \"notes.txt\" is not an absolute path"},
        {3, K::PathNotAbsolute, "\\Temp\\x.txt"},
        {6, K::PathNotAbsolute, "DirName \"cache\""},
        {9, K::PathNotAbsolute, "Path \"Menu.lnk\""}}},
      {"DescPath at a drive root", comm("C:\\Apps\\Demo\\Uninstall", drive),
       {{5, K::DescPathNotSwept, "the root of a drive or share"}}},
      {"DescPath a shared system folder", comm("C:\\Apps\\Demo\\Uninstall", common),
       {{5, K::DescPathNotSwept, "is the system's folder"}}},
      {"DescPath without a drive", comm("C:\\Apps\\Demo\\Uninstall", "Demo"),
       {{5, K::DescPathNotSwept, "not an absolute path"}}},
      {"UnInstallFolder without a drive", comm("Uninstall", "C:\\Apps\\Demo"),
       {{2, K::UninstallFolderRefused, "leaves it alone"}}},
  });
}

// Paths the run refuses although they have a drive or share, each with the
// true reason; folders named in any spelling of a system folder; the
// uninstaller's own files listed as files; an uninstall folder elsewhere.
TEST_F(CheckTest, PathsTheUninstallerRefusesWithTheirReasons) {
  auto comm = [](const std::string& uninstallFolder, const std::string& descPath) {
    return "[Comm]\r\nUnInstallFolder=" + uninstallFolder + "\r\nAppName=Demo\r\nGUID=DemoApp\r\nDescPath=" + descPath +
           "\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n";
  };
  char programFiles[MAX_PATH], startup[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles)));
  // The create flag has the system make the startup folder if the account has none yet; otherwise
  // the call could fail and end the test before its cases.
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_STARTUP | CSIDL_FLAG_CREATE, nullptr, 0, startup)));
  // Forward slashes give the same folder another spelling, which the check must still know as the
  // system's.
  std::string startupSlashed = startup;
  for (char& c : startupSlashed)
    if (c == '\\') c = '/';
  // Past what the wide calls take: past MAX_PATH a path is one the
  // uninstaller acts on.
  const std::string longPath = "C:\\App\\" + std::string(33000, 'a');
  // The folder has to exist for this finding: kComm's C:\Apps\Demo\Uninstall is not the folder of
  // the test's record file either, and draws none.
  MakeDirs(m_dir / "Other\\Uninstall");
  // A DescPath of 307 characters gets no finding, as length alone is no reason to refuse it below
  // the wide limit. The uninstaller's own files are looked for in the record's UnInstallFolder,
  // not in the scratch folder, and without regard to letter case or the kind of slash:
  // UNINSTALL.EXE is caught, while readme.txt beside it is not. The section makes no difference,
  // since folder and shell items naming such a file are reported too.
  CheckCases({
      {"paths that name no file of a drive, and system folders",
       "[CopyFile]\r\nItem1=\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\x.dll\r\nItem2=" + longPath +
           "\r\nItem3=C:\\App\\nul.txt\r\n[CreateDir]\r\nItem1=\\\\?\\" + programFiles + "\r\n[ShellObj]\r\nItem1=Group," +
           startupSlashed + "\r\nItem2=Shortcut,C:\\App\\x.lnk:alt\r\n" + kComm,
       {{2, K::PathRefused, "names a device, a volume or a pipe"},
        {3, K::PathRefused, "is longer than the 32,767 characters"},
        {4, K::PathRefused, "holds a device name"},
        {6, K::PathRefused, "is the system's folder"},
        {8, K::PathRefused, "is the system's folder"},
        {9, K::PathRefused, "names a stream"}}},
      {"DescPath a system folder behind a device prefix", comm("C:\\Apps\\Demo\\Uninstall", "\\\\?\\" + std::string(programFiles)),
       {{5, K::DescPathNotSwept, "is the system's folder"}}},
      {"DescPath past MAX_PATH", comm("C:\\Apps\\Demo\\Uninstall", "C:\\App\\" + std::string(300, 'a')), {}},
      {"UnInstallFolder another folder that exists", comm(m_dir / "Other\\Uninstall", "C:\\Apps\\Demo"),
       {{2, K::UninstallFolderElsewhere, "is another folder than the one this record file is in"}}},
      {"the uninstaller's own files listed",
       "[CopyFile]\r\nItem1=C:\\Apps\\Demo\\Uninstall\\Setup.qxf\r\nItem2=C:/Apps/Demo/Uninstall/UNINSTALL.EXE\r\n"
       "Item3=C:\\Apps\\Demo\\Uninstall\\readme.txt\r\n" + kComm,
       {{2, K::UninstallerFileListed, "one of the uninstaller's own files"},
        {3, K::UninstallerFileListed, "Do not list it"}}},
      {"the uninstaller's own files named by folder and shell items",
       "[CreateDir]\r\nItem1=C:\\Apps\\Demo\\Uninstall\\Setup.qxf\r\n[ShellObj]\r\n"
       "Item1=Shortcut,C:\\Apps\\Demo\\Uninstall\\TopBar.bmp\r\nItem2=Group,C:\\Apps\\Demo\\Uninstall\\LeftBar.bmp\r\n" +
           kComm,
       {{2, K::UninstallerFileListed, "DirName \"C:\\Apps\\Demo\\Uninstall\\Setup.qxf\" is one of the uninstaller's"},
        {4, K::UninstallerFileListed, "Path \"C:\\Apps\\Demo\\Uninstall\\TopBar.bmp\" is one of the uninstaller's"},
        {5, K::UninstallerFileListed, "the clean-up at the end deletes it"}}},
      {"DescPath on another computer's disk", comm("C:\\Apps\\Demo\\Uninstall", "\\\\otherpc\\C$\\Apps\\Demo"),
       {{5, K::DescPathNotSwept, "is not on one of this computer's own fixed drives"}}},
      {"UnInstallFolder on another computer's disk", comm("\\\\otherpc\\C$\\Apps\\Demo\\Uninstall", "C:\\Apps\\Demo"),
       {{2, K::UninstallFolderRefused, "is not on one of this computer's own fixed drives"}}},
  });
}

TEST_F(CheckTest, Values) {
  auto file = [](const std::string& suffixLine) { return "[CopyFile]\r\nItem1=C:\\a.txt\r\n" + suffixLine + "\r\n" + kComm; };
  // "2007/5/8" stops at the first slash, so only 1 of 6 numbers is read. 30 February 2007 is
  // carried over to 2 March, as that month had 28 days, whereas month 13 becomes 1. Number data
  // may be written signed or unsigned, from -2147483648 to 4294967295; 4294967296 is one too many,
  // but only where DataType is 1. In that case Data stands before its DataType line, so the
  // verdict can't be given while reading line by line.
  CheckCases({
      {"ModifyDate without a time", file("Item1_ModifyDate=2007-5-8"),
       {{3, K::ModifyDateMalformed, "3 of its 6 numbers are read and the rest count as 0; the uninstaller takes it as 2007-05-08 00:00:00"}}},
      {"ModifyDate with slashes", file("Item1_ModifyDate=2007/5/8 4:35:49"),
       {{3, K::ModifyDateMalformed, "1 of its 6 numbers"}}},
      {"ModifyDate with text after it", file("Item1_ModifyDate=2007-5-8 4:35:49 PM"),
       {{3, K::ModifyDateMalformed, "\"PM\", which is ignored"}}},
      {"ModifyDate with month 13", file("Item1_ModifyDate=2007-13-8 4:35:49"),
       {{3, K::ModifyDateCorrected, "month 13 out of range is read as 1; the uninstaller takes it as 2007-01-08 04:35:49"}}},
      {"ModifyDate on 30 February", file("Item1_ModifyDate=2007-2-30 4:35:49"),
       {{3, K::ModifyDateCorrected, "carries it over; the uninstaller takes it as 2007-03-02 04:35:49"}}},
      {"ModifyDate with a two-digit year", file("Item1_ModifyDate=7-5-8 4:35:49"), {}},
      {"Uninstall 7", file("Item1_Uninstall=7"), {{3, K::UnknownUninstallFlag, "never removed"}}},
      {"Uninstall that is no number", file("Item1_Uninstall=yes"), {{3, K::NumberText, "\"yes\" reads as 0"}}},
      {"an empty Uninstall", file("Item1_Uninstall="), {{3, K::NumberText, "\"\" reads as 0"}}},
      {"an empty UpdateType", file("Item1_UpdateType="),
       {{3, K::NumberText, "\"\" reads as 0"}, {3, K::NotWritable, "its UpdateType is empty"}}},
      {"an empty ModifyDate", file("Item1_ModifyDate="),
       {{3, K::ModifyDateMalformed, nullptr}, {3, K::NotWritable, "its ModifyDate is empty"}}},
      {"suffixed lines without a main line", "[CopyFile]\r\nItem1_Uninstall=1\r\nItem1_RegType=1\r\n" + kComm,
       {{2, K::NotWritable, "[CopyFile] item 1: its FileName is missing"}}},
      {"UpdateType 9", file("Item1_UpdateType=9"), {{3, K::UnknownUpdateType, nullptr}}},
      {"UpdateType 2", file("Item1_UpdateType=2"), {}},
      {"RegType 4", file("Item1_RegType=4"), {{3, K::RegTypeRunsNothing, "nothing runs"}}},
      {"RegType 3", file("Item1_RegType=3"), {}},
      {"number data in unsigned and signed form",
       "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER,Software,v\r\nItem1_DataType=1\r\nItem1_Data=4294967295\r\n"
       "Item2=Value,HKEY_CURRENT_USER,Software,w\r\nItem2_DataType=1\r\nItem2_Data=-2147483648\r\n" + kComm,
       {}},
      {"number data beyond 32 bits",
       "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER,Software,v\r\nItem1_Data=4294967296\r\nItem1_DataType=1\r\n"
       "Item2=Value,HKEY_CURRENT_USER,Software,w\r\nItem2_DataType=0\r\nItem2_Data=4294967296\r\n" + kComm,
       {{3, K::DataOutOfRange, "Data \"4294967296\" of a number (DataType 1) names no 32-bit value"}}},
      {"DataType 2",
       "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER,Software,v\r\nItem1_DataType=2\r\nItem1_Uninstall=10\r\n" + kComm,
       {{3, K::UnknownDataType, nullptr}, {4, K::UnknownUninstallFlag, nullptr}}},
  });
}

// What the run makes of the file's text as a whole: a byte order mark, with
// which it converts the text or refuses it, and a path longer than the
// system's plain calls take.
TEST_F(CheckTest, TextFormsAndLongPaths) {
  // Puts a zero byte after each character, which is right for ASCII only. Each call also writes a
  // mark, so a second piece has to drop its first two bytes before it is appended.
  auto utf16 = [](const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    // The braces matter: they make a string of these two characters, while parentheses would take
    // the first as a repeat count.
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  const std::string longPath = "C:\\App\\" + std::string(270, 'a');
  // Whether a path of 277 characters can be used depends on the machine, so the test asks the same
  // path class and expects LongPath or PathRefused to match.
  const bool reached = CCheckedPath(longPath.c_str()).Verdict() == PathVerdict::Usable;
  CheckCases({
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + kCanonical,
       {{0, K::TextConverted,
         "the file is UTF-8 (it starts with its byte order mark): the uninstaller reads it converted to the ANSI "
         "code page 1252"}}},
      {"UTF-8 without a mark", "[CopyFile]\r\nItem1=C:\\Caf\xC3\xA9\r\n" + kComm,
       {{0, K::TextConverted,
         "the file is UTF-8 (it has no byte order mark, and its text is well-formed UTF-8 with characters beyond "
         "ASCII): the uninstaller reads it converted to the ANSI code page 1252"}}},
      {"UTF-8 without a mark, with a character the ANSI code page lacks",
       "[CopyFile]\r\nItem1=C:\\\xE4\xB8\xAD\r\n" + kComm,
       {{0, K::TextNotConverted, "the file is UTF-8 (it has no byte order mark, and its text is well-formed UTF-8 "
                                 "with characters beyond ASCII), and holds characters that the ANSI code page 1252 "
                                 "has no form for"}}},
      {"UTF-16, its lines where an editor shows them", utf16("[CopyFile]\r\nItem0=C:\\a\r\n" + kComm),
       {{0, K::TextConverted, "UTF-16 little endian"}, {2, K::ItemNumberNotPositive, nullptr}}},
      {"UTF-16 with a character the ANSI code page lacks",
       utf16("[CopyFile]\r\nItem1=C:\\") + std::string("\x00\x01", 2) + utf16("\r\n" + kComm).substr(2),
       {{0, K::TextNotConverted, "holds characters that the ANSI code page 1252 has no form for: the uninstaller "
                                 "refuses the record whole and removes nothing"}}},
      {"a path longer than 259 characters", "[CopyFile]\r\nItem1=" + longPath + "\r\n" + kComm,
       {{2, reached ? K::LongPath : K::PathRefused,
         reached ? "through its long form" : "is longer than the 259 characters"}}},
  });
}

// The exit status is 0 for a file without findings, 1 for one with findings, and 2 when there was
// nothing to check, be it an unreadable file or a missing argument. Findings go to the output,
// while reasons for status 2 go to the error stream.
TEST_F(CheckTest, ProgramReportsWithLineNumbersAndExitStatus) {
  std::string clean = Write(kCanonical);
  auto run = RunTool({"check", clean});
  EXPECT_EQ(0, run.exitCode);
  EXPECT_EQ(clean + ": the uninstaller reads every line as it is written\r\n", run.out);

  // Item3 follows item 1 directly, so it is above the next number, 2, and nothing later makes it:
  // one finding, printed as path, line and message, then a closing line with the total.
  std::string bad = Write("[CopyFile]\r\nItem1=C:\\a\r\nItem3=C:\\c\r\n" + kComm);
  run = RunTool({"check", bad});
  EXPECT_EQ(1, run.exitCode);
  EXPECT_EQ(bad + ":3: item number 3 is above the next one, and no line makes item 3: [CopyFile] has 1 item in "
                  "all; the line is ignored\r\n" + bad + ": 1 finding\r\n",
            run.out);

  run = RunTool({"check", m_dir / "missing.qxf"});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("cannot read")) << run.err;

  run = RunTool({"check"});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("Usage")) << run.err;
}

TEST_F(CheckTest, FileHeldByAnotherProgramCannotBeRead) {
  // The uninstaller's reader opens the record without sharing; a record held
  // open for writing elsewhere cannot be read.
  std::string path = Write(kCanonical);
  HANDLE held = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // If the file were not held, the tool would simply read it and the test would prove nothing
  // about sharing.
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  EXPECT_EQ(2, RunTool({"check", path}).exitCode);
  // The handle is closed only after the run. Closed earlier, the canonical file would be readable
  // and the status 0.
  CloseHandle(held);
}

}  // namespace

// The format command: a messy but valid record becomes canonical and reads
// back as the same document; a record holding what the canonical form cannot
// carry is not written, and each such value is named as check names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordFileTesting.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "ToolTesting.h"
#include "recordfile/SetupInfo.h"
#include "recordtool/RecordCheck.h"
#include "removal/InstallationView.h"
#include "recordtool/RecordFormatter.h"

namespace {

using namespace testing_support;
using recordfile_testing::DumpAll;
using recordtool_testing::RunTool;

const std::string kComm =
    "[Comm]\r\nUnInstallFolder=C:\\U\r\nAppName=Demo\r\nGUID=G\r\nDescPath=C:\\D\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n";

std::string LoadDump(const std::string& path) {
  CSetupInfo info;
  EXPECT_TRUE(info.Load(path.c_str())) << path;
  return DumpAll(info);
}

TEST(FormatTest, MessyButValidRecordBecomesCanonical) {
  ScratchDir dir("fmt");
  // Sections out of order and repeated, blanks around "=", blank lines,
  // lines of one item apart, an item made by its suffixed line, wrong count
  // lines, line ends of every kind the reader takes, no last line end.
  const std::string messy =
      "\r\n[Comm]\r\n  AppName = Demo  \r\nGUID=DemoApp\r\nUnInstallFolder=C:\\Apps\\Demo\\Uninstall\r\n"
      "DescPath=C:\\Apps\\Demo\r\n"
      "[RegItem]\rItem1_Data=1.0\rItem1=value,HKEY_LOCAL_MACHINE,Software\\Demo,Version\rItem1_DataType=0\r"
      "[CopyFile]\n\rItem1=C:\\Apps\\Demo\\demo.exe\n\rItem2=C:\\Apps\\Demo\\demo.dll\r\n\tItem1_Uninstall=0\r\n"
      "Item2_RegType=1\r\nCount=9\r\n\r\n"
      "[CreateDir]\r\nItem1 = C:\\Apps\\Demo\r\n"
      "[CopyFile]\r\nItem1_FileGroup=Main\r\nItem1_ModifyDate=2007-5-21 9:30:0\r\nItem2_Uninstall=0\r\n"
      "[ShellObj]\r\nItem1=Shortcut,C:\\Menu\\Demo\\Demo.lnk\r\n"
      "[Comm]\r\nSetupType=2";
  const std::string canonical =
      "[CopyFile]\r\nItem1=C:\\Apps\\Demo\\demo.exe\r\nItem1_Uninstall=0\r\nItem1_FileGroup=Main\r\n"
      "Item1_ModifyDate=2007-5-21 9:30:0\r\nItem2=C:\\Apps\\Demo\\demo.dll\r\nItem2_RegType=1\r\n"
      "Item2_Uninstall=0\r\nCount=2\r\n[CreateDir]\r\nItem1=C:\\Apps\\Demo\r\nCount=1\r\n[RegItem]\r\n"
      "Item1=value,HKEY_LOCAL_MACHINE,Software\\Demo,Version\r\nItem1_DataType=0\r\nItem1_Data=1.0\r\nCount=1\r\n"
      "[ShellObj]\r\nItem1=Shortcut,C:\\Menu\\Demo\\Demo.lnk\r\nCount=1\r\n"
      "[Comm]\r\nUnInstallFolder=C:\\Apps\\Demo\\Uninstall\r\nAppName=Demo\r\nGUID=DemoApp\r\n"
      "DescPath=C:\\Apps\\Demo\r\nCompent=\r\nFileGroup=\r\nSetupType=2\r\n";
  std::string in = dir / "messy.qxf";
  std::string out = dir / "canonical.qxf";
  WriteFileBytes(in, messy);

  auto run = RunTool({"format", in, out});
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  EXPECT_EQ("wrote " + out + " in canonical form\r\n", run.out);
  EXPECT_EQ(canonical, ReadFileBytes(out));
  EXPECT_EQ(LoadDump(in), LoadDump(out));

  // The canonical form is read exactly as written.
  std::vector<Finding> findings;
  ASSERT_TRUE(CheckRecordFile(out.c_str(), TestSystemFolders(), findings));
  EXPECT_TRUE(findings.empty()) << findings[0].message;

  // Formatting a canonical file over itself changes nothing.
  EXPECT_EQ(0, RunTool({"format", out, out}).exitCode);
  EXPECT_EQ(canonical, ReadFileBytes(out));
}

// What the canonical form once dropped and now carries: the flags of a
// "Key" item and a value with an empty name (a key's default value).
TEST(FormatTest, CarriesKeyFlagsAndEmptyNames) {
  ScratchDir dir;
  std::string in = dir / "in.qxf";
  std::string out = dir / "out.qxf";
  WriteFileBytes(in, "[RegItem]\r\nItem1=Key,HKEY_CURRENT_USER,Software,Demo\r\nItem1_Uninstall=1\r\n"
                     "Item2=Value,HKEY_CURRENT_USER,Software\\Demo,,\r\nItem2_Uninstall=2\r\n" + kComm);
  auto run = RunTool({"format", in, out});
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  EXPECT_NE(std::string::npos,
            ReadFileBytes(out).find("[RegItem]\r\nItem1=Key,HKEY_CURRENT_USER,Software,Demo\r\nItem1_Uninstall=1\r\n"
                                    "Item2=Value,HKEY_CURRENT_USER,Software\\Demo,,\r\nItem2_Uninstall=2\r\nCount=2\r\n"));
  EXPECT_EQ(LoadDump(in), LoadDump(out));
}

// [Comm] Platform of a 64-bit installation is read, kept by format and
// stamp, and reported by check only where it changes nothing.
TEST(FormatTest, KeepsThePlatformOfA64BitInstallation) {
  ScratchDir dir;
  std::string in = dir / "in.qxf";
  std::string out = dir / "out.qxf";
  WriteFileBytes(in, "[CopyFile]\r\nItem1=C:\\Apps\\Demo\\demo.exe\r\n" + kComm + "Platform=x64\r\n");
  auto run = RunTool({"format", in, out});
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  std::string formatted = ReadFileBytes(out);
  EXPECT_NE(std::string::npos, formatted.find("SetupType=0\r\nPlatform=x64\r\n")) << formatted;
  // On 32-bit Windows (a 32-bit prefix) check says the line changes nothing.
  auto valid = RunTool({"check", out});
  if (Is64BitWindows()) {
    EXPECT_EQ(0, valid.exitCode) << valid.out;
  } else {
    EXPECT_EQ(1, valid.exitCode);
    EXPECT_NE(std::string::npos, valid.out.find("changes nothing on this 32-bit Windows")) << valid.out;
  }
  EXPECT_EQ(0, RunTool({"stamp", out}).exitCode);
  EXPECT_NE(std::string::npos, ReadFileBytes(out).find("Platform=x64\r\n"));

  WriteFileBytes(in, "[CopyFile]\r\nItem1=C:\\Apps\\Demo\\demo.exe\r\n" + kComm + "Platform=arm\r\n");
  auto check = RunTool({"check", in});
  EXPECT_EQ(1, check.exitCode);
  EXPECT_NE(std::string::npos, check.out.find("Platform \"arm\" is not x64")) << check.out;
}

// A record that holds what the record file cannot carry is not written at
// all; format names every such value, and check reports each of them too.
TEST(FormatTest, RefusesWhatTheRecordFileCannotCarryAsCheckSays) {
  ScratchDir dir;
  std::string in = dir / "lossy.qxf";
  std::string out = dir / "out.qxf";
  WriteFileBytes(in,
                 "[CopyFile]\r\nItem1=C:\\a.txt\r\nItem1_ModifyDate=\r\nItem2_Uninstall=1\r\nItem3=C:\\c.txt\r\n"
                 "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER,Software\r\nItem1_UpdateType=\r\n" + kComm);
  std::vector<CUnwritableValue> unwritable;
  DWORD error = 0;
  ASSERT_EQ(FormatResult::CannotCarry, FormatRecordFile(in.c_str(), out.c_str(), unwritable, error));
  std::vector<std::string> described;
  for (const CUnwritableValue& value : unwritable) described.push_back(DescribeUnwritable(value));
  const std::vector<std::string> expected = {
      "[CopyFile] item 1: its ModifyDate is empty, which matches no file time, but the record file can only leave "
      "it out, which lets the file go unchecked: remove it or give it a date",
      "[CopyFile] item 2: its FileName is missing, so the item has no main line, and the items after it would lose "
      "their numbers",
      "[RegItem] item 1: its Type is missing, so the item has no main line, and the items after it would lose their "
      "numbers",
  };
  EXPECT_EQ(expected, described);

  auto run = RunTool({"format", in, out});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_FALSE(PathExists(out));
  std::string listed;
  for (const std::string& text : expected) listed += "cannot carry: " + text + "\r\n";
  EXPECT_EQ(listed, run.out);
  EXPECT_NE(std::string::npos, run.err.find("nothing written to " + out)) << run.err;

  std::vector<Finding> findings;
  ASSERT_TRUE(CheckRecordFile(in.c_str(), TestSystemFolders(), findings));
  std::vector<std::pair<int, std::string>> notWritable;
  for (const Finding& finding : findings) {
    if (finding.kind == FindingKind::NotWritable) notWritable.push_back({finding.line, finding.message});
  }
  ASSERT_EQ(3u, notWritable.size());
  const int lines[] = {3, 4, 7};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i], notWritable[i].first);
    EXPECT_EQ(0u, notWritable[i].second.find(expected[i])) << notWritable[i].second;
  }
}

// Format reads the record as the uninstaller does. One the uninstaller
// refuses is not written anew as a record it would read whole: its lines
// that one reader missed would be lost for good. One it reads whole is
// written with the values the uninstaller takes: a DescPath in quotes, which
// the profile reader takes off, is written without them.
TEST(FormatTest, WritesWhatTheUninstallerReadsAndNothingItRefuses) {
  ScratchDir dir("fmt");
  const std::string comm = "UnInstallFolder=C:\\U\r\nAppName=Demo\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n";
  const struct {
    const char* label;
    std::string bytes;
    const char* err;  // a piece of what it says
  } cases[] = {
      {"a header the profile reader reads otherwise",
       "[CopyFile ]\r\nItem1=C:\\a.txt\r\n[Comm]\r\nGUID=G\r\nDescPath=C:\\D\r\n" + comm,
       "the uninstaller would remove nothing: "},
      {"a quoted GUID", "[Comm]\r\nGUID=\"G\"\r\nDescPath=C:\\D\r\n" + comm,
       "cannot be read whole: [Comm] GUID reads \"\"G\"\" to the record reader and \"G\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string in = dir / "in.qxf";
    std::string out = dir / "out.qxf";
    WriteFileBytes(in, c.bytes);
    auto run = RunTool({"format", in, out});
    EXPECT_EQ(2, run.exitCode);
    EXPECT_NE(std::string::npos, run.err.find(c.err)) << run.err;
    EXPECT_FALSE(PathExists(out));
  }

  std::string in = dir / "quoted.qxf";
  std::string out = dir / "unquoted.qxf";
  WriteFileBytes(in, "[Comm]\r\nGUID=G\r\nDescPath=\"C:\\D\"\r\n" + comm);
  auto run = RunTool({"format", in, out});
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  const std::string written = ReadFileBytes(out);
  EXPECT_NE(std::string::npos, written.find("\r\nDescPath=C:\\D\r\n")) << written;
  EXPECT_NE(std::string::npos, written.find("\r\nUnInstallFolder=C:\\U\r\n")) << written;
}

TEST(FormatTest, ExitStatusTwoWhenItCannotReadOrWrite) {
  ScratchDir dir("fmt");
  std::string in = dir / "in.qxf";
  WriteFileBytes(in, kComm);
  auto run = RunTool({"format", dir / "missing.qxf", dir / "out.qxf"});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("cannot read")) << run.err;
  EXPECT_FALSE(PathExists(dir / "out.qxf"));

  run = RunTool({"format", in, dir / "no such folder\\out.qxf"});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("cannot write")) << run.err;

  EXPECT_EQ(2, RunTool({"format", in}).exitCode);
}

}  // namespace

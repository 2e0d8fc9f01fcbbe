// The record reader and the system's profile reader on the same bytes: the
// run reads a record whole only where both see the same sections and the
// same [Comm] GUID, DescPath and UnInstallFolder. The cases are the line
// ends, headers and values on which the two readers part (tests/WINE.md
// says what Wine's profile reader does with each).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordFileTesting.h"
#include "TestSupport.h"
#include "recordfile/ReaderAgreement.h"
#include "recordfile/RecordNames.h"
#include "recordfile/SetupInfo.h"

namespace {

using namespace std::string_literals;
using namespace testing_support;
using recordfile_testing::Printable;

// The differences, one a line: "record [X]", "profile [X]" or "Comm KEY".
std::string Differences(const std::string& path) {
  CProfileReading profile;
  ReadThroughProfile(path.c_str(), profile);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  CSetupInfo info;
  if (!info.Load(path.c_str())) return "not loaded";
  std::vector<CReaderDisagreement> found;
  const BOOL agree = CompareReaders(info, profile, found);
  std::string text;
  for (const CReaderDisagreement& d : found) {
    if (!text.empty()) text += "|";
    switch (d.kind) {
      case CReaderDisagreement::Kind::SectionOnlyInRecordReader: text += "record [" + d.name.Str() + "]"; break;
      case CReaderDisagreement::Kind::SectionOnlyInProfileReader: text += "profile [" + d.name.Str() + "]"; break;
      case CReaderDisagreement::Kind::CommValue: text += "Comm " + d.name.Str(); break;
    }
  }
  EXPECT_EQ(agree != FALSE, text.empty());
  return text;
}

TEST(ReaderAgreementTest, WhereTheTwoReadersPart) {
  const std::string comm = "[Comm]\r\nGUID=G\r\nDescPath=C:\\D\r\nUnInstallFolder=C:\\D\\U\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* differences;  // empty: the two agree
  };
  const Case cases[] = {
      {"CR LF", "[CopyFile]\r\nItem1=C:\\a\r\n" + comm, ""},
      {"carriage returns alone", "[CopyFile]\rItem1=C:\\a\r[Comm]\rGUID=G\r", ""},
      {"a line feed and [ inside a value: no header to either", "[CopyFile]\r\nItem1=C:\\a\n[b\r\n" + comm, ""},
      {"a line feed and a header inside a value", "[CopyFile]\r\nItem1=C:\\a\n[b]\r\n" + comm, "profile [b]"},
      {"line feeds alone", "[CopyFile]\nItem1=C:\\a\n[Comm]\nGUID=G\n", "profile [Comm]|profile [CopyFile]|Comm GUID"},
      {"line feeds alone, the last line a header", "[CopyFile]\nItem1=C:\\a\n[Comm]\nGUID=G\n[Last]",
       "record [CopyFile]\nItem1=C:\\a\n[Comm]\nGUID=G\n[Last]|profile [Comm]|profile [CopyFile]|profile [Last]|"
       "Comm GUID"},
      {"a line feed inside a [Comm] value", "[Comm]\r\nGUID=G\nDescPath=C:\\Other\r\n", "Comm GUID|Comm DescPath"},
      {"text after a header", "[CopyFile]\r\nItem1=C:\\a\r\n[CreateDir] folders\r\n" + comm, "profile [CreateDir]"},
      {"blanks inside the brackets", "[ CopyFile ]\r\nItem1=C:\\a\r\n" + comm,
       "record [ CopyFile ]|profile [CopyFile]"},
      {"an empty section name, to neither a section", "[CopyFile]\r\nItem1=C:\\a\r\n[]\r\nGUID=X\r\n" + comm, ""},
      {"a second [Comm]: the profile reader reads the first", "[Comm]\r\nAppName=A\r\n[CopyFile]\r\n" + comm,
       "Comm GUID|Comm DescPath|Comm UnInstallFolder"},
      {"quotes around a value", "[Comm]\r\nGUID=G\r\nDescPath=\"C:\\D\"\r\n", "Comm DescPath"},
      {"a tab before =", "[Comm]\r\nGUID\t=G\r\n", "Comm GUID"},
      {"a NUL byte in a header", "[Copy\0File]\r\nItem1=C:\\a\r\n"s + comm, "record [CopyFile]|profile [Copy]"},
      {"a control-Z after a header", "[Comm]\x1a\r\nGUID=G\r\n", "profile [Comm]|Comm GUID"},
      {"a DescPath longer than the run reads", "[Comm]\r\nDescPath=C:\\" + std::string(1100, 'd') + "\r\n",
       "Comm DescPath"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF[CopyFile]\r\nItem1=C:\\a\r\n" + comm, ""},
      {"UTF-16 without a mark: bytes to one, nothing to the other",
       std::string("[\0C\0o\0m\0m\0]\0\r\0\n\0G\0U\0I\0D\0=\0G\0\r\0\n\0", 32), "record [Comm]|Comm GUID"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Printable(c.bytes));
    std::string path = dir / ("Setup" + std::to_string(&c - cases) + ".qxf");
    WriteFileBytes(path, c.bytes);
    EXPECT_EQ(Printable(c.differences), Printable(Differences(path)));
  }
}

// Windows' profile reader may take a UTF-8 mark for characters of the first
// line, which then is no header: the section the mark stands before is then
// missing from its list, and only that one is no difference.
TEST(ReaderAgreementTest, AProfileReaderThatDoesNotKnowTheUtf8Mark) {
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  WriteFileBytes(path, "\xEF\xBB\xBF[CopyFile]\r\nItem1=C:\\a\r\n[CreateDir]\r\nItem1=C:\\d\r\n[Comm]\r\nGUID=G\r\n");
  CSetupInfo info;
  ASSERT_TRUE(info.Load(path.c_str()));
  EXPECT_EQ(CString("CopyFile"), info.m_reading.headerAfterMark);
  CProfileReading profile;
  profile.SetValue(comm_key::kGUID, "G");
  profile.sections = {"CreateDir", "Comm"};
  std::vector<CReaderDisagreement> found;
  EXPECT_TRUE(CompareReaders(info, profile, found));
  profile.sections = {"CopyFile", "Comm"};
  EXPECT_FALSE(CompareReaders(info, profile, found));
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(CString("CreateDir"), found[0].name);

  // Without the mark every section counts.
  WriteFileBytes(path, "[CopyFile]\r\nItem1=C:\\a\r\n[Comm]\r\nGUID=G\r\n");
  ASSERT_TRUE(info.Load(path.c_str()));
  profile.sections = {"Comm"};
  found.clear();
  EXPECT_FALSE(CompareReaders(info, profile, found));
}

// The run reads through the profile reader what kCommKeys marks, each as
// far as its buffer goes: AppName as the question shows it, the compared
// values as far as the record reader's comparison reaches.
TEST(ReaderAgreementTest, TheRunsReadingGoesAsFarAsItsBuffers) {
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  WriteFileBytes(path, "[Comm]\r\nAppName=" + std::string(250, 'a') + "\r\nGUID=G\r\nDescPath=" +
                           std::string(1100, 'd') + "\r\nCompent=C\r\n");
  CProfileReading profile;
  ReadThroughProfile(path.c_str(), profile);
  EXPECT_EQ(199, profile.Value(comm_key::kAppName).GetLength());
  EXPECT_EQ(CString("G"), profile.Value(comm_key::kGUID));
  EXPECT_EQ(1023, profile.Value(comm_key::kDescPath).GetLength());
  EXPECT_EQ(CString(""), profile.Value(comm_key::kUnInstallFolder));
  // Not read through the profile reader at all.
  EXPECT_EQ(CString(""), profile.Value(comm_key::kCompent));
  // One value on its own is read as far as the compared ones.
  EXPECT_EQ(250, ReadProfileCommValue(path.c_str(), comm_key::kAppName).GetLength());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

}  // namespace

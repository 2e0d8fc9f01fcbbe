// The record reader and the system's profile reader on the same bytes: the
// run reads a record whole only where both see the same sections, read the
// same [Comm] GUID and Platform (which the run takes from the record
// reader), and the profile reader finds, and reads whole, the DescPath and
// UnInstallFolder the run takes from it. The cases are the line ends,
// headers and values on which the two readers part (tests/WINE.md says what
// Wine's profile reader does with each).
#include <gtest/gtest.h>

#include <set>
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

// The differences, one a line: "record [X]", "profile [X]", "Comm KEY" (read
// otherwise), "missed KEY" (no line for the profile reader) or "cut KEY".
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
      case CReaderDisagreement::Kind::CommLineMissed: text += "missed " + d.name.Str(); break;
      case CReaderDisagreement::Kind::CommValueCut: text += "cut " + d.name.Str(); break;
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
      {"a line feed inside a [Comm] value: the run takes DescPath from the profile reader, which reads it",
       "[Comm]\r\nGUID=G\nDescPath=C:\\Other\r\n", "Comm GUID"},
      {"text after a header", "[CopyFile]\r\nItem1=C:\\a\r\n[CreateDir] folders\r\n" + comm, "profile [CreateDir]"},
      {"blanks inside the brackets", "[ CopyFile ]\r\nItem1=C:\\a\r\n" + comm,
       "record [ CopyFile ]|profile [CopyFile]"},
      {"an empty section name, to neither a section", "[CopyFile]\r\nItem1=C:\\a\r\n[]\r\nGUID=X\r\n" + comm, ""},
      {"a second [Comm]: the profile reader reads the first and finds no line of the second",
       "[Comm]\r\nAppName=A\r\n[CopyFile]\r\n" + comm, "Comm GUID|missed DescPath|missed UnInstallFolder"},
      {"a second [Comm] holding only what the run takes from the record reader too",
       "[Comm]\r\nGUID=G\r\nDescPath=C:\\D\r\nUnInstallFolder=C:\\D\\U\r\n[CopyFile]\r\n[Comm]\r\nCompent=c\r\n", ""},
      {"quotes around DescPath, which the run takes from the profile reader", "[Comm]\r\nGUID=G\r\nDescPath=\"C:\\D\"\r\n",
       ""},
      {"quotes around UnInstallFolder", "[Comm]\r\nGUID=G\r\nUnInstallFolder=\"C:\\D\\U\"\r\n", ""},
      {"UninstallFolder in another case, which only the profile reader reads",
       "[Comm]\r\nGUID=G\r\nUninstallFolder=C:\\D\\U\r\n", ""},
      {"a tab before the = of DescPath", "[Comm]\r\nGUID=G\r\nDescPath\t=C:\\D\r\n", ""},
      {"DescPath given twice: the profile reader's first is the run's", "[Comm]\r\nDescPath=C:\\D\r\nDescPath=C:\\E\r\n", ""},
      {"quotes around the GUID, which the run takes from the record reader", "[Comm]\r\nGUID=\"G\"\r\n", "Comm GUID"},
      {"a tab before =", "[Comm]\r\nGUID\t=G\r\n", "Comm GUID"},
      {"a tab after =", "[Comm]\r\nGUID=\tG\r\n", "Comm GUID"},
      {"guid in another case", "[Comm]\r\nguid=G\r\n", "Comm GUID"},
      {"the GUID given twice", "[Comm]\r\nGUID=G\r\nGUID=H\r\n", "Comm GUID"},
      {"platform in another case", "[Comm]\r\nGUID=G\r\nplatform=x64\r\n", "Comm Platform"},
      {"a NUL byte in a header", "[Copy\0File]\r\nItem1=C:\\a\r\n"s + comm, "record [CopyFile]|profile [Copy]"},
      {"a control-Z after a header", "[Comm]\x1a\r\nGUID=G\r\n", "profile [Comm]|Comm GUID"},
      {"a DescPath longer than the run reads", "[Comm]\r\nDescPath=C:\\" + std::string(1100, 'd') + "\r\n",
       "cut DescPath"},
      {"a GUID longer than the run reads", "[Comm]\r\nGUID=" + std::string(1100, 'g') + "\r\n", "cut GUID"},
      {"a DescPath of 1023 characters, as far as the run reads", "[Comm]\r\nDescPath=C:\\" + std::string(1020, 'd') + "\r\n",
       ""},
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

size_t CountFiles(const std::string& pattern) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  size_t count = 0;
  do ++count;
  while (FindNextFileA(find, &found));
  FindClose(find);
  return count;
}

// A text the record reader reads converted (a mark, or UTF-8 without one)
// is read by the profile reader from a converted copy: the same sections
// on every system (Windows' profile reader may take a UTF-8 mark for
// characters of the first line), and the same characters in the values. The
// copy goes at once.
TEST(ReaderAgreementTest, AConvertedTextIsReadFromItsConvertedCopy) {
  // A character of each code page the tests run in, in UTF-8 and in the
  // ANSI code page.
  const bool shiftJis = GetACP() == 932;
  if (GetACP() != 1252 && !shiftJis) GTEST_SKIP() << "code page " << GetACP();
  const std::string utf8 = shiftJis ? "\xE4\xB8\xAD" : "\xC3\xA9";
  const std::string ansi = shiftJis ? "\x92\x86" : "\xE9";
  const std::string record = "[CopyFile]\r\nItem1=C:\\a\r\n[CreateDir]\r\nItem1=C:\\d\r\n[Comm]\r\nGUID=G\r\n"
                             "DescPath=C:\\M" + utf8 + "ller\r\n";
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  for (const std::string& bytes : {"\xEF\xBB\xBF" + record, record}) {
    SCOPED_TRACE(Printable(bytes));
    WriteFileBytes(path, bytes);
    const size_t before = CountFiles(std::string(temp) + "Setup-*.qxf");
    CProfileReading profile;
    ReadThroughProfile(path.c_str(), profile);
    EXPECT_EQ(bytes == record ? RecordTextForm::Utf8NoMark : RecordTextForm::Utf8, profile.form);
    EXPECT_EQ((std::set<CString>{"CopyFile", "CreateDir", "Comm"}), profile.sections);
    EXPECT_EQ(CString(("C:\\M" + ansi + "ller").c_str()), profile.Value(comm_key::kDescPath));
    EXPECT_EQ(before, CountFiles(std::string(temp) + "Setup-*.qxf"));
    CSetupInfo info;
    ASSERT_TRUE(info.Load(path.c_str()));
    std::vector<CReaderDisagreement> found;
    EXPECT_TRUE(CompareReaders(info, profile, found));
  }

  // A character without a form in the ANSI code page: nothing is read.
  WriteFileBytes(path, "[Comm]\r\nGUID=G\r\nDescPath=C:\\\xC4\x80\r\n");
  CProfileReading profile;
  ReadThroughProfile(path.c_str(), profile);
  EXPECT_FALSE(profile.converted);
  EXPECT_TRUE(profile.sections.empty());
  EXPECT_EQ(CString(), profile.Value(comm_key::kGUID));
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
  EXPECT_TRUE(profile.cut[1]);
  EXPECT_FALSE(profile.cut[0]);
  EXPECT_EQ(CString(""), profile.Value(comm_key::kUnInstallFolder));
  // Not read through the profile reader at all.
  EXPECT_EQ(CString(""), profile.Value(comm_key::kCompent));
  // One value on its own is read as far as the compared ones.
  EXPECT_EQ(250, ReadProfileCommValue(path.c_str(), comm_key::kAppName).GetLength());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

}  // namespace

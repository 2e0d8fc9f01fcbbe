// What the report of a run calls each item: from the result its removal
// gave, never from what the run meant to do. Items the rules pass over stay
// and say why; a part of an item that failed makes the item fail.
#include <gtest/gtest.h>

#include <memory>

#include "TestMachine.h"
#include "TestSupport.h"
#include "run/CleanupLines.h"
#include "run/LineText.h"
#include "run/OutcomeText.h"
#include "run/RunReport.h"
#include "run/UninstallRun.h"
#include "unregister/ComponentRegistration.h"

namespace {

using namespace testing_support;

class RunReportTest : public ::testing::Test {
 protected:
  // Runs the record's sections on the machine, reported.
  void Run(const std::string& sections) {
    WriteFileBytes(m_dir / "Setup.qxf", sections + "[Comm]\r\nAppName=Report\r\nGUID=RunReportTest-" +
                                            std::to_string(GetCurrentProcessId()) + "\r\n");
    // A record is loaded once per installation object: a new one for each.
    m_pInfo.reset(new CUninstallInfo);
    m_pInfo->m_strPath = (m_dir / "Setup.qxf").c_str();
    m_report.Begin(*m_pInfo);
    CUninstallRun run(*m_pInfo, OwnMachine(), m_report);
    run.Run();
  }
  const CReportLine* Find(ItemSection section, int number) const {
    for (const CReportLine& line : m_report.Lines())
      if (line.section == section && line.number == number) return &line;
    return nullptr;
  }

  ScratchDir m_dir{"report"};
  std::unique_ptr<CUninstallInfo> m_pInfo;
  CRunReport m_report;
};

// Each of these stays, by rule, with its reason: none is "gone".
TEST_F(RunReportTest, WhatTheRulesPassOverIsKeptWithItsReason) {
  const struct {
    ItemSection section;
    const char* item;
    const char* reason;
    const char* plain;
  } cases[] = {
      {ItemSection::RegItem, "Item1=Value,HKEY_USERS,.DEFAULT\\Software\\Report,Setting",
       "its Root names none of the keys the uninstaller knows", "The uninstall information about this is incomplete"},
      {ItemSection::RegItem, "Item1=Value,HKEY_CURRENT_USER,Software\\Report", "its entry lacks a field",
       "The uninstall information about this is incomplete"},
      {ItemSection::ShellObj, "Item1=Folder,C:\\Report\\x.lnk", "is neither Group nor Shortcut",
       "The uninstall information about this is incomplete"},
      {ItemSection::ShellObj, "Item1_Uninstall=1", "it has no Type", "The uninstall information about this is incomplete"},
      {ItemSection::RegItem, "Item1=Key,HKEY_CURRENT_USER,Software\\Report,,",
       "its Name is empty, so it names no key of its own", "The uninstall information about this is incomplete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const char* header = c.section == ItemSection::RegItem ? "[RegItem]\r\n" : "[ShellObj]\r\n";
    Run(std::string(header) + c.item + "\r\nCount=1\r\n");
    const CReportLine* line = Find(c.section, 1);
    std::string lines;
    for (const CReportLine& each : m_report.Lines()) lines += LineItemName(each).Str() + ": " + DescribeLine(each).Str() + "\n";
    ASSERT_NE(nullptr, line) << lines;
    EXPECT_STREQ("kept", StatusWord(line->End()));
    EXPECT_NE(std::string::npos, DescribeLine(*line).Str().find(c.reason)) << DescribeLine(*line).Str();
    EXPECT_EQ(c.plain, DescribeLinePlainly(*line).Str());
    CRunSummary summary = m_report.Summary();
    EXPECT_EQ(1, summary.recordedItems);
    EXPECT_EQ(1, summary.kept);
    // Kept by rule: the run still did all it should.
    EXPECT_EQ(0, summary.ExitCode());
  }
}

// A library whose unregistration fails: the file goes by its own rule, the
// registration it leaves is counted, with the entry point's code.
TEST_F(RunReportTest, AFailedUnregistrationFailsItsItem) {
  std::string library = m_dir / "comp.dll";
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\regcomponent.dll", library));
  WriteFileBytes(m_dir / "hresult.txt", "E_FAIL");
  Run("[CopyFile]\r\nItem1=" + library + "\r\nItem1_RegType=1\r\nCount=1\r\n");
  EXPECT_FALSE(PathExists(library));
  const CReportLine* line = Find(ItemSection::CopyFile, 1);
  ASSERT_NE(nullptr, line);
  EXPECT_EQ(Outcome::Removed, line->result.outcome);
  EXPECT_EQ(Outcome::Failed, line->registration.outcome);
  EXPECT_EQ(static_cast<DWORD>(E_FAIL), line->registration.error);
  EXPECT_STREQ("not removed", StatusWord(line->End()));
  EXPECT_NE(std::string::npos, DescribeLine(*line).Str().find("0x80004005")) << DescribeLine(*line).Str();
  EXPECT_EQ(1, m_report.Summary().failed);
  EXPECT_EQ(1, m_report.Summary().ExitCode());
  ASSERT_EQ(1u, StayedItems(m_report.Lines()).size());
  EXPECT_EQ(StayKind::Failed, StayedItems(m_report.Lines())[0].m_kind);
  EXPECT_EQ("Windows could not unregister this file (error 0x80004005)", StayedItems(m_report.Lines())[0].m_strPlainReason.Str());
  EXPECT_EQ(DescribeLine(*line), StayedItems(m_report.Lines())[0].m_strReason);
}

// Each item that stays gets one reason in everyday words beside the rules'
// own: a kept file, a folder that holds the user's files, a value that is
// set again. The rules' words stay for the log and the copied list.
TEST_F(RunReportTest, WhatStayedSaysWhyInEverydayWords) {
  MakeDirs(m_dir / "app\\docs");
  WriteFileBytes(m_dir / "app\\kept.ini", "k");
  WriteFileBytes(m_dir / "app\\docs\\mine.txt", "the user's own");
  Run("[CopyFile]\r\nItem1=" + (m_dir / "app\\kept.ini") + "\r\nItem1_Uninstall=1\r\nCount=1\r\n" +
      "[CreateDir]\r\nItem1=" + (m_dir / "app\\docs") + "\r\nCount=1\r\n");
  const struct {
    ItemSection section;
    const char* plain;
    const char* rules;
  } cases[] = {
      {ItemSection::CopyFile, "The installation asked to keep this", "Uninstall 1"},
      {ItemSection::CreateDir, "This folder still holds files that are not part of the installation", "not empty"},
  };
  for (const auto& c : cases) {
    const CReportLine* line = Find(c.section, 1);
    ASSERT_NE(nullptr, line) << c.plain;
    EXPECT_EQ(c.plain, DescribeLinePlainly(*line).Str());
    EXPECT_NE(std::string::npos, DescribeLine(*line).Str().find(c.rules)) << DescribeLine(*line).Str();
  }
  CStayedList stayed = StayedItems(m_report.Lines());
  ASSERT_EQ(2u, stayed.size());
  for (const CStayedItem& item : stayed) {
    EXPECT_FALSE(item.m_strPlainReason.IsEmpty()) << item.m_strItem.Str();
    EXPECT_NE(item.m_strPlainReason, item.m_strReason);
  }
}

// The everyday words for each outcome and decision that leaves an item
// where it is; an item that went has none.
TEST(PlainWordsTest, OneShortReasonPerOutcome) {
  const struct {
    ItemKind kind;
    RemovalResult result;
    const char* heldBy;
    const char* plain;
  } outcomes[] = {
      {ItemKind::File, RemovalResult::Of(Outcome::Removed), "", ""},
      {ItemKind::File, RemovalResult::Of(Outcome::NotThere), "", ""},
      {ItemKind::Directory, RemovalResult::Of(Outcome::NotEmpty), "",
       "This folder still holds files that are not part of the installation"},
      // What keeps a key may be the installation's own setting that the
      // rules keep (a default value another program took over).
      {ItemKind::Key, RemovalResult::Of(Outcome::NotEmpty), "", "This key still holds other settings"},
      {ItemKind::Value, RemovalResult::Of(Outcome::Ambiguous), "",
       "The uninstall information does not say which setting this is"},
      {ItemKind::File, RemovalResult::Of(Outcome::AtRestart, ERROR_SHARING_VIOLATION), "Sample Notes",
       "In use by Sample Notes: removed when Windows restarts"},
      {ItemKind::File, RemovalResult::Of(Outcome::AtRestart, ERROR_SHARING_VIOLATION), "",
       "In use: removed when Windows restarts"},
      {ItemKind::File, RemovalResult::Of(Outcome::Failed, ERROR_ACCESS_DENIED), "", "Windows denied access (error 5)"},
      {ItemKind::File, RemovalResult::Of(Outcome::Failed, ERROR_SHARING_VIOLATION), "",
       "Another program is using this file"},
      {ItemKind::Component, RemovalResult::Of(Outcome::Failed, ERROR_TIMEOUT), "",
       "Windows took too long to unregister this file"},
      {ItemKind::Component, RemovalResult::Of(Outcome::Failed, kEndedAtTimeLimit), "",
       "Its unregistration stopped responding and was ended after 30 seconds"},
      {ItemKind::Component, RemovalResult::Of(Outcome::Failed, STATUS_ACCESS_VIOLATION), "",
       "Its unregistration failed with an error in its own code (0xC0000005)"},
      {ItemKind::Component, RemovalResult::Of(Outcome::Failed, 0xE0434352u), "",
       "Its unregistration failed with an error in its own code (0xE0434352)"},
      {ItemKind::Component, RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(E_FAIL)), "",
       "Windows could not unregister this file (error 0x80004005)"},
      {ItemKind::Value, RemovalResult::Of(Outcome::PassedOver), "", "The uninstall information about this is incomplete"},
  };
  for (const auto& c : outcomes) EXPECT_EQ(c.plain, DescribePlainly(c.kind, c.result, c.heldBy)) << c.plain;

  // The rules' words of a component's failure, as the log and the copied
  // list give them: how another program's code ended, or its own answer.
  const struct {
    DWORD error;
    const char* says;
  } components[] = {
      {kEndedAtTimeLimit, "its unregistration stopped responding and was ended after 30 seconds: its registration stays"},
      {STATUS_ACCESS_VIOLATION,
       "its unregistration failed with an error in its own code (0xC0000005): its registration stays"},
      {ERROR_TIMEOUT, "its unregistration did not end in time: its registration stays"},
      {static_cast<DWORD>(E_FAIL), "its unregistration failed (error 0x80004005"},
      // A mapped NTSTATUS is an HRESULT like any other.
      {0xD0000005u, "its unregistration failed (error 0xD0000005"},
  };
  for (const auto& c : components)
    EXPECT_EQ(0u, DescribeOutcome(ItemKind::Component, RemovalResult::Of(Outcome::Failed, c.error)).find(c.says))
        << DescribeOutcome(ItemKind::Component, RemovalResult::Of(Outcome::Failed, c.error));

  const struct {
    RemovalReason reason;
    const char* plain;
  } decisions[] = {
      {RemovalReason::FileChanged, "You changed this file after it was installed"},
      {RemovalReason::SharedFileKeeps, "Another program still uses this file"},
      {RemovalReason::ValueChanged, "This setting was changed after installation"},
      {RemovalReason::FlagKeeps, "The installation asked to keep this"},
      {RemovalReason::DefaultValueChanged, "Another program may have taken this setting over"},
      {RemovalReason::DefaultValueUnrecorded, "The installation did not record what this setting held"},
      {RemovalReason::ReadingsAmbiguous, "The uninstall information does not say which setting this is"},
      {RemovalReason::NoReadingThere, ""},
      {RemovalReason::FileUnchanged, ""},
  };
  for (const auto& c : decisions) {
    RemovalDecision decision;
    decision.reason = c.reason;
    EXPECT_EQ(c.plain, DescribeDecisionPlainly(decision)) << c.plain;
  }
}

// A record whose lines end in line feeds alone is not read as a record:
// nothing is removed, and the summary says the record could not be read.
TEST_F(RunReportTest, ARecordOfLineFeedsAloneIsUnreadable) {
  WriteFileBytes(m_dir / "keep.txt", "k");
  std::string record = "[CopyFile]\nItem1=" + (m_dir / "keep.txt") + "\nCount=1\n[Comm]\nAppName=LF\nDescPath=" +
                       (m_dir / "desc") + "\n";
  MakeDirs(m_dir / "desc\\empty");
  WriteFileBytes(m_dir / "Setup.qxf", record);
  CUninstallInfo info;
  info.m_strPath = (m_dir / "Setup.qxf").c_str();
  m_report.Begin(info);
  CUninstallRun run(info, OwnMachine(), m_report);
  run.Run();
  EXPECT_FALSE(info.m_bReadWhole);
  EXPECT_TRUE(PathExists(m_dir / "keep.txt"));
  EXPECT_TRUE(PathExists(m_dir / "desc\\empty"));
  EXPECT_FALSE(m_report.Summary().readWhole);
  EXPECT_EQ(1603, m_report.Summary().ExitCode());
}

// The DescPath folder that stays (here it holds the uninstaller, and the
// clean-up that would remove it has not run) is listed by its path, as the
// user knows it; the log keeps the record's name for it.
TEST(StayedListTest, TheDescPathFolderIsShownByItsPath) {
  CUninstallInfo info;
  CRunReport report;
  report.Begin(info);
  const CString recorded("C:\\Acme\\Docs\\");
  const CString folder("C:\\Acme\\Docs");
  CItemOutcome outcome = CItemOutcome::Of(ItemSection::Comm, 0, ItemKind::DescFolder);
  outcome.recorded = &recorded;
  outcome.path = &folder;
  outcome.handedOver = true;
  outcome.result = RemovalResult::Of(Outcome::Kept);
  report.OnItemDone(outcome);

  const CStayedList stayed = StayedItems(report.Lines());
  ASSERT_EQ(1u, stayed.size());
  EXPECT_EQ("C:\\Acme\\Docs", stayed[0].m_strItem.Str());
  for (const CReportLine& line : report.Lines()) {
    if (line.kind == ItemKind::DescFolder) {
      EXPECT_EQ("DescPath C:\\Acme\\Docs", LineItemName(line).Str());
    }
  }
}

// One row per thing in the list of what stayed: the application's folder
// recorded as a created folder and as the DescPath, in two spellings, and a
// key the record names twice, each show once, with the reason that needs
// the user most.
TEST(StayedListTest, OneRowPerThing) {
  CUninstallInfo info;
  CRunReport report;
  report.Begin(info);
  const CString folder("C:\\Program Files (x86)\\Sample Notes");
  const CString spelled("C:\\PROGRAM FILES (X86)\\Sample Notes");
  CItemOutcome created = CItemOutcome::Of(ItemSection::CreateDir, 1, ItemKind::Directory);
  created.path = &folder;
  created.result = RemovalResult::Of(Outcome::NotEmpty);
  report.OnItemDone(created);
  CItemOutcome desc = CItemOutcome::Of(ItemSection::Comm, 0, ItemKind::DescFolder);
  desc.recorded = &spelled;
  desc.path = &spelled;
  desc.result = RemovalResult::Of(Outcome::NotEmpty);
  report.OnItemDone(desc);
  CRegItemFields fields;
  fields.type = "Key";
  fields.root = "HKEY_CURRENT_USER";
  fields.path = "Software";
  fields.name = "Sample Notes";
  for (int number : {1, 2}) {
    CItemOutcome key = CItemOutcome::Of(ItemSection::RegItem, number, ItemKind::Key);
    key.fields = &fields;
    key.result = number == 1 ? RemovalResult::Of(Outcome::NotEmpty) : RemovalResult::Of(Outcome::Failed, 5);
    report.OnItemDone(key);
  }

  const CStayedList stayed = StayedItems(report.Lines());
  ASSERT_EQ(2u, stayed.size());
  EXPECT_EQ(folder, stayed[0].m_strItem);
  EXPECT_EQ("key HKEY_CURRENT_USER\\Software\\Sample Notes", stayed[1].m_strItem.Str());
  EXPECT_EQ(StayKind::Failed, stayed[1].m_kind);
  EXPECT_EQ("not removed: no write access to its key: it stays", "not removed: " + stayed[1].m_strReason.Str());
}

// The program's own file, moved to a folder at its volume's root where it
// could be neither scheduled for deletion nor moved back, stays for good: the
// log says so, the list of what stayed names it, and the exit code is not 0.
TEST(StrandedProgramTest, IsAnItemThatCouldNotBeRemoved) {
  CUninstallInfo info;
  info.m_bReadWhole = TRUE;
  CRunReport report;
  report.Begin(info);
  report.KeepEveryLine(true);
  ScratchDir dir("stranded");
  const CString folder = (dir / "Uninst").c_str();
  const CString movedTo("D:\\UnInstall-12-0000abcd\\strQXTemp.exe");
  CCleanupLines lines(OwnMachine(), report.HandedOver(), report);
  lines.Ran(folder, movedTo, true, ERROR_ACCESS_DENIED);

  const CRunSummary summary = report.Summary();
  EXPECT_EQ(1, summary.failed);
  EXPECT_EQ(1, summary.ExitCode());
  const CStayedList stayed = StayedItems(report.Lines());
  ASSERT_EQ(1u, stayed.size());
  EXPECT_EQ(movedTo, stayed[0].m_strItem);
  EXPECT_EQ(StayKind::Failed, stayed[0].m_kind);
  EXPECT_EQ("the uninstaller moved its own program here to leave the uninstall folder, and it could be neither "
            "scheduled for deletion at the next restart (error 5: Access denied) nor moved back: it stays until it "
            "is deleted by hand",
            stayed[0].m_strReason.Str());
  EXPECT_EQ("The uninstaller's own program stays here: delete it yourself", stayed[0].m_strPlainReason.Str());
  for (const CReportLine& line : report.Lines()) {
    if (line.kind == ItemKind::UninstallFolder) {
      EXPECT_NE(std::string::npos,
                DescribeCleanup(*line.cleanup).Str().find(
                    "the uninstaller left it as D:\\UnInstall-12-0000abcd\\strQXTemp.exe, which could be neither "
                    "scheduled for deletion nor moved back: it stays there"));
    }
  }
}

}  // namespace

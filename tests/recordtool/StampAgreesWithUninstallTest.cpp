// Stamp on a prepared installation, then the user changes one file and one
// value: the plan and a real uninstall (the uninstall driver in its progress
// dialog, in this process) agree on what stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/RunReport.h"
#include "InstallationFixture.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "ToolTesting.h"
#include "recordtool/Plan.h"
#include "removal/RegistryRemoval.h"
#include "ui/ProgressDlg.h"

namespace {

using namespace testing_support;
using namespace recordtool_testing;

// Item numbers of the plan's entries with that reason, in record order.
std::vector<int> ItemsWith(const std::vector<const CReportLine*>& lines, RemovalReason reason) {
  std::vector<int> items;
  for (const CReportLine* line : lines) {
    if (line->decision->reason == reason) items.push_back(line->number);
  }
  std::sort(items.begin(), items.end());
  return items;
}

// The plan's files and registry items that go (acted) or stay.
std::vector<const CReportLine*> Files(const Plan& plan, bool acted) {
  return PhaseLines(plan, RunPhase::Files, acted);
}
std::vector<const CReportLine*> RegItems(const Plan& plan, bool acted) {
  return PhaseLines(plan, RunPhase::RegItems, acted);
}

TEST(StampAgreesWithUninstallTest, ThePlanAndTheUninstallKeepWhatChangedAfterTheStamp) {
  CPreparedInstallation inst;
  // The plan tests record a shortcut without a path, which no record file
  // can carry, so stamp would refuse the record: it goes first.
  std::string record = ReadFileBytes(inst.record);
  const std::string noPath = "Item4=Shortcut\r\nCount=4\r\n";
  ASSERT_NE(std::string::npos, record.find(noPath));
  WriteFileBytes(inst.record, record.replace(record.find(noPath), noPath.size(), "Count=3\r\n"));

  // The record's Mode data and changed.dat's date are wrong; gone.dat and
  // the key of item 6 are missing, so those two cannot be stamped.
  ToolRun run = RunTool({"stamp", inst.record});
  EXPECT_EQ(1, run.exitCode) << run.out << run.err;
  EXPECT_EQ(0u, run.out.find("stamped 2 files and 3 registry values")) << run.out;

  Plan stamped;
  ASSERT_TRUE(BuildPlan(inst.record.c_str(), TestSystemFolders(), stamped));
  EXPECT_EQ((std::vector<int>{3, 4}), ItemsWith(Files(stamped, true), RemovalReason::FileUnchanged));
  EXPECT_EQ((std::vector<int>{3, 4, 5}), ItemsWith(RegItems(stamped, true), RemovalReason::ValueUnchanged));

  // The user edits a file and a setting.
  WriteFileBytes(inst.File("same.dat"), "edited by the user");
  RegSetString(HKEY_CURRENT_USER, inst.Reg(), "Version", "2.0");
  Plan plan;
  ASSERT_TRUE(BuildPlan(inst.record.c_str(), TestSystemFolders(), plan));
  EXPECT_EQ((std::vector<int>{3}), ItemsWith(Files(plan, false), RemovalReason::FileChanged));
  EXPECT_EQ((std::vector<int>{4}), ItemsWith(Files(plan, true), RemovalReason::FileUnchanged));
  EXPECT_EQ((std::vector<int>{3}), ItemsWith(RegItems(plan, false), RemovalReason::ValueChanged));
  EXPECT_EQ((std::vector<int>{4, 5}), ItemsWith(RegItems(plan, true), RemovalReason::ValueUnchanged));

  std::vector<std::string> filesKept, valuesKept;
  for (const CReportLine* kept : Files(plan, false)) {
    const CString* path = kept->item->FindValue("FileName");
    if (path && PathExists(path->Str())) filesKept.push_back(path->Str());
  }
  for (const CReportLine* kept : RegItems(plan, false)) {
    if (RegValueExists(HKEY_CURRENT_USER, kept->fields->path.Str(), kept->fields->name.Str()))
      valuesKept.push_back(kept->fields->name.Str());
  }
  ASSERT_EQ((std::vector<std::string>{inst.File("settings.ini"), inst.File("same.dat"), inst.File("shared.dll"),
                                      inst.File("svc.exe")}),
            filesKept);
  ASSERT_EQ((std::vector<std::string>{"Version", "UserSetting"}), valuesKept);

  CUninstallInfo info;
  info.m_strPath = inst.record.c_str();
  CRunReport report;
  report.Begin(info);
  CProgressDlg dialog;
  CRunObserverPair both(report, dialog);
  CUninstallRun uninstall(info, OwnMachine(), both);
  dialog.m_pRun = &uninstall;
  ASSERT_EQ(IDOK, dialog.DoModal());

  for (const CReportLine* file : Files(plan, true)) EXPECT_FALSE(PathExists(file->path.Str())) << file->path;
  for (const std::string& path : filesKept) EXPECT_TRUE(PathExists(path)) << path;
  for (const CReportLine* reg : RegItems(plan, true)) {
    if (!IsKeyItemType(reg->fields->type)) {
      EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, reg->fields->path.Str(), reg->fields->name.Str()))
          << reg->fields->name;
    }
  }
  for (const std::string& name : valuesKept) EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, inst.Reg(), name)) << name;
}

}  // namespace

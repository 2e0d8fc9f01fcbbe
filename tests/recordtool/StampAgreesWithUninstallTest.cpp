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
#include "ui/ProgressDlg.h"

namespace {

using namespace testing_support;
using namespace recordtool_testing;

// Item numbers of the plan's entries with that reason, in record order.
template <typename Steps>
std::vector<int> ItemsWith(const Steps& steps, RemovalReason reason) {
  std::vector<int> items;
  for (const auto& step : steps) {
    if (step.decision.reason == reason) items.push_back(step.item);
  }
  std::sort(items.begin(), items.end());
  return items;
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
  EXPECT_EQ((std::vector<int>{3, 4}), ItemsWith(stamped.files, RemovalReason::FileUnchanged));
  EXPECT_EQ((std::vector<int>{3, 4, 5}), ItemsWith(stamped.regItems, RemovalReason::ValueUnchanged));

  // The user edits a file and a setting.
  WriteFileBytes(inst.File("same.dat"), "edited by the user");
  RegSetString(HKEY_CURRENT_USER, inst.Reg(), "Version", "2.0");
  Plan plan;
  ASSERT_TRUE(BuildPlan(inst.record.c_str(), TestSystemFolders(), plan));
  EXPECT_EQ((std::vector<int>{3}), ItemsWith(plan.filesKept, RemovalReason::FileChanged));
  EXPECT_EQ((std::vector<int>{4}), ItemsWith(plan.files, RemovalReason::FileUnchanged));
  EXPECT_EQ((std::vector<int>{3}), ItemsWith(plan.regItemsKept, RemovalReason::ValueChanged));
  EXPECT_EQ((std::vector<int>{4, 5}), ItemsWith(plan.regItems, RemovalReason::ValueUnchanged));

  std::vector<std::string> filesKept, valuesKept;
  for (const FileKept& kept : plan.filesKept) {
    if (PathExists(std::string(kept.path))) filesKept.push_back(std::string(kept.path));
  }
  for (const RegKept& kept : plan.regItemsKept) {
    if (RegValueExists(HKEY_CURRENT_USER, std::string(kept.fields.path), std::string(kept.fields.name)))
      valuesKept.push_back(std::string(kept.fields.name));
  }
  ASSERT_EQ((std::vector<std::string>{inst.File("settings.ini"), inst.File("same.dat"), inst.File("shared.dll"),
                                      inst.File("svc.exe")}),
            filesKept);
  ASSERT_EQ((std::vector<std::string>{"Version", "UserSetting"}), valuesKept);

  CUninstallInfo info;
  info.m_strPath = inst.record.c_str();
  CRunReport report;
  report.Begin(info, OwnMachine());
  CProgressDlg dialog;
  CRunObserverPair both(report, dialog);
  CUninstallRun uninstall(info, OwnMachine(), both);
  dialog.m_pRun = &uninstall;
  ASSERT_EQ(IDOK, dialog.DoModal());

  for (const FileStep& file : plan.files) EXPECT_FALSE(PathExists(std::string(file.path))) << file.path;
  for (const std::string& path : filesKept) EXPECT_TRUE(PathExists(path)) << path;
  for (const RegStep& reg : plan.regItems) {
    if (!IsKeyItemType(reg.fields.type)) {
      EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, std::string(reg.fields.path), std::string(reg.fields.name)))
          << reg.fields.name;
    }
  }
  for (const std::string& name : valuesKept) EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, inst.Reg(), name)) << name;
}

}  // namespace

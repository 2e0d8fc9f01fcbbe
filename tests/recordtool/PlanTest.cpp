// The plan command on a prepared installation: exactly the lists and the
// reasons expected, nothing changed on disk or in the registry, and the
// JSON form parses and carries the same content as the plan.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InstallationFixture.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "ToolTesting.h"
#include "recordtool/Plan.h"
#include "recordtool/TextQuote.h"
#include "run/OutcomeText.h"

namespace {

using namespace testing_support;
using namespace recordtool_testing;

std::string S(const CString& text) { return std::string(text); }

class PlanTest : public ::testing::Test {
 protected:
  Plan BuildOrFail() {
    Plan plan;
    EXPECT_TRUE(BuildPlan(m_inst.record.c_str(), TestSystemFolders(), plan));
    return plan;
  }

  CPreparedInstallation m_inst;
};

TEST_F(PlanTest, ListsEveryPhaseInTheDriversOrderWithItsReasons) {
  Plan plan = BuildOrFail();
  const CPreparedInstallation& i = m_inst;
  EXPECT_EQ(i.record, S(plan.record));
  EXPECT_EQ("Plan Demo", S(plan.appName));

  ASSERT_EQ(2u, plan.components.size());
  EXPECT_EQ(8, plan.components[0].item);
  EXPECT_EQ(i.File("comp.dll"), S(plan.components[0].path));
  EXPECT_EQ(1u, plan.components[0].kind);
  EXPECT_EQ(RegistrationRoute::ByFileType, plan.components[0].route);
  EXPECT_EQ(ComponentFileKind::Library, plan.components[0].fileKind);
  EXPECT_EQ(9, plan.components[1].item);
  EXPECT_EQ(RegistrationRoute::Service, plan.components[1].route);

  struct FileRow {
    int item;
    std::string name;
    RemovalReason reason;
    Outcome outcome;
  };
  const std::vector<FileRow> files = {
      {1, i.File("readme.txt"), RemovalReason::NoUninstallFlag, Outcome::Removed},
      {3, i.File("same.dat"), RemovalReason::FileUnchanged, Outcome::Removed},
      {7, i.File("locked.txt"), RemovalReason::FlagRemoves, Outcome::RemovedAfterReset},
      {8, i.File("comp.dll"), RemovalReason::FlagRemoves, Outcome::Removed},
      {10, i.File("data\\cache\\tmp.bin"), RemovalReason::NoUninstallFlag, Outcome::Removed},
      {11, i.desc + "\\notes.txt", RemovalReason::NoUninstallFlag, Outcome::Removed},
  };
  ASSERT_EQ(files.size(), plan.files.size());
  for (size_t n = 0; n < files.size(); ++n) {
    SCOPED_TRACE(files[n].name);
    EXPECT_EQ(files[n].item, plan.files[n].item);
    EXPECT_EQ(files[n].name, S(plan.files[n].path));
    EXPECT_EQ(ReasonCode(files[n].reason), std::string(ReasonCode(plan.files[n].decision.reason)));
    EXPECT_EQ(OutcomeName(files[n].outcome), std::string(OutcomeName(plan.files[n].result.outcome)));
  }

  struct KeptRow {
    int item;
    RemovalReason reason;
    const char* says;
  };
  const std::vector<KeptRow> kept = {
      {2, RemovalReason::FlagKeeps, "Uninstall 1: the record keeps it installed"},
      {4, RemovalReason::FileChanged,
       "changed since the installation: installed 2021-03-04 05:06:07, now 2021-03-04 06:06:07"},
      {5, RemovalReason::FileTimeUnavailable, "the file is missing"},
      {6, RemovalReason::UpdateTypeKeeps, "Uninstall 0 with UpdateType 3: the update type keeps it"},
      {9, RemovalReason::FlagKeeps, nullptr},
  };
  ASSERT_EQ(kept.size(), plan.filesKept.size());
  for (size_t n = 0; n < kept.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(kept[n].item, plan.filesKept[n].item);
    EXPECT_EQ(ReasonCode(kept[n].reason), std::string(ReasonCode(plan.filesKept[n].decision.reason)));
    std::string because = DescribeDecision(plan.filesKept[n].decision, true);
    if (kept[n].says) {
      EXPECT_NE(std::string::npos, because.find(kept[n].says)) << because;
    }
  }
  EXPECT_EQ(i.InstalledTime(), LocalTimeText(plan.filesKept[1].decision.recordedTime));
  EXPECT_EQ(i.ChangedTime(), LocalTimeText(plan.filesKept[1].decision.fileTime));

  // Directories from the last to the first, each as the run finds it at its
  // turn: the cache is empty once its file is gone, and then so is its
  // parent. The one without a name is passed over.
  ASSERT_EQ(4u, plan.dirs.size());
  const int dirItems[] = {5, 3, 2, 1};
  const Outcome dirOutcomes[] = {Outcome::Removed, Outcome::Removed, Outcome::Removed, Outcome::NotEmpty};
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(dirItems[n], plan.dirs[n].item);
    EXPECT_EQ(OutcomeName(dirOutcomes[n]), std::string(OutcomeName(plan.dirs[n].result.outcome)));
  }
  EXPECT_EQ(i.app + "\\empty", S(plan.dirs[0].path));
  std::vector<std::string> holds;
  for (const CString& name : plan.dirs[3].holds) holds.push_back(S(name));
  EXPECT_EQ((std::vector<std::string>{"changed.dat", "settings.ini", "shared.dll", "svc.exe", "Uninst\\"}), holds);
  ASSERT_EQ(1u, plan.dirsSkipped.size());
  EXPECT_EQ(4, plan.dirsSkipped[0].item);
  EXPECT_EQ(PathVerdict::Empty, plan.dirsSkipped[0].why);

  // Registry items from the last to the first.
  struct RegRow {
    int item;
    Outcome outcome;
    RemovalReason reason;
  };
  const std::vector<RegRow> regs = {
      {8, Outcome::NotThere, RemovalReason::FlagRemoves},
      {5, Outcome::Removed, RemovalReason::ValueUnchanged},
      {3, Outcome::Removed, RemovalReason::ValueUnchanged},
      {2, Outcome::NotEmpty, RemovalReason::NoUninstallFlag},
      {1, Outcome::Removed, RemovalReason::NoUninstallFlag},
  };
  ASSERT_EQ(regs.size(), plan.regItems.size());
  for (size_t n = 0; n < regs.size(); ++n) {
    SCOPED_TRACE(regs[n].item);
    EXPECT_EQ(regs[n].item, plan.regItems[n].item);
    EXPECT_EQ(OutcomeName(regs[n].outcome), std::string(OutcomeName(plan.regItems[n].result.outcome)));
    EXPECT_EQ(ReasonCode(regs[n].reason), std::string(ReasonCode(plan.regItems[n].decision.reason)));
    EXPECT_EQ(i.Reg(), S(plan.regItems[n].fields.path));
  }
  EXPECT_EQ(5u, plan.regItems[1].decision.liveNumber);

  ASSERT_EQ(3u, plan.regItemsKept.size());
  EXPECT_EQ(4, plan.regItemsKept[0].item);
  EXPECT_EQ(RemovalReason::ValueChanged, plan.regItemsKept[0].decision.reason);
  EXPECT_EQ("fast", S(plan.regItemsKept[0].decision.recordedText));
  EXPECT_EQ("slow", S(plan.regItemsKept[0].decision.liveText));
  EXPECT_NE(std::string::npos, DescribeDecision(plan.regItemsKept[0].decision, false)
                                   .find("no longer holds the installed data: installed \"fast\", now \"slow\""));
  EXPECT_EQ(6, plan.regItemsKept[1].item);
  EXPECT_EQ(RemovalReason::KeyDoesNotOpen, plan.regItemsKept[1].decision.reason);
  EXPECT_EQ(7, plan.regItemsKept[2].item);
  EXPECT_EQ(RemovalReason::FlagKeeps, plan.regItemsKept[2].decision.reason);

  // Shell objects from the last to the first.
  ASSERT_EQ(3u, plan.shellObjects.size());
  EXPECT_EQ(3, plan.shellObjects[0].item);
  EXPECT_EQ(ShellObjectKind::Other, plan.shellObjects[0].kind);
  EXPECT_EQ(Outcome::PassedOver, plan.shellObjects[0].result.outcome);
  EXPECT_EQ(2, plan.shellObjects[1].item);
  EXPECT_EQ(ShellObjectKind::Shortcut, plan.shellObjects[1].kind);
  EXPECT_EQ(Outcome::Removed, plan.shellObjects[1].result.outcome);
  EXPECT_EQ(1, plan.shellObjects[2].item);
  EXPECT_EQ(ShellObjectKind::Group, plan.shellObjects[2].kind);
  EXPECT_EQ(Outcome::Removed, plan.shellObjects[2].result.outcome);  // its shortcut went just before
  ASSERT_EQ(1u, plan.shellObjectsSkipped.size());
  EXPECT_EQ(4, plan.shellObjectsSkipped[0].item);
  EXPECT_EQ("Type", S(plan.shellObjectsSkipped[0].missing));

  EXPECT_EQ(Outcome::Removed, plan.uninstallKey.result.outcome);
  EXPECT_EQ(i.UninstallEntry(), S(plan.uninstallKey.keyPath));

  EXPECT_EQ(i.desc, S(plan.descFolder.path));
  EXPECT_EQ(PathVerdict::Usable, plan.descFolder.verdict);
  EXPECT_EQ(Outcome::NotEmpty, plan.descFolder.result.outcome);
  ASSERT_EQ(1u, plan.descFolder.staying.size());
  EXPECT_EQ(i.desc + "\\kept\\user.txt", S(plan.descFolder.staying[0]));
  ASSERT_EQ(2u, plan.descFolder.removed.size());
  EXPECT_EQ(i.desc + "\\empty\\branch", S(plan.descFolder.removed[0]));
  EXPECT_EQ(i.desc + "\\empty", S(plan.descFolder.removed[1]));

  // The temporary copy: the record file goes, then its folder; the
  // application's folder keeps the files the rules keep.
  EXPECT_EQ(i.app + "\\Uninst", S(plan.cleanup.folder));
  EXPECT_TRUE(plan.cleanup.runs);
  ASSERT_EQ(1u, plan.cleanup.deleted.size());
  EXPECT_EQ(i.record, S(plan.cleanup.deleted[0]));
  ASSERT_EQ(1u, plan.cleanup.removed.size());
  EXPECT_EQ(i.app + "\\Uninst", S(plan.cleanup.removed[0]));
}

TEST_F(PlanTest, ChangesNothing) {
  const std::string before = m_inst.Snapshot();
  Plan plan = BuildOrFail();
  EXPECT_EQ(0, RunTool({"plan", m_inst.record}).exitCode);
  EXPECT_EQ(0, RunTool({"plan", m_inst.record, "--json"}).exitCode);
  EXPECT_EQ(before, m_inst.Snapshot());
  // The component was only looked at: it was never loaded, so it logged nothing.
  EXPECT_FALSE(PathExists(m_inst.File("calls.log")));
}

// The JSON entries of a list against the plan's, field by field.
template <typename Step, typename Check>
void ExpectSameList(const JsonValue& list, const std::vector<Step>& steps, Check check) {
  ASSERT_EQ(JsonValue::Array, list.kind);
  ASSERT_EQ(steps.size(), list.size());
  for (size_t n = 0; n < steps.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(steps[n].item, static_cast<int>(list[n]["item"].number));
    check(list[n], steps[n]);
  }
}

TEST_F(PlanTest, JsonParsesAndCarriesTheSameContent) {
  Plan plan = BuildOrFail();
  ToolRun run = RunTool({"plan", m_inst.record, "--json"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  JsonValue json;
  std::string error;
  ASSERT_TRUE(ParseJson(run.out, json, error)) << error << "\n" << run.out;
  ASSERT_EQ(JsonValue::Object, json.kind);

  EXPECT_EQ(S(plan.record), json["record"].text);
  EXPECT_EQ("Plan Demo", json["appName"].text);
  ExpectSameList(json["components"], plan.components, [](const JsonValue& j, const ComponentStep& s) {
    EXPECT_EQ(S(s.path), j["path"].text);
    EXPECT_EQ(s.kind, static_cast<UINT>(j["regType"].number));
    EXPECT_EQ(RouteName(s.route), j["route"].text);
    EXPECT_EQ(FileKindName(s.fileKind), j["fileKind"].text);
  });
  EXPECT_NE(std::string::npos, json["components"][1]["operation"].text.find("\"" + m_inst.File("svc.exe") +
                                                                          "\" -unregserver"));
  auto sameDecision = [](const JsonValue& j, const RemovalDecision& d, bool file) {
    EXPECT_EQ(ReasonCode(d.reason), j["reason"].text);
    EXPECT_EQ(DescribeDecision(d, file), j["because"].text);
  };
  ExpectSameList(json["files"], plan.files, [&](const JsonValue& j, const FileStep& s) {
    EXPECT_EQ(S(s.path), j["path"].text);
    EXPECT_EQ(OutcomeName(s.result.outcome), j["outcome"].text);
    sameDecision(j, s.decision, true);
  });
  ExpectSameList(json["filesKept"], plan.filesKept, [&](const JsonValue& j, const FileKept& s) {
    EXPECT_EQ(S(s.path), j["path"].text);
    sameDecision(j, s.decision, true);
  });
  const JsonValue& changed = json["filesKept"][1];
  EXPECT_EQ(CPreparedInstallation::InstalledTime(), changed["recordedTime"].text);
  EXPECT_EQ(CPreparedInstallation::ChangedTime(), changed["fileTime"].text);
  EXPECT_EQ(2, static_cast<int>(json["filesKept"][2]["error"].number));

  ExpectSameList(json["directories"], plan.dirs, [](const JsonValue& j, const DirStep& s) {
    EXPECT_EQ(S(s.path), j["path"].text);
    EXPECT_EQ(OutcomeName(s.result.outcome), j["outcome"].text);
    EXPECT_EQ(DescribeOutcome(ItemKind::Directory, s.result), j["says"].text);
  });
  ExpectSameList(json["directoriesSkipped"], plan.dirsSkipped, [](const JsonValue&, const DirSkipped&) {});
  ExpectSameList(json["registryItems"], plan.regItems, [&](const JsonValue& j, const RegStep& s) {
    EXPECT_EQ(S(s.fields.type), j["type"].text);
    EXPECT_EQ(S(s.fields.root), j["root"].text);
    EXPECT_EQ(S(s.fields.path), j["path"].text);
    EXPECT_EQ(S(s.fields.name), j["name"].text);
    EXPECT_EQ(OutcomeName(s.result.outcome), j["outcome"].text);
    sameDecision(j, s.decision, false);
  });
  ExpectSameList(json["registryItemsKept"], plan.regItemsKept, [&](const JsonValue& j, const RegKept& s) {
    EXPECT_EQ(S(s.fields.name), j["name"].text);
    sameDecision(j, s.decision, false);
  });
  EXPECT_EQ("fast", json["registryItemsKept"][0]["installed"].text);
  EXPECT_EQ("slow", json["registryItemsKept"][0]["now"].text);
  ExpectSameList(json["shellObjects"], plan.shellObjects, [](const JsonValue& j, const ShellStep& s) {
    EXPECT_EQ(S(s.type), j["type"].text);
    EXPECT_EQ(S(s.path), j["path"].text);
    EXPECT_EQ(OutcomeName(s.result.outcome), j["outcome"].text);
  });
  ExpectSameList(json["shellObjectsSkipped"], plan.shellObjectsSkipped,
                 [](const JsonValue& j, const ShellSkipped& s) { EXPECT_EQ(S(s.missing), j["lacks"].text); });
  EXPECT_EQ("removed", json["uninstallKey"]["outcome"].text);
  EXPECT_EQ("HKEY_LOCAL_MACHINE\\" + m_inst.UninstallEntry(), json["uninstallKey"]["key"].text);
  EXPECT_EQ(m_inst.desc, json["descFolder"]["path"].text);
  EXPECT_EQ("none", json["descFolder"]["refused"].text);
  ASSERT_EQ(1u, json["descFolder"]["staying"].size());
  EXPECT_EQ(m_inst.desc + "\\kept\\user.txt", json["descFolder"]["staying"][0].text);
  EXPECT_EQ(2u, json["descFolder"]["removed"].size());
  EXPECT_EQ(m_inst.record, json["cleanup"]["deleted"][0].text);
  EXPECT_EQ(m_inst.app + "\\Uninst", json["cleanup"]["removed"][0].text);
}

TEST_F(PlanTest, TextFormNamesEveryPhaseAndReason) {
  ToolRun run = RunTool({"plan", m_inst.record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::string& text = run.out;
  for (const std::string& piece : std::vector<std::string>{
           "1. Components to unregister, first to last: 2",
           "RegType 1: a library: its DllUnregisterServer is called",
           "2. Files to delete, first to last: 6",
           m_inst.File("locked.txt") + "  [read-only: deleted after its attributes are reset]",
           "   Files kept: 5",
           "stays: Uninstall 3 asks for the date test: changed since the installation: installed 2021-03-04 "
           "05:06:07, now 2021-03-04 06:06:07",
           "3. Directories to remove when empty, last to first: 4",
           "CreateDir item 4: passed over: it has no DirName, or an empty one",
           "CreateDir item 1: " + m_inst.app + "  [not empty by then: it stays]  [it holds changed.dat, settings.ini, "
           "shared.dll, svc.exe, Uninst\\]",
           "4. Registry items to remove, last to first: 5",
           "RegItem item 1: delete key HKEY_CURRENT_USER\\" + m_inst.Reg() + "\\Empty if it holds nothing by then  [empty by then: deleted]",
           "stays: Uninstall 3 asks for the live value test: the value no longer holds the installed data: "
           "installed \"fast\", now \"slow\"",
           "5. Shell objects to remove, last to first: 3",
           "6. Uninstall entry: delete HKEY_LOCAL_MACHINE\\" + m_inst.UninstallEntry(),
           "stays: " + m_inst.desc + "\\kept\\user.txt",
           "8. Uninstall folder " + m_inst.app + "\\Uninst, cleaned up by the temporary copy after the run:",
           "deleted: " + m_inst.record,
       }) {
    EXPECT_NE(std::string::npos, text.find(piece)) << piece << "\n" << text;
  }
}

// Paths without a drive or share are shown as left alone, and a DescPath
// at a drive root as a sweep that does not run, each with its reason.
TEST(PlanPathTest, ShowsWhatTheRunLeavesAloneAndWhy) {
  ScratchDir dir("planpaths");
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string drive = std::string(windows).substr(0, 3);
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[CopyFile]\r\nItem1=notes.txt\r\nItem2=bin\\comp.dll\r\nItem2_RegType=1\r\n"
                         "[CreateDir]\r\nItem1=cache\r\n[ShellObj]\r\nItem1=Shortcut,Menu.lnk\r\n"
                         "[Comm]\r\nAppName=Paths\r\nDescPath=" + drive + "\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  EXPECT_TRUE(plan.files.empty());
  ASSERT_EQ(2u, plan.filesKept.size());
  for (const FileKept& kept : plan.filesKept) {
    EXPECT_EQ(RemovalReason::PathRefused, kept.decision.reason);
    EXPECT_EQ(PathVerdict::NotAbsolute, kept.decision.pathVerdict);
  }
  ASSERT_EQ(1u, plan.componentsSkipped.size());
  EXPECT_EQ(PathVerdict::NotAbsolute, plan.componentsSkipped[0].why);
  ASSERT_EQ(1u, plan.dirsSkipped.size());
  EXPECT_EQ(PathVerdict::NotAbsolute, plan.dirsSkipped[0].why);
  ASSERT_EQ(1u, plan.shellObjectsSkipped.size());
  EXPECT_EQ("Menu.lnk", S(plan.shellObjectsSkipped[0].path));
  EXPECT_EQ(PathVerdict::VolumeRoot, plan.descFolder.verdict);
  EXPECT_TRUE(plan.descFolder.removed.empty());

  ToolRun run = RunTool({"plan", record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  for (const std::string& piece : std::vector<std::string>{
           "its FileName is not an absolute path (no drive or share), so the run leaves it alone",
           "CopyFile item 2: not unregistered: its FileName \"bin\\comp.dll\" is not an absolute path",
           "CreateDir item 1: passed over: its DirName \"cache\" is not an absolute path",
           "its Path \"Menu.lnk\" is not an absolute path",
           "7. Description folder " + drive + ": the root of a drive or share: nothing is swept",
       }) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
}

// A registry item whose Path and Name hold commas is shown with the reading
// the run settles on, with the readings that name something when there
// are several, or as not there; a key's default value as "(Default)" of
// its key, with the data test it goes by.
TEST(PlanRegistryFieldsTest, ShowsTheReadingsAndTheDefaultValue) {
  ScratchDir dir("planfields");
  ScratchRegKey base(HKEY_CURRENT_USER, "PlanFields");
  const std::string b = base.Path();
  RegSetString(HKEY_CURRENT_USER, b + "\\Acme, Inc.", "Size", "1");
  RegCreateKeyPath(HKEY_CURRENT_USER, b + "\\Acme");
  RegSetString(HKEY_CURRENT_USER, b + "\\Two, Ltd.", "Size", "1");
  RegSetString(HKEY_CURRENT_USER, b + "\\Two", " Ltd.,Size", "1");
  RegSetString(HKEY_CURRENT_USER, b + "\\.rdx", "", "Other.Document");
  RegSetString(HKEY_CURRENT_USER, b + "\\.rdy", "", "RunDemo.Document");
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER," + b + "\\Acme, Inc.,Size\r\n"
                         "Item2=Value,HKEY_CURRENT_USER," + b + "\\Two, Ltd.,Size\r\n"
                         "Item3=Value,HKEY_CURRENT_USER," + b + "\\None, Inc.,Size\r\n"
                         "Item4=Value,HKEY_CURRENT_USER," + b + "\\.rdx,,\r\nItem4_DataType=0\r\n"
                         "Item4_Data=RunDemo.Document\r\n"
                         "Item5=Value,HKEY_CURRENT_USER," + b + "\\.rdy,,\r\nItem5_DataType=0\r\n"
                         "Item5_Data=RunDemo.Document\r\n"
                         "[Comm]\r\nAppName=Fields\r\n");
  ToolRun run = RunTool({"plan", record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  run.out.erase(std::remove(run.out.begin(), run.out.end(), '\r'), run.out.end());
  for (const std::string& piece : std::vector<std::string>{
           "RegItem item 1: delete value \"Size\" of HKEY_CURRENT_USER\\" + b + "\\Acme, Inc.\n"
           "      goes: no Uninstall flag is recorded\n"
           "      read as Path \"" + b + "\\Acme, Inc.\", Name \"Size\": the only reading that names a value on this "
           "machine\n",
           "RegItem item 2: value of HKEY_CURRENT_USER\\" + b + "\\Two, Ltd.,Size (Path and Name as written)\n"
           "      not removed: its Path and Name hold commas and 2 readings name a value on this machine: nothing is "
           "touched\n"
           "      the readings that name a value: Path \"" + b + "\\Two\", Name \" Ltd.,Size\"; Path \"" + b +
           "\\Two, Ltd.\", Name \"Size\"\n",
           "RegItem item 3: value of HKEY_CURRENT_USER\\" + b + "\\None, Inc.,Size (Path and Name as written)\n"
           "      not there: its Path and Name hold commas and no reading names a value on this machine: it is not "
           "there\n",
           "RegItem item 4: value (Default) of HKEY_CURRENT_USER\\" + b + "\\.rdx\n"
           "      stays: no Uninstall flag is recorded, and a key's default value goes only while it still holds what "
           "the installation wrote: it no longer holds the installed data: installed \"RunDemo.Document\", now "
           "\"Other.Document\": another program may have taken it over, so it stays\n",
           "RegItem item 5: delete value (Default) of HKEY_CURRENT_USER\\" + b + "\\.rdy\n",
       }) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, b + "\\Acme, Inc.", "Size"));
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, b + "\\.rdy", ""));
}

// Spellings of system folders and paths into a device namespace are shown
// as the run treats them: left alone, with the true reason.
TEST(PlanPathTest, ShowsRefusedSpellingsWithTheirReasons) {
  ScratchDir dir("planrefused");
  char windows[MAX_PATH], programFiles[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles)));
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[CopyFile]\r\nItem1=\\\\.\\PhysicalDrive0\r\nItem2=" + dir / "Setup.qxf" +
                             "\r\n[CreateDir]\r\nItem1=\\\\?\\" + programFiles + "\r\n[Comm]\r\nAppName=Refused\r\n"
                             "UnInstallFolder=" + dir.Path() + "\r\nDescPath=" + windows + " \\\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  ASSERT_EQ(2u, plan.filesKept.size());
  EXPECT_EQ(PathVerdict::DeviceNamespace, plan.filesKept[0].decision.pathVerdict);
  EXPECT_EQ(PathVerdict::UninstallerFile, plan.filesKept[1].decision.pathVerdict);
  ASSERT_EQ(1u, plan.dirsSkipped.size());
  EXPECT_EQ(PathVerdict::SystemFolder, plan.dirsSkipped[0].why);
  EXPECT_EQ(PathVerdict::SystemFolder, plan.descFolder.verdict);
  EXPECT_TRUE(plan.descFolder.removed.empty());
  EXPECT_TRUE(plan.cleanup.runs);

  ToolRun run = RunTool({"plan", record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  for (const std::string& piece : std::vector<std::string>{
           "its FileName names a device, a volume or a pipe, not a file or folder on a drive, so the run leaves it alone",
           "its FileName is one of the uninstaller's own files in its own folder",
           "CreateDir item 1: passed over: its DirName \"\\\\?\\" + std::string(programFiles) + "\" is the system's folder \"" + programFiles + "\"",
           "7. Description folder " + std::string(windows) + " \\: the system's folder",
           "deleted: " + record,
       }) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
}

// A DescPath on another computer's disk is never swept: the plan says why,
// in its words and in its JSON.
TEST(PlanPathTest, ADescPathOnAnotherComputerIsNotSwept) {
  ScratchDir dir("planremote");
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[Comm]\r\nAppName=Remote\r\nUnInstallFolder=" + dir.Path() +
                             "\r\nDescPath=\\\\otherpc\\C$\\Apps\\Remote\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  EXPECT_EQ(PathVerdict::NotFixedDrive, plan.descFolder.verdict);
  EXPECT_TRUE(plan.descFolder.removed.empty());
  ToolRun run = RunTool({"plan", record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::string says = "7. Description folder \\\\otherpc\\C$\\Apps\\Remote: not on one of this computer's own "
                           "fixed drives";
  EXPECT_NE(std::string::npos, run.out.find(says)) << run.out;
  run = RunTool({"plan", record, "--json"});
  EXPECT_NE(std::string::npos, run.out.find("\"notFixedDrive\"")) << run.out;
}

// A program of the installation that runs now is named, and its file is
// shown as going at the next restart, as the run would schedule it.
TEST(PlanPathTest, NamesTheInstallationsRunningProgramsAndWhatGoesAtRestart) {
  ScratchDir dir("planrunning");
  MakeDirs(dir / "App");
  std::string program = dir / "App\\tool.exe";
  CopyFileTo(BinDir() + "\\holdfile.exe", program);
  ChildProcess running;
  ASSERT_TRUE(running.Start("\"" + program + "\" \"" + (dir / "held.txt") + "\" \"" + (dir / "ready") + "\""));
  ASSERT_TRUE(WaitUntil([&] { return PathExists(dir / "ready"); }, 20000));
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[CopyFile]\r\nItem1=" + program + "\r\n[CreateDir]\r\nItem1=" + (dir / "App") +
                             "\r\n[Comm]\r\nAppName=Running\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  ASSERT_EQ(1u, plan.running.size());
  EXPECT_EQ(running.Id(), plan.running[0].processId);
  EXPECT_EQ(0, plan.running[0].path.CompareNoCase(program.c_str()));
  ASSERT_EQ(1u, plan.files.size());
  EXPECT_EQ(Outcome::AtRestart, plan.files[0].result.outcome);
  ASSERT_EQ(1u, plan.dirs.size());
  EXPECT_EQ(Outcome::AtRestart, plan.dirs[0].result.outcome);

  ToolRun run = RunTool({"plan", record});
  for (const std::string& piece : std::vector<std::string>{
           "Programs of the installation running now: 1", "process " + std::to_string(running.Id()) + ": " + program,
           program + "  [in use now: it is deleted when Windows next starts]"}) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
  running.Kill();
  EXPECT_TRUE(PathExists(program));
}

// A file that other installations still use is shown as staying with its
// registration, its count of users going down by one; the machine keeps its
// count as it is.
TEST(PlanPathTest, ASharedFileStaysWhileOthersUseIt) {
  ScratchDir dir("planshared");
  std::string file = dir / "shared.dll";
  CopyFileTo(BinDir() + "\\regcomponent.dll", file);
  const char kShared[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  RegSetDword(HKEY_LOCAL_MACHINE, kShared, file, 2);
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[CopyFile]\r\nItem1=" + file + "\r\nItem1_RegType=1\r\n[Comm]\r\nAppName=Shared\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  ASSERT_EQ(1u, plan.shared.size());
  EXPECT_EQ(2u, plan.shared[0].shared.count);
  EXPECT_TRUE(plan.components.empty());
  ASSERT_EQ(1u, plan.filesKept.size());
  EXPECT_EQ(RemovalReason::SharedFileKeeps, plan.filesKept[0].decision.reason);
  ToolRun run = RunTool({"plan", record});
  for (const std::string& piece : std::vector<std::string>{
           "Shared files, counted in SharedDLLs: 1", file + "  [count 2 -> 1]",
           "stays: shared with other programs: SharedDLLs counts 2 installations that use it"}) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
  HKEY key;
  DWORD count = 0, size = sizeof count;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kShared, 0, KEY_ALL_ACCESS, &key));
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, file.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size));
  EXPECT_EQ(2u, count);
  RegDeleteValueA(key, file.c_str());
  RegCloseKey(key);
}

TEST_F(PlanTest, UnreadableRecordGivesNoPlan) {
  ToolRun run = RunTool({"plan", m_inst.dir / "none.qxf"});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_TRUE(run.out.empty());
}

TEST(JsonReaderTest, TellsValidFromInvalid) {
  const char* valid[] = {"{}", "[]", " {\"a\": [1, -2.5e3, true, false, null, \"x\\u00e9\\n\"]} ", "\"\"", "0"};
  const char* invalid[] = {"", "{", "{\"a\" 1}", "[1,]", "{\"a\":1,}", "01", "\"\x01\"", "[1] 2", "\"\\x\"", "tru"};
  JsonValue value;
  std::string error;
  for (const char* text : valid) EXPECT_TRUE(ParseJson(text, value, error)) << text << ": " << error;
  for (const char* text : invalid) EXPECT_FALSE(ParseJson(text, value, error)) << text;
  ASSERT_TRUE(ParseJson("{\"a\": [1, \"x\\u00e9\"]}", value, error));
  EXPECT_EQ("x\xC3\xA9", value["a"][1].text);
}

}  // namespace

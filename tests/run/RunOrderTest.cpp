// The order of an uninstall run on the machine, as an observer sees it:
// what is shown for each item, the steps, the phases, and what became of
// each item.
#include "run/RunReport.h"
#include "removal/FileRemoval.h"
#include "run/UninstallRun.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "QuietObserver.h"
#include "TestMachine.h"
#include "TestSupport.h"


namespace {

using namespace testing_support;

// Every event of the run as one line of text.
class CRecorder : public CRunObserver {
 public:
  void OnLoading() override { events.push_back("loading"); }
  void OnListsReady(int total) override { events.push_back("total " + std::to_string(total)); }
  void OnPhaseBegin(RunPhase phase) override { events.push_back("begin " + Name(phase)); }
  void OnPhaseEnd(RunPhase phase) override { events.push_back("end " + Name(phase)); }
  void OnItem(ItemKind kind, const CString& path) override {
    RunPhase phase = RunPhase::Files;
    EXPECT_TRUE(PhaseOf(kind, phase));
    events.push_back("item " + Name(phase) + (path.IsEmpty() ? "" : " " + path.Str()));
  }
  void OnBlockingStep() override { events.push_back("blocking"); }
  void OnStep() override { events.push_back("step"); }
  // What became of each listed file and registry item at its turn, and of
  // the Uninstall entry.
  void OnItemDone(const CItemOutcome& outcome) override {
    if (outcome.decision) return;
    if (outcome.kind == ItemKind::File) files.push_back({outcome.number, outcome.result});
    if (outcome.kind == ItemKind::Key || outcome.kind == ItemKind::Value)
      regItems.push_back({outcome.number, outcome.result});
    if (outcome.kind == ItemKind::UninstallEntry) uninstallKey = outcome.result;
  }

  static std::string Name(RunPhase phase) {
    const char* names[] = {"components", "files", "dirs", "registry", "shell"};
    return names[static_cast<int>(phase)];
  }

  std::vector<std::string> events;
  std::vector<std::pair<int, RemovalResult>> files;
  std::vector<std::pair<int, RemovalResult>> regItems;
  RemovalResult uninstallKey;
};

class RunOrderTest : public ::testing::Test {
 protected:
  void Run(const std::string& record) {
    WriteFileBytes(m_dir / "Setup.qxf", record);
    m_info.m_strPath = (m_dir / "Setup.qxf").c_str();
    CRunReport report;
    report.Begin(m_info);
    CRunObserverPair both(m_recorder, report);
    CUninstallRun run(m_info, OwnMachine(), both);
    run.Run();
    m_failed = report.Summary().failed;
    m_atRestart = report.Summary().atRestart;
  }

  ScratchDir m_dir{"order"};
  CUninstallInfo m_info;
  CRecorder m_recorder;
  int m_failed = -1;
  int m_atRestart = -1;
};

TEST_F(RunOrderTest, PhasesInOrderWithOneStepPerItem) {
  // 3 components of a kind that runs nothing, 10 files (one without a
  // path, one read-only), 2 directories (the parent first), 4 registry
  // items under no known root, 1 shell object of an unknown type.
  std::string files = m_dir / "files";
  MakeDirs(files + "\\child");
  std::vector<std::string> paths;
  std::string record = "[CopyFile]\r\n";
  for (int i = 1; i <= 10; ++i) {
    std::string n = std::to_string(i);
    if (i == 6) {
      record += "Item6_FileGroup=none\r\n";
      paths.push_back("");
      continue;
    }
    paths.push_back(files + "\\f" + n + ".txt");
    WriteFileBytes(paths.back(), "x");
    record += "Item" + n + "=" + paths.back() + "\r\n";
  }
  SetFileAttributesA(paths[4].c_str(), FILE_ATTRIBUTE_READONLY);
  for (int i = 11; i <= 13; ++i) {
    std::string n = std::to_string(i);
    record += "Item" + n + "=" + (m_dir / "c") + n + ".dll\r\nItem" + n + "_RegType=4\r\nItem" + n + "_Uninstall=1\r\n";
  }
  record += "[CreateDir]\r\nItem1=" + files + "\r\nItem2=" + files + "\\child\r\n";
  record += "[RegItem]\r\n";
  for (int i = 1; i <= 4; ++i) record += "Item" + std::to_string(i) + "=Value,HKEY_NONE,Software\\x,v\r\n";
  record += "[ShellObj]\r\nItem1=Other," + (m_dir / "x.lnk") + "\r\n";
  Run(record);

  std::vector<std::string> expected = {"loading", "total 22", "begin components"};
  for (int i = 11; i <= 13; ++i) {
    expected.push_back("item components " + (m_dir / "c") + std::to_string(i) + ".dll");
    expected.push_back("blocking");
    expected.push_back("step");
  }
  expected.push_back("end components");
  expected.push_back("begin files");
  for (const std::string& path : paths) {
    // The item without a path shows nothing of its own.
    if (!path.empty()) expected.push_back("item files " + path);
    expected.push_back("step");
  }
  expected.push_back("end files");
  expected.push_back("begin dirs");
  for (const std::string& dir : {files + "\\child", files}) {
    expected.push_back("item dirs " + dir);
    expected.push_back("step");
  }
  expected.push_back("end dirs");
  expected.push_back("begin registry");
  for (int i = 0; i < 4; ++i) {
    expected.push_back("item registry");
    expected.push_back("step");
  }
  expected.push_back("end registry");
  expected.push_back("begin shell");
  expected.push_back("item shell");
  expected.push_back("step");
  expected.push_back("end shell");
  expected.push_back("step");  // the Uninstall entry
  expected.push_back("step");  // the DescPath folder
  EXPECT_EQ(expected, m_recorder.events);

  EXPECT_FALSE(PathExists(files));
  EXPECT_EQ(0, m_failed);
  ASSERT_EQ(10u, m_recorder.files.size());
  EXPECT_EQ(RemovalResult::Of(Outcome::RemovedAfterReset), m_recorder.files[4].second);
  EXPECT_EQ(RemovalResult::Of(Outcome::PassedOver), m_recorder.files[5].second);
  EXPECT_EQ(RemovalResult::Of(Outcome::Removed), m_recorder.files[9].second);
}

TEST_F(RunOrderTest, EmptyListsRunOnlyTheTwoFinalSteps) {
  Run("[Comm]\r\nAppName=Empty\r\n");
  std::vector<std::string> expected = {"loading", "total 2", "step", "step"};
  EXPECT_EQ(expected, m_recorder.events);
}

// Each recorded component and shell object takes its step, whether the run
// acts on it or passes it over, and has its line; only those acted on are
// shown.
TEST(RunStepsTest, PassedOverComponentsAndShellObjectsTakeTheirStep) {
  ScratchDir dir("steps");
  const std::string lnk = dir / "a.lnk";
  WriteFileBytes(lnk, "x");
  const struct {
    const char* label;
    std::string sections;
    int steps;  // of the lists
    int recorded;
    std::vector<std::string> shown;
  } cases[] = {
      // Its file, without a path, takes its own step in the file phase.
      {"a component without a file name", "[CopyFile]\r\nItem1_RegType=1\r\n", 2, 1, {}},
      {"a component whose path is not absolute", "[CopyFile]\r\nItem1=comp.dll\r\nItem1_RegType=1\r\n", 1, 1,
       {}},
      {"a shell object with an empty path", "[ShellObj]\r\nItem1=Shortcut,\r\n", 1, 1, {}},
      {"a shell object without a type", "[ShellObj]\r\nItem1_Other=x\r\n", 1, 1, {}},
      {"a shell object whose path is not absolute", "[ShellObj]\r\nItem1=Shortcut,a.lnk\r\n", 1, 1, {}},
      {"one acted on beside one passed over", "[ShellObj]\r\nItem1=Shortcut," + lnk + "\r\nItem2=Group,\r\n", 2,
       2, {"item shell"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFileBytes(dir / "Setup.qxf", c.sections);
    CUninstallInfo info;
    info.m_strPath = (dir / "Setup.qxf").c_str();
    CRecorder recorder;
    CRunReport report;
    report.KeepEveryLine(true);
    report.Begin(info);
    CRunObserverPair both(recorder, report);
    CUninstallRun run(info, OwnMachine(), both);
    run.Run();
    ASSERT_LE(2u, recorder.events.size());
    EXPECT_EQ("total " + std::to_string(c.steps + 2), recorder.events[1]);
    int steps = 0;
    std::vector<std::string> shown;
    for (const std::string& event : recorder.events) {
      if (event == "step") ++steps;
      if (event.compare(0, 5, "item ") == 0) shown.push_back(event);
    }
    EXPECT_EQ(c.steps + 2, steps);
    EXPECT_EQ(c.shown, shown);
    int lines = 0;
    for (const CReportLine& line : report.Lines()) lines += line.number > 0;
    EXPECT_EQ(c.recorded, lines);
    EXPECT_EQ(0, report.Summary().failed);
  }
  EXPECT_FALSE(PathExists(lnk));
}

// The status line shows an item as the record spells it, which is how the
// user knows it; the run acts on the path Windows resolves it to.
TEST_F(RunOrderTest, ItemsAreShownAsTheRecordSpellsThem) {
  MakeDirs(m_dir / "app\\docs");
  WriteFileBytes(m_dir / "app\\a.txt", "a");
  WriteFileBytes(m_dir / "app\\b.txt", "b");
  const std::string slashed = m_dir.Path() + "/app/a.txt";
  const std::string dotted = m_dir.Path() + "\\app\\docs\\..\\b.txt";
  const std::string folder = m_dir.Path() + "\\app\\.\\docs\\";
  Run("[CopyFile]\r\nItem1=" + slashed + "\r\nItem2=" + dotted + "\r\n[CreateDir]\r\nItem1=" + folder + "\r\n");
  std::vector<std::string> shown;
  for (const std::string& event : m_recorder.events)
    if (event.compare(0, 5, "item ") == 0) shown.push_back(event);
  EXPECT_EQ((std::vector<std::string>{"item files " + slashed, "item files " + dotted, "item dirs " + folder}), shown);
  EXPECT_FALSE(PathExists(m_dir / "app\\a.txt"));
  EXPECT_FALSE(PathExists(m_dir / "app\\b.txt"));
  EXPECT_FALSE(PathExists(m_dir / "app\\docs"));
}

// The shell hears of each program group and shortcut as the record spells
// it, whether or not it went: the object, then the folder that holds it,
// cut from that text at its last backslash. A group recorded with a
// trailing backslash names itself as the folder that changed. No other
// process can observe the notifications, so they are taken through the
// notifier seam.
std::vector<std::pair<LONG, std::string>> g_notified;
void WINAPI RecordNotification(LONG events, UINT, LPCVOID item, LPCVOID) {
  g_notified.push_back({events, item ? static_cast<const char*>(item) : "(null)"});
}

TEST(RunNotificationTest, TheShellHearsEachObjectAsRecorded) {
  const LONG kRemoved = SHCNE_DELETE | SHCNE_RMDIR;
  const LONG kParentChanged = static_cast<LONG>(SHCNE_UPDATEDIR | SHCNE_INTERRUPT);
  ScratchDir dir("notify");
  const std::string menu = dir / "Menu";
  const struct {
    const char* label;
    std::string recorded;
    bool group;
    std::vector<std::string> notified;  // the object, then its folder
  } cases[] = {
      {"a group with a trailing backslash", menu + "\\Run Demo\\", true, {menu + "\\Run Demo\\", menu + "\\Run Demo"}},
      {"a group", menu + "\\Run Demo", true, {menu + "\\Run Demo", menu}},
      {"a group through a dot", menu + "\\.\\Run Demo", true, {menu + "\\.\\Run Demo", menu + "\\."}},
      {"a shortcut", menu + "\\Run Demo\\Run.lnk", false, {menu + "\\Run Demo\\Run.lnk", menu + "\\Run Demo"}},
      {"a shortcut through a parent", menu + "\\Run Demo\\..\\Run Demo\\Run.lnk", false,
       {menu + "\\Run Demo\\..\\Run Demo\\Run.lnk", menu + "\\Run Demo\\..\\Run Demo"}},
      {"a shortcut with an empty path", "", false, {}},
  };
  ShellNotifyFunction previous = SetShellNotifier(RecordNotification);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MakeDirs(menu + "\\Run Demo");
    if (!c.group) WriteFileBytes(menu + "\\Run Demo\\Run.lnk", "link");
    WriteFileBytes(dir / "Setup.qxf",
                   "[ShellObj]\r\nItem1=" + std::string(c.group ? "Group," : "Shortcut,") + c.recorded + "\r\n");
    CUninstallInfo info;
    info.m_strPath = (dir / "Setup.qxf").c_str();
    CQuietObserver quiet;
    CUninstallRun run(info, OwnMachine(), quiet);
    g_notified.clear();
    run.Run();
    std::vector<std::pair<LONG, std::string>> expected;
    if (!c.notified.empty()) expected = {{kRemoved, c.notified[0]}, {kParentChanged, c.notified[1]}};
    EXPECT_EQ(expected, g_notified);
    if (c.notified.empty()) continue;
    EXPECT_FALSE(PathExists(c.group ? menu + "\\Run Demo" : menu + "\\Run Demo\\Run.lnk"));
    RemoveTree(menu);
  }
  SetShellNotifier(previous);
}

// A file that cannot go is a failure; a file in use goes at the next
// restart, counted apart; a missing one is neither.
TEST_F(RunOrderTest, FailedHeldAndMissingFilesAreToldApart) {
  std::string held = m_dir / "held.txt";
  std::string gone = m_dir / "gone.txt";
  std::string stuck = m_dir / "stuck.txt";
  WriteFileBytes(held, "h");
  WriteFileBytes(gone, "g");
  MakeDirs(stuck);
  HANDLE file = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  Run("[CopyFile]\r\nItem1=" + held + "\r\nItem2=" + gone + "\r\nItem3=" + (m_dir / "never-there.txt") +
      "\r\nItem4=" + stuck + "\r\n");
  CloseHandle(file);
  EXPECT_TRUE(PathExists(held));
  EXPECT_FALSE(PathExists(gone));
  EXPECT_EQ(1, m_failed);
  EXPECT_EQ(1, m_atRestart);
  ASSERT_EQ(4u, m_recorder.files.size());
  EXPECT_EQ(RemovalResult::Of(Outcome::AtRestart, ERROR_SHARING_VIOLATION), m_recorder.files[0].second);
  EXPECT_EQ(RemovalResult::Of(Outcome::Removed), m_recorder.files[1].second);
  EXPECT_EQ(RemovalResult::Of(Outcome::NotThere), m_recorder.files[2].second);
  // A folder where a file was recorded stays, and says so.
  EXPECT_EQ(RemovalResult::Of(Outcome::Failed, ERROR_DIRECTORY_NOT_SUPPORTED), m_recorder.files[3].second);
}

// Items the rules said should go and that stayed are failures wherever
// they are: an empty key that does not open for writing, and an Uninstall
// entry the system refuses to delete because it has subkeys.
TEST_F(RunOrderTest, KeysThatStayAgainstTheRulesAreFailures) {
  ScratchRegKey user(HKEY_CURRENT_USER, "RunOrderLocked");
  std::string locked = user.Path() + "\\Locked";
  RegCreateKeyPath(HKEY_CURRENT_USER, locked);
  ASSERT_TRUE(RegMakeKeyReadOnly(HKEY_CURRENT_USER, locked));
  std::string guid = "UninstallTest-Order-" + std::to_string(GetCurrentProcessId());
  std::string entry = std::string(kUninstallKey) + "\\" + guid;
  RegSetString(HKEY_LOCAL_MACHINE, entry + "\\Child", "v", "1");

  Run("[RegItem]\r\nItem1=Key,HKEY_CURRENT_USER," + user.Path() + ",Locked\r\n[Comm]\r\nGUID=" + guid + "\r\n");
  EXPECT_EQ(2, m_failed);
  ASSERT_EQ(1u, m_recorder.regItems.size());
  EXPECT_EQ(Outcome::Failed, m_recorder.regItems[0].second.outcome);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), m_recorder.regItems[0].second.error);
  EXPECT_EQ(RemovalResult::Of(Outcome::Failed, ERROR_DIR_NOT_EMPTY), m_recorder.uninstallKey);
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, locked));
  RegDeleteTree(HKEY_LOCAL_MACHINE, entry);
}

// A record whose reading fails part of the way removes nothing: its last
// items may have lost the lines that keep them. (The byte 0x80 starts no
// UTF-8 character: the text's form is known from its first block, and the
// reading fails while the lines are read.)
TEST_F(RunOrderTest, ARecordReadOnlyInPartRemovesNothing) {
  std::string record = "[Comm]\r\nCompent=\x80\r\nGUID=UninstallTest-PartRead\r\n[CopyFile]\r\n";
  std::vector<std::string> paths;
  for (int i = 1; record.size() < 150 * 1024; ++i) {
    paths.push_back(m_dir / ("f" + std::to_string(i) + ".txt"));
    if (i <= 20) WriteFileBytes(paths.back(), "x");
    record += "Item" + std::to_string(i) + "=" + paths.back() + "\r\nItem" + std::to_string(i) + "_Uninstall=2\r\n";
  }
  std::string entry = std::string(kUninstallKey) + "\\UninstallTest-PartRead";
  RegSetString(HKEY_LOCAL_MACHINE, entry, "DisplayName", "Part");
  {
    FailingReads failing(70 * 1024);
    ASSERT_TRUE(failing.Active());
    Run(record);
  }
  EXPECT_FALSE(m_info.m_bReadWhole);
  EXPECT_GT(m_info.m_setupInfo.m_lstCopyFile.GetCount(), 20);
  EXPECT_EQ((std::vector<std::string>{"loading", "total 2", "step", "step"}), m_recorder.events);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(PathExists(paths[static_cast<size_t>(i)])) << i;
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, entry));
  RegDeleteTree(HKEY_LOCAL_MACHINE, entry);
}

}  // namespace

// The uninstall as a deployment tool runs it: silent with no window at any
// time, or passive with the progress dialog alone; the exit code it reads,
// in Windows Installer's codes; the /LOG file with a line for every
// recorded item; and a process that ends when everything is done.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "TestSupport.h"
#include "WholeRun.h"
#include "res/resource.h"

namespace {

using namespace testing_support;
using namespace whole_run;

// How a silent run went, watched from outside.
struct SilentRun {
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  // Visible top-level windows the process showed at any time.
  int windowsSeen = 0;
  // Their captions.
  std::set<std::string> captions;
};

SilentRun RunSilently(const std::string& program, const std::string& arguments) {
  SilentRun run;
  ChildProcess child;
  if (!child.Start(Quoted(program) + " " + arguments, PathDirOf(program))) return run;
  DWORD start = GetTickCount();
  while (!child.Wait(0, &run.exitCode)) {
    for (HWND window : TopLevelWindows(child.Id())) {
      ++run.windowsSeen;
      run.captions.insert(WindowText(window));
    }
    if (GetTickCount() - start > 120000) {
      child.Kill();
      return run;
    }
    Sleep(10);
  }
  run.ended = true;
  return run;
}

TEST(SilentTest, RemovesTheInstallationWithoutAWindowAndWritesItsLog) {
  Installation inst;
  ScratchRegKey user(HKEY_CURRENT_USER, "Silent");
  RegSetString(HKEY_CURRENT_USER, user.Path(), "Color", "blue");
  std::string uninstallEntry = std::string(kUninstallKey) + "\\" + inst.guid;
  RegSetString(HKEY_LOCAL_MACHINE, uninstallEntry, "DisplayName", "Run Demo");
  inst.File("readme.txt");
  inst.File("config.ini", "_Uninstall=1\r\n");
  inst.File("docs\\manual.txt");
  inst.Dir(inst.app + "\\docs");
  inst.Reg("Value,HKEY_CURRENT_USER," + user.Path() + ",Color");
  WriteFileBytes(inst.menu + "\\Run Demo.lnk", "link");
  inst.Shell("Group," + inst.menu);
  inst.Shell("Shortcut," + inst.menu + "\\Run Demo.lnk");
  inst.WriteRecord();
  std::string log = inst.root / "uninstall.log";

  SilentRun run = RunSilently(inst.uninst + "\\UnInstall.exe", "/S \"/LOG=" + log + "\"");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ(0, run.windowsSeen);
  EXPECT_FALSE(PathExists(inst.app + "\\readme.txt"));
  EXPECT_TRUE(PathExists(inst.app + "\\config.ini"));
  EXPECT_FALSE(PathExists(inst.app + "\\docs"));
  EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, user.Path(), "Color"));
  EXPECT_FALSE(PathExists(inst.menu));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, uninstallEntry));
  // The uninstall folder went before the process ended, as in a run with
  // dialogs: a deployment tool that looks at once finds nothing.
  EXPECT_FALSE(PathExists(inst.uninst));

  // One line for every recorded item, with what became of it and why.
  std::string text = ReadFileBytes(log);
  for (const std::string& piece : std::vector<std::string>{
           "[CopyFile 1] " + inst.app + "\\readme.txt: gone: deleted",
           "[CopyFile 2] " + inst.app + "\\config.ini: kept: Uninstall 1: the record keeps it installed",
           "[CopyFile 3] " + inst.app + "\\docs\\manual.txt: gone",
           "[CreateDir 1] " + inst.app + "\\docs: gone",
           "[RegItem 1] value \"Color\" of HKEY_CURRENT_USER\\" + user.Path() + ": gone: deleted",
           "[ShellObj 1] program group " + inst.menu + ": gone",
           "[ShellObj 2] shortcut " + inst.menu + "\\Run Demo.lnk: gone: deleted",
           "[Comm] Uninstall entry HKEY_LOCAL_MACHINE\\" + uninstallEntry + ": gone: deleted",
           "[Clean-up] uninstall folder " + inst.uninst + ": gone",
           "Summary: 7 recorded items and ",
           " 1 kept by the rules, 0 not removed, 0 removed at the next restart; exit code 0",
       }) {
    EXPECT_NE(std::string::npos, text.find(piece)) << piece << "\n" << text;
  }
  RegDeleteTree(HKEY_LOCAL_MACHINE, uninstallEntry);
}

// Each exit code a deployment tool may read, with the case that gives it.
TEST(SilentTest, ExitCodesSayHowItWent) {
  struct Case {
    const char* name;
    DWORD exitCode;
  } const cases[] = {
      {"a file in use: a restart completes it", 3010},
      {"a file that cannot go: some items stayed", 1},
      {"no record file", 1605},
      {"a record that cannot be read", 1603},
      {"a log that cannot be written", 1622},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    inst.File("one.txt");
    std::string arguments = "-s";
    std::unique_ptr<HeldFile> held;
    switch (c.exitCode) {
      case 3010:
        inst.File("busy.txt");
        held.reset(new HeldFile(inst.app + "\\busy.txt"));
        break;
      case 1:
        inst.RecordFile(inst.app + "\\stuck.dat");
        MakeDirs(inst.app + "\\stuck.dat");
        break;
      case 1622:
        // A folder where the log file should be.
        MakeDirs(inst.root / "log-folder");
        arguments += " /log=" + (inst.root / "log-folder");
        break;
    }
    inst.WriteRecord();
    if (std::string(c.name) == "no record file") DeleteFileA((inst.uninst + "\\Setup.qxf").c_str());
    if (std::string(c.name) == "a record that cannot be read") held.reset(new HeldFile(inst.uninst + "\\Setup.qxf"));
    SilentRun run = RunSilently(inst.uninst + "\\UnInstall.exe", arguments);
    held.reset();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(c.exitCode, run.exitCode);
    EXPECT_EQ(0, run.windowsSeen);
    const bool nothingDone = c.exitCode == 1605 || c.exitCode == 1603 || c.exitCode == 1622;
    EXPECT_EQ(nothingDone, PathExists(inst.app + "\\one.txt"));
    // The program stays where nothing was done, so that it can run again.
    if (c.exitCode != 1605) {
      EXPECT_EQ(nothingDone, PathExists(inst.uninst + "\\UnInstall.exe"));
    }
  }
}

// Another uninstall of the same installation is going: a silent one says so
// through its exit code only, whatever names the installation: a GUID, one
// far longer than a lock's name may be and full of backslashes, or no GUID
// (the record's path).
TEST(SilentTest, AnotherRunGoingGivesRetryLater) {
  const struct {
    const char* name;
    std::string guid;  // empty: the installation's own
  } cases[] = {
      {"a GUID", ""},
      {"a GUID longer than a lock's name may be", std::string(300, 'G') + "\\x\\y"},
      {"no GUID", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    inst.File("one.txt");
    if (c.guid == "-")
      inst.guid.clear();
    else if (!c.guid.empty())
      inst.guid = c.guid;
    inst.WriteRecord();
    ChildProcess first;
    ASSERT_TRUE(first.Start(Quoted(inst.uninst + "\\UnInstall.exe"), inst.uninst));
    HWND question = WaitForDialog(first.Id(), "Run Demo", 30000);
    ASSERT_NE(nullptr, question);
    SilentRun run = RunSilently(inst.uninst + "\\UnInstall.exe", "/S");
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(1618u, run.exitCode);
    EXPECT_EQ(0, run.windowsSeen);
    ClickButton(question, IDNO);
    DWORD exitCode = 0;
    EXPECT_TRUE(first.Wait(30000, &exitCode));
    // The user's No is a cancel.
    EXPECT_EQ(1602u, exitCode);
    EXPECT_TRUE(PathExists(inst.app + "\\one.txt"));
  }
}

// Without the switches, arguments are ignored as before: the question, the
// dialogs, and the exit code of a complete uninstall.
TEST(SilentTest, AnInteractiveRunIgnoresOtherArguments) {
  Installation inst;
  inst.File("one.txt");
  inst.WriteRecord();
  std::string program = inst.uninst + "\\UnInstall.exe";
  ChildProcess child;
  ASSERT_TRUE(child.Start(Quoted(program) + " /x -quietly notes.txt /LOG", inst.uninst));
  HWND question = WaitForDialog(child.Id(), "Run Demo", 30000);
  ASSERT_NE(nullptr, question);
  ClickButton(question, IDYES);
  HWND finish = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (HWND dialog : TopLevelWindows(child.Id(), "#32770"))
          if (GetDlgItem(dialog, IDC_RESULT)) finish = dialog;
        return finish != nullptr;
      },
      60000));
  Sleep(300);
  EXPECT_EQ("Uninstall is successfully!", ControlText(finish, IDC_RESULT));
  ClickButton(finish, IDOK);
  DWORD exitCode = STILL_ACTIVE;
  EXPECT_TRUE(child.Wait(30000, &exitCode));
  EXPECT_EQ(0u, exitCode);
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
}

// Every spelling that deployment tools send, each started for real. Silent
// shows no window; passive shows the progress dialog alone, which ends by
// itself. Either way the process ends when nothing of the installation is
// left.
TEST(SilentTest, TheSpellingsDeploymentToolsSend) {
  enum Mode { kSilent, kPassive };
  struct Case {
    const char* arguments;  // "<log>" stands for the log file's path
    Mode mode;
    bool logged;
  } const cases[] = {
      {"/S", kSilent, false},
      {"/VERYSILENT", kSilent, false},
      {"/quiet /norestart", kSilent, false},
      {"-QN", kSilent, false},
      {"/verysilent /SUPPRESSMSGBOXES /LOG=<log>", kSilent, true},
      {"/qn /L*V <log>", kSilent, true},
      {"/S /log <log>", kSilent, true},
      {"/passive", kPassive, false},
      {"/qb /norestart", kPassive, false},
      {"-Silent /LOG <log>", kPassive, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Installation inst;
    inst.File("one.txt");
    inst.Dir(inst.app);
    // A server that takes a moment keeps the passive run's dialog up long
    // enough to be seen.
    if (c.mode == kPassive) inst.SlowComponent();
    inst.WriteRecord();
    std::string log = inst.root / "deploy.log";
    std::string arguments = c.arguments;
    size_t at = arguments.find("<log>");
    if (at != std::string::npos) arguments.replace(at, 5, Quoted(log));

    SilentRun run = RunSilently(inst.uninst + "\\UnInstall.exe", arguments);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(0u, run.exitCode);
    if (c.mode == kSilent) {
      EXPECT_EQ(0, run.windowsSeen);
    } else {
      // The progress dialog, and nothing else: no question, no finish
      // dialog, no message box.
      EXPECT_EQ(std::set<std::string>{"Uninstall"}, run.captions);
    }
    // Nothing is left the moment the process has ended.
    EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
    EXPECT_FALSE(PathExists(inst.uninst));
    EXPECT_EQ(c.logged, PathExists(log));
    if (c.logged) {
      EXPECT_NE(std::string::npos, ReadFileBytes(log).find("exit code 0")) << ReadFileBytes(log);
    }
  }
}

// A passive run shows no message box either: a missing record is said by
// the exit code alone.
TEST(SilentTest, APassiveRunShowsNoMessageBox) {
  Installation inst;
  inst.File("one.txt");
  inst.WriteRecord();
  DeleteFileA((inst.uninst + "\\Setup.qxf").c_str());
  SilentRun run = RunSilently(inst.uninst + "\\UnInstall.exe", "/passive");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(1605u, run.exitCode);
  EXPECT_EQ(0, run.windowsSeen);
}

// The user starts the uninstaller twice. The second is refused while the
// first waits for its answer; the first, answered after, is not held up by
// the second (an uninstaller is no program of the installation to close),
// and completes: nothing is orphaned, no copy is left running.
TEST(SilentTest, TwoRunsOneAfterTheOther) {
  Installation inst;
  inst.File("one.txt");
  inst.Dir(inst.app);
  inst.WriteRecord();
  std::string program = inst.uninst + "\\UnInstall.exe";
  ChildProcess first;
  ASSERT_TRUE(first.Start(Quoted(program), inst.uninst));
  ASSERT_NE(nullptr, WaitForDialog(first.Id(), "Run Demo", 30000));
  ChildProcess second;
  ASSERT_TRUE(second.Start(Quoted(program), inst.uninst));
  HWND refused = WaitForDialog(second.Id(), "Run Demo", 30000);
  ASSERT_NE(nullptr, refused);
  EXPECT_NE(std::string::npos, ControlText(refused, 0xFFFF).find("already running"));

  // The second's message box stays up while the first runs.
  UserSaw saw;
  {
    // Answered as a user would: Yes, then Finish.
    HWND question = WaitForDialog(first.Id(), "Run Demo", 1000);
    ASSERT_NE(nullptr, question);
    ClickButton(question, IDYES);
    HWND finish = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
          for (HWND dialog : TopLevelWindows(first.Id(), "#32770")) {
            if (GetDlgItem(dialog, IDC_RUNNING_LIST)) ++saw.runningDialogs;
            if (GetDlgItem(dialog, IDC_RESULT)) finish = dialog;
          }
          return finish != nullptr || saw.runningDialogs > 0;
        },
        60000));
    ASSERT_EQ(0, saw.runningDialogs);
    ClickButton(finish, IDOK);
  }
  DWORD firstCode = STILL_ACTIVE;
  ASSERT_TRUE(first.Wait(30000, &firstCode));
  ClickButton(refused, IDOK);
  DWORD secondCode = STILL_ACTIVE;
  ASSERT_TRUE(second.Wait(30000, &secondCode));
  EXPECT_EQ(1618u, secondCode);
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  // Where the second process kept the folder in use, it goes at the next
  // restart, and the code says so.
  if (firstCode == 3010) {
    EXPECT_TRUE(IsPending(inst.uninst));
  } else {
    EXPECT_EQ(0u, firstCode);
    EXPECT_FALSE(PathExists(inst.uninst));
  }
  EXPECT_TRUE(TopLevelWindows(second.Id()).empty());
}

}  // namespace

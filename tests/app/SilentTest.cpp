// The uninstall as a deployment tool runs it: /S with no window at any
// time, the exit code it reads, and the /LOG file with a line for every
// recorded item.
#include <gtest/gtest.h>

#include <memory>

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
};

SilentRun RunSilently(const std::string& program, const std::string& arguments) {
  SilentRun run;
  ChildProcess child;
  if (!child.Start(Quoted(program) + " " + arguments, PathDirOf(program))) return run;
  DWORD start = GetTickCount();
  while (!child.Wait(0, &run.exitCode)) {
    run.windowsSeen += static_cast<int>(TopLevelWindows(child.Id()).size());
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
  // The same copy deletes the uninstall folder, as in a run with dialogs.
  EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));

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
           "Summary: 7 recorded items: 6 gone, 1 kept by the rules, 0 not removed, 0 removed at the next restart; "
           "exit code 0",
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
      {"no record file", 2},
      {"a record that cannot be read", 2},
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
    EXPECT_EQ(c.exitCode == 2, PathExists(inst.app + "\\one.txt"));
  }
}

// Another uninstall of the same installation is going: a silent one says so
// through its exit code only.
TEST(SilentTest, AnotherRunGoingGivesTwo) {
  Installation inst;
  inst.File("one.txt");
  inst.WriteRecord();
  ChildProcess first;
  ASSERT_TRUE(first.Start(Quoted(inst.uninst + "\\UnInstall.exe"), inst.uninst));
  HWND question = WaitForDialog(first.Id(), "Run Demo", 30000);
  ASSERT_NE(nullptr, question);
  SilentRun run = RunSilently(inst.uninst + "\\UnInstall.exe", "/S");
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(2u, run.exitCode);
  EXPECT_EQ(0, run.windowsSeen);
  ClickButton(question, IDNO);
  DWORD exitCode = 0;
  EXPECT_TRUE(first.Wait(30000, &exitCode));
  // The user's No is a cancel.
  EXPECT_EQ(1602u, exitCode);
  EXPECT_TRUE(PathExists(inst.app + "\\one.txt"));
}

// Without the switches, arguments are ignored as before: the question, the
// dialogs, and the exit code of a complete uninstall.
TEST(SilentTest, AnInteractiveRunIgnoresOtherArguments) {
  Installation inst;
  inst.File("one.txt");
  inst.WriteRecord();
  std::string program = inst.uninst + "\\UnInstall.exe";
  ChildProcess child;
  ASSERT_TRUE(child.Start(Quoted(program) + " /x -silent notes.txt /LOG", inst.uninst));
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

}  // namespace

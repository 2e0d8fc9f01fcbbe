// Whole uninstalls while the installation is in use: a file another program
// holds open, a program of the installation still running, a copy that
// cannot start, a second uninstall of the same installation. Nothing stays
// for good that the rules let go, and nothing else is touched.
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "WholeRun.h"
#include "res/resource.h"

namespace {

using namespace testing_support;
using namespace whole_run;

// A program of the installation, running: the hold-file fixture installed
// as the application's own program, holding a file outside the
// installation until it is killed.
class RunningProgram {
 public:
  RunningProgram(Installation& inst, const std::string& name) : m_path(inst.app + "\\" + name) {
    CopyFileTo(BinDir() + "\\holdfile.exe", m_path);
    inst.RecordFile(m_path);
    m_child.Start(Quoted(m_path) + " " + Quoted(m_scratch / "held.txt") + " " + Quoted(m_scratch / "ready"));
    WaitUntil([&] { return PathExists(m_scratch / "ready"); }, 20000);
  }
  bool Running() { return !m_child.Wait(0); }
  void Close() {
    m_child.Kill();
    m_child.Wait(10000);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  ScratchDir m_scratch{"prog"};
  ChildProcess m_child;
};

// A file another program holds open goes at the next restart, and so does
// the folder that holds nothing else; the dialog says that a restart
// completes the uninstall, and its list gives each the reason.
TEST(InUseTest, AHeldFileAndItsFolderGoAtTheNextRestart) {
  Installation inst;
  MakeDirs(inst.app + "\\cache");
  inst.File("one.txt");
  inst.File("cache\\held.dat");
  inst.Dir(inst.app + "\\cache");
  inst.WriteRecord();
  UserSaw run;
  {
    HeldFile held(inst.app + "\\cache\\held.dat");
    ASSERT_TRUE(held.Holding());
    run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
  }
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("A restart completes the uninstall.", run.finishTexts[1]);
  EXPECT_NE(std::string::npos, run.finishTexts[2].find("2 items will be removed when you restart")) << run.finishTexts[2];
  EXPECT_NE(std::string::npos, run.stayedList.find(inst.app + "\\cache\\held.dat")) << run.stayedList;
  EXPECT_NE(std::string::npos, run.stayedList.find("it is deleted when Windows next starts")) << run.stayedList;
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  EXPECT_TRUE(PathExists(inst.app + "\\cache\\held.dat"));
  EXPECT_TRUE(IsPending(inst.app + "\\cache\\held.dat"));
  EXPECT_TRUE(IsPending(inst.app + "\\cache"));
  // The desktop of the user and the rest of the machine are not scheduled.
  EXPECT_FALSE(IsPending(inst.app));
}

// A file that a virus scanner or an indexer holds for a moment, right when
// its turn comes, is deleted in the run once it is let go, with no restart
// asked for it; files that programs keep open still go at the next restart,
// after what is left of the run's one wait.
TEST(InUseTest, AFileHeldForAMomentIsDeletedInTheRun) {
  Installation inst;
  inst.File("cue.txt");
  inst.File("moment.dat");
  std::vector<std::string> keptOpen;
  for (const char* name : {"held1.dat", "held2.dat", "held3.dat"}) {
    inst.File(name);
    keptOpen.push_back(inst.app + "\\" + name);
  }
  inst.WriteRecord();
  Logged run;
  {
    // Let go 300 ms after the run deleted the item before it.
    HeldFile moment(inst.app + "\\moment.dat", inst.app + "\\cue.txt", 300);
    HeldFile held1(keptOpen[0]), held2(keptOpen[1]), held3(keptOpen[2]);
    ASSERT_TRUE(moment.Holding() && held1.Holding() && held2.Holding() && held3.Holding());
    run = RunSilentlyWithLog(inst);
    EXPECT_TRUE(moment.Released());
  }
  EXPECT_EQ(3010, run.exitCode);
  EXPECT_NE(std::string::npos, LogLine(run.log, "[CopyFile 2] " + inst.app + "\\moment.dat").find(": gone"))
      << run.log;
  EXPECT_FALSE(PathExists(inst.app + "\\moment.dat"));
  EXPECT_FALSE(IsPending(inst.app + "\\moment.dat"));
  for (const std::string& path : keptOpen) {
    SCOPED_TRACE(path);
    EXPECT_NE(std::string::npos, LogLine(run.log, path).find("removed at the next restart")) << run.log;
    EXPECT_TRUE(IsPending(path));
  }
  DropPendingOperationsUnder(inst.app);
}

// The programs of the installation that run are named before anything is
// removed: closed and retried, the uninstall goes on as usual.
TEST(InUseTest, ARunningProgramClosedAtRetry) {
  Installation inst;
  inst.File("one.txt");
  RunningProgram program(inst, "notes.exe");
  ASSERT_TRUE(program.Running());
  inst.WriteRecord();
  DriveOptions options;
  std::string named;
  options.onRunningPrograms = [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_RUNNING_LIST);
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) == 1) {
      // Wine carries a list box's text across processes as Unicode only.
      wchar_t text[1024] = L"";
      SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
      char ansi[2048] = "";
      WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
      named = ansi;
    }
    // The file is still there while the dialog waits.
    EXPECT_TRUE(PathExists(inst.app + "\\one.txt"));
    if (program.Running()) {
      program.Close();
      return IDRETRY;
    }
    return IDCANCEL;
  };
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", options);
  EXPECT_EQ(1, run.runningDialogs);
  EXPECT_NE(std::string::npos, named.find(program.Path())) << named;
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("Uninstall is successfully!", run.finishTexts[1]);
  EXPECT_FALSE(PathExists(program.Path()));
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));
}

// Ignored, the program's file goes at the next restart, and the list says
// which program holds it.
TEST(InUseTest, ARunningProgramIgnored) {
  Installation inst;
  inst.File("one.txt");
  RunningProgram program(inst, "notes.exe");
  inst.WriteRecord();
  DriveOptions options;
  options.onRunningPrograms = [](HWND) { return IDIGNORE; };
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", options);
  EXPECT_EQ(1, run.runningDialogs);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("A restart completes the uninstall.", run.finishTexts[1]);
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(PathExists(program.Path()));
  EXPECT_TRUE(IsPending(program.Path()));
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  // The list names the program that holds the file, as the user knows it.
  std::string why;
  for (const auto& row : run.stayedRows)
    if (row.size() == 2 && row[0] == program.Path()) why = row[1];
  EXPECT_EQ("In use by notes.exe: removed when Windows restarts", why);
  program.Close();
}

// Cancel ends the uninstall with nothing removed and no finish dialog.
TEST(InUseTest, CancelRemovesNothing) {
  Installation inst;
  inst.File("one.txt");
  inst.Dir(inst.app + "\\docs");
  RunningProgram program(inst, "notes.exe");
  inst.WriteRecord();
  DriveOptions options;
  options.onRunningPrograms = [](HWND) { return IDCANCEL; };
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", options);
  EXPECT_EQ(1, run.runningDialogs);
  EXPECT_TRUE(run.ended);
  EXPECT_FALSE(run.progressShown);
  EXPECT_TRUE(run.finishTexts.empty());
  for (const std::string& path : {inst.app + "\\one.txt", program.Path(), inst.app + "\\docs",
                                  inst.uninst + "\\UnInstall.exe", inst.uninst + "\\Setup.qxf"})
    EXPECT_TRUE(PathExists(path)) << path;
  EXPECT_FALSE(IsPending(program.Path()));
  program.Close();
}

// A temporary folder on another volume (here a tmpfs of the Linux side): a
// running program's file cannot move there, so the program moves it to a
// hidden folder of its own at the root of the installation's volume, and
// the uninstall folder is gone when the process ends, as where the two lie
// on one volume.
TEST(InUseTest, ATemporaryFolderOnAnotherVolumeLeavesTheProgramAtItsVolumesRoot) {
  const std::string temp = "Z:\\dev\\shm\\temp-of-an-uninstall-test-" + std::to_string(GetCurrentProcessId());
  MakeDirs(temp);
  struct RemovedAtEnd {
    std::string path;
    ~RemovedAtEnd() { RemoveTree(path); }
  } const removeTemp{temp};
  Installation inst;
  inst.File("one.txt");
  inst.WriteRecord();
  // Where the two lie on one volume after all, this case cannot be tried.
  std::string probe = inst.root / "probe.txt";
  WriteFileBytes(probe, "p");
  if (MoveFileExA(probe.c_str(), (temp + "\\probe.txt").c_str(), 0))
    GTEST_SKIP() << temp << " is on the volume of the installation here";
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SAME_DEVICE), GetLastError());
  std::set<std::string> before;
  auto programFolders = [] {
    std::set<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("C:\\UnInstall-*", &data);
    if (find == INVALID_HANDLE_VALUE) return found;
    do found.insert(std::string("C:\\") + data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    return found;
  };
  before = programFolders();
  DriveOptions options;
  options.environment = {"TMP=" + temp, "TEMP=" + temp};
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", options);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(0u, run.exitCode);
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("Uninstall is successfully!", run.finishTexts[1]);
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  EXPECT_FALSE(PathExists(inst.uninst));
  EXPECT_FALSE(IsPending(inst.uninst));
  std::vector<std::string> made;
  for (const std::string& folder : programFolders())
    if (!before.count(folder)) made.push_back(folder);
  ASSERT_EQ(1u, made.size());
  EXPECT_TRUE(GetFileAttributesA(made[0].c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(IsPending(made[0] + "\\strQXTemp.exe"));
  EXPECT_TRUE(IsPending(made[0]));
  // Nothing of this test stays at the drive's root or scheduled.
  RemoveTree(made[0]);
  DropPendingOperationsUnder(made[0]);
}

// A temporary folder the copy cannot be written to, and no place on the
// installation's own volume outside the folders the run removes: the
// uninstall folder goes at the next restart instead, and the finish dialog
// says so.
TEST(InUseTest, ACopyThatCannotBeMadeLeavesTheFolderToTheNextRestart) {
  Installation inst;
  VolumeInApp volume(inst);
  if (!volume.Why().empty()) GTEST_SKIP() << volume.Why();
  inst.File("one.txt");
  // The application's folder is swept at the end: the volume's root lies
  // in a folder the run removes.
  inst.descInRecord = inst.app;
  inst.WriteRecord();
  // A file where the temporary folder should be: nothing can go below it.
  std::string blocked = inst.root / "not-a-folder";
  WriteFileBytes(blocked, "x");
  DriveOptions options;
  options.environment = {"TMP=" + blocked, "TEMP=" + blocked};
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", options);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("A restart completes the uninstall.", run.finishTexts[1]);
  EXPECT_NE(std::string::npos, run.finishTexts[2].find("The uninstall folder will be removed when you restart"))
      << run.finishTexts[2];
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  Sleep(1500);
  EXPECT_TRUE(PathExists(inst.uninst + "\\UnInstall.exe"));
  for (const char* own : {"UnInstall.exe", "Setup.qxf"}) EXPECT_TRUE(IsPending(inst.uninst + "\\" + own)) << own;
  EXPECT_TRUE(IsPending(inst.uninst));
  DropPendingOperationsUnder(inst.app);
}

// A second uninstall of the same installation, started while the first is
// at its question, says so and ends; the first goes on undisturbed.
TEST(InUseTest, OneUninstallOfAnInstallationAtATime) {
  Installation inst;
  inst.File("one.txt");
  inst.WriteRecord();
  ChildProcess first, second;
  ASSERT_TRUE(first.Start(Quoted(inst.uninst + "\\UnInstall.exe"), inst.uninst));
  HWND question = WaitForDialog(first.Id(), "Run Demo", 30000);
  ASSERT_NE(nullptr, question);
  ASSERT_TRUE(second.Start(Quoted(inst.uninst + "\\UnInstall.exe"), inst.uninst));
  HWND busy = WaitForDialog(second.Id(), "Run Demo", 30000);
  ASSERT_NE(nullptr, busy);
  EXPECT_EQ("An uninstall of Run Demo is already running.", ControlText(busy, 0xFFFF));
  ClickButton(busy, IDOK);
  EXPECT_TRUE(second.Wait(30000));
  EXPECT_TRUE(IsWindow(question));
  ClickButton(question, IDNO);
  EXPECT_TRUE(first.Wait(30000));
  EXPECT_TRUE(PathExists(inst.app + "\\one.txt"));
}

// The two halves of a restart, run by restart-test.sh around a restart of
// the prefix's Wine server, which carries out the pending deletions as
// Windows does when it starts.
const char kRestartRoot[] = "C:\\UninstallRestartTest";

TEST(RestartPhase, DISABLED_Before) {
  RemoveTree(kRestartRoot);
  Installation inst;
  inst.app = std::string(kRestartRoot) + "\\App";
  inst.uninst = inst.app + "\\Uninst";
  inst.uninstInRecord = inst.uninst;
  MakeDirs(inst.uninst);
  MakeDirs(inst.app + "\\bin");
  MakeDirs(inst.app + "\\docs");
  CopyFileTo(BinDir() + "\\UnInstall.exe", inst.uninst + "\\UnInstall.exe");
  inst.File("bin\\held.dll");
  inst.File("docs\\held.txt");
  inst.File("readme.txt");
  WriteFileBytes(inst.app + "\\docs\\mine.txt", "the user's own");
  inst.Dir(inst.app);
  inst.Dir(inst.app + "\\bin");
  inst.Dir(inst.app + "\\docs");
  inst.WriteRecord();
  UserSaw run;
  {
    HeldFile dll(inst.app + "\\bin\\held.dll");
    HeldFile txt(inst.app + "\\docs\\held.txt");
    ASSERT_TRUE(dll.Holding() && txt.Holding());
    run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
  }
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("A restart completes the uninstall.", run.finishTexts[1]);
  EXPECT_FALSE(PathExists(inst.app + "\\readme.txt"));
  for (const char* held : {"bin\\held.dll", "docs\\held.txt"}) {
    EXPECT_TRUE(PathExists(inst.app + "\\" + held)) << held;
    EXPECT_TRUE(IsPending(inst.app + "\\" + held)) << held;
  }
  // A folder that holds nothing else goes after its file; one that holds
  // the user's own file is not scheduled.
  EXPECT_TRUE(IsPending(inst.app + "\\bin"));
  EXPECT_FALSE(IsPending(inst.app + "\\docs"));
  EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));
}

TEST(RestartPhase, DISABLED_After) {
  const std::string app = std::string(kRestartRoot) + "\\App";
  EXPECT_FALSE(PathExists(app + "\\bin\\held.dll"));
  EXPECT_FALSE(PathExists(app + "\\bin"));
  EXPECT_FALSE(PathExists(app + "\\docs\\held.txt"));
  EXPECT_TRUE(PathExists(app + "\\docs\\mine.txt"));
  RemoveTree(kRestartRoot);
}

}  // namespace

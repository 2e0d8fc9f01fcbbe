// The guards around what the record cannot be trusted with: the
// uninstaller's own files, whichever section names them; folders of other
// computers and of drives that are not this computer's own; a folder where
// a file was recorded; and under WoW64 the native system folder, which the
// 32-bit program reaches as Sysnative.
#include <gtest/gtest.h>

#include "TestMachine.h"
#include "TestSupport.h"
#include "removal/CheckedPath.h"
#include "removal/FolderGuards.h"
#include "removal/InstallationView.h"
#include "run/CleanupStage.h"
#include "run/RunReport.h"
#include "run/UninstallRun.h"

namespace {

using namespace testing_support;

// The verdicts of the items the run leaves out, by section, and of DescPath.
struct Skips : CRunObserver {
  void OnItemDone(const CItemOutcome& outcome) override {
    const bool skipped = outcome.verdict != PathVerdict::Usable;
    if (outcome.section == ItemSection::CreateDir && skipped) dirs.push_back({outcome.number, outcome.verdict});
    if (outcome.section == ItemSection::ShellObj && skipped) shell.push_back({outcome.number, outcome.verdict});
    if (outcome.kind == ItemKind::DescFolder) {
      desc = outcome.verdict;
      descFolder = outcome.systemFolder ? *outcome.systemFolder : CString();
    }
    if (outcome.kind == ItemKind::File && !outcome.decision) files.push_back(outcome.result);
  }
  std::vector<std::pair<int, PathVerdict>> dirs;
  std::vector<std::pair<int, PathVerdict>> shell;
  std::vector<RemovalResult> files;
  PathVerdict desc = PathVerdict::Empty;
  CString descFolder;
};

int RunRecord(const std::string& record, const std::string& text, Skips& skips) {
  WriteFileBytes(record, text);
  CUninstallInfo info;
  info.m_strPath = record.c_str();
  CRunReport report;
  report.Begin(info);
  CRunObserverPair both(skips, report);
  CUninstallRun run(info, OwnMachine(), both);
  run.Run();
  return report.Summary().failed;
}

// A group, folder or shortcut item that names the record would delete it
// during the run, and the clean-up would then find nothing to clean up.
TEST(UninstallerFilesTest, LeftToTheCleanUpWhateverSectionNamesThem) {
  ScratchDir dir("own");
  const std::string uninst = dir / "Uninst";
  MakeDirs(uninst);
  for (const char* name : kUninstallerFiles) WriteFileBytes(uninst + "\\" + name, name);
  const std::string record = uninst + "\\Setup.qxf";
  Skips skips;
  EXPECT_EQ(0, RunRecord(record,
                         "[CreateDir]\r\nItem1=" + uninst + "\\Setup.qxf\r\nItem2=" + uninst + "\\LeftBar.bmp\r\n"
                         "[ShellObj]\r\nItem1=Shortcut," + uninst + "\\Setup.qxf\r\nItem2=Shortcut," + uninst +
                         "\\TopBar.bmp\r\nItem3=Group," + uninst + "\\UnInstall.exe\r\nItem4=Shortcut," + uninst +
                         "\\..\\Uninst\\setup.QXF\r\n[Comm]\r\nAppName=Own\r\nUnInstallFolder=" + uninst + "\r\n",
                         skips));
  for (const char* name : kUninstallerFiles) EXPECT_TRUE(PathExists(uninst + "\\" + name)) << name;
  ASSERT_EQ(2u, skips.dirs.size());
  ASSERT_EQ(4u, skips.shell.size());
  for (const auto& skipped : skips.dirs) EXPECT_EQ(PathVerdict::UninstallerFile, skipped.second);
  for (const auto& skipped : skips.shell) EXPECT_EQ(PathVerdict::UninstallerFile, skipped.second);

  // The clean-up still has its record, and removes the folder.
  RemoveUninstallFolder(uninst.c_str(), OwnMachine(), nullptr, CleanupRetry{1, 0});
  EXPECT_FALSE(PathExists(uninst));
}

// DescPath is swept, and the uninstall folder cleaned up, only on this
// computer's own fixed drives: an administrative share of another computer
// names a folder whose identity no local folder has.
TEST(FixedDriveTest, SweepsAndTheCleanUpStayOnThisComputersOwnFixedDrives) {
  ScratchDir dir("fixed");
  char unused = 0;
  for (char letter = 'Q'; letter <= 'Y' && !unused; ++letter) {
    char root[] = {letter, ':', '\\', '\0'};
    if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR) unused = letter;
  }
  ASSERT_NE(0, unused) << "no drive letter free";
  const struct {
    std::string path;
    PathVerdict verdict;
  } cases[] = {
      {"\\\\otherpc\\C$\\Program Files\\App", PathVerdict::NotFixedDrive},
      {"\\\\?\\UNC\\otherpc\\D$\\App", PathVerdict::NotFixedDrive},
      {"\\\\server\\share\\App", PathVerdict::NotFixedDrive},
      {std::string(1, unused) + ":\\App", PathVerdict::NotFixedDrive},
      {"\\\\localhost\\C$\\" + dir.Path().substr(3), PathVerdict::Usable},
      {dir.Path(), PathVerdict::Usable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CCheckedPath folder(c.path.c_str());
    EXPECT_EQ(std::string(VerdictName(c.verdict)), VerdictName(CheckSweptFolder(folder, TestSystemFolders())));
    // Folders the record names as a whole elsewhere still follow their rules.
    EXPECT_EQ(PathVerdict::Usable, CheckFolder(folder, TestSystemFolders()));
  }
  // The clean-up takes no folder of another computer for an uninstall
  // folder, and the run does not sweep one.
  EXPECT_FALSE(IsUninstallFolder("\\\\otherpc\\C$\\App\\Uninst", OwnMachine()));
  EXPECT_FALSE(SweepEmptyFolders(CCheckedPath("\\\\otherpc\\C$\\App"), OwnMachine()));
  Skips skips;
  RunRecord(dir / "Setup.qxf", "[Comm]\r\nAppName=Far\r\nDescPath=\\\\otherpc\\C$\\App\r\n", skips);
  EXPECT_EQ(PathVerdict::NotFixedDrive, skips.desc);
}

// A [CopyFile] path that is a folder, such as a system folder with its
// System attribute, is not a file to delete: it stays with its reason, and
// its attributes are left as they are.
TEST(CopyFileFolderTest, AFolderRecordedAsAFileKeepsItsAttributes) {
  ScratchDir dir("cff");
  const std::string folder = dir / "Fonts";
  MakeDirs(folder);
  const DWORD marked = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN;
  ASSERT_TRUE(SetFileAttributesA(folder.c_str(), marked));
  const DWORD before = GetFileAttributesA(folder.c_str());
  // Wine keeps these attributes where the file system takes extended
  // attributes; elsewhere the test still sees that nothing changes them.
  Skips skips;
  EXPECT_EQ(1, RunRecord(dir / "Setup.qxf", "[CopyFile]\r\nItem1=" + folder + "\r\n[Comm]\r\nAppName=Fonts\r\n", skips));
  ASSERT_EQ(1u, skips.files.size());
  EXPECT_EQ(RemovalResult::Of(Outcome::Failed, ERROR_DIRECTORY_NOT_SUPPORTED), skips.files[0]);
  EXPECT_TRUE(IsDirectory(folder));
  EXPECT_EQ(before, GetFileAttributesA(folder.c_str()));
  SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The shipped 32-bit build on 64-bit Windows is told SysWOW64 for System32.
// The native System32 is reached as Sysnative below the Windows folder, and
// is one of the system's folders in every spelling: no sweep, created folder
// or program group takes an empty folder of it.
TEST(NativeSystemFolderTest, SysnativeIsGuardedUnderWow64) {
  if (!IsWow64())
    GTEST_SKIP() << "needs the 32-bit build in a 64-bit prefix (WoW64), where Sysnative names the native System32; "
                    "this program runs as a "
                 << (sizeof(void*) == 8 ? "64-bit program" : "32-bit program in a 32-bit prefix");
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string sysnative = std::string(windows) + "\\Sysnative";
  const std::string victim = sysnative + "\\uninstalltest-empty-" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryA(victim.c_str(), nullptr)) << GetLastError();
  // The native folder is not where the 32-bit program's System32 leads.
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  ASSERT_FALSE(IsDirectory(std::string(system) + victim.substr(sysnative.size())));

  std::string drive(1, windows[0]);
  std::string below = sysnative.substr(2);
  ScratchDir dir("sysnative");
  // A spelling no text shows: a link that leads to the native folder.
  const std::string link = dir / "native-link";
  ASSERT_TRUE(MakeUnixLink(sysnative, link));
  ASSERT_TRUE(IsDirectory(link + victim.substr(sysnative.size())));
  for (const std::string& spelling :
       {sysnative, sysnative + "\\", sysnative + "\\.\\", std::string(windows) + "\\SYSNATIVE",
        std::string(windows) + "\\System32\\..\\Sysnative", "\\\\?\\" + sysnative,
        "\\\\localhost\\" + drive + "$" + below, sysnative + "\\uninstalltest-empty-0\\..", link}) {
    SCOPED_TRACE(spelling);
    CString which;
    EXPECT_EQ(std::string(VerdictName(PathVerdict::SystemFolder)),
              VerdictName(CheckFolder(CCheckedPath(spelling.c_str()), TestSystemFolders(), &which)));
    EXPECT_EQ(0, which.CompareNoCase(sysnative.c_str())) << which.Str();
    Skips skips;
    RunRecord(dir / "Setup.qxf",
              "[CreateDir]\r\nItem1=" + spelling + "\r\n[ShellObj]\r\nItem1=Group," + spelling +
                  "\r\n[Comm]\r\nAppName=Native\r\nDescPath=" + spelling + "\r\n",
              skips);
    EXPECT_EQ(PathVerdict::SystemFolder, skips.desc);
    ASSERT_EQ(1u, skips.dirs.size());
    EXPECT_EQ(PathVerdict::SystemFolder, skips.dirs[0].second);
    ASSERT_EQ(1u, skips.shell.size());
    EXPECT_EQ(PathVerdict::SystemFolder, skips.shell[0].second);
    EXPECT_TRUE(IsDirectory(victim));
  }
  // A folder below it is the installation's as any other.
  EXPECT_EQ(PathVerdict::Usable, CheckFolder(CCheckedPath(victim.c_str()), TestSystemFolders()));
  RemoveDirectoryA(victim.c_str());
}

}  // namespace

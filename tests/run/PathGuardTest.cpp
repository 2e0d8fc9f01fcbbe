// The guards decide on the folder a path names, not on how the record spells
// it: one table of spellings of a system folder, run against each guard that
// removes a folder the record names (the sweep of DescPath, the created
// folders, the program groups, and the clean-up stage's passes), and the
// paths that name no file or folder of a drive at all.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "run/RunReport.h"
#include "LongPathTesting.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "removal/CheckedPath.h"
#include "removal/FolderGuards.h"
#include "run/CleanupStage.h"
#include "run/UninstallRun.h"

namespace {

using namespace testing_support;

std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

std::string ShortName(const std::string& path) {
  char buffer[MAX_PATH] = "";
  DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(buffer, length) : std::string();
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

// Ways to write folder ("C:\..."): device prefixes, forward slashes, "." and
// "..", another case, a short name, loopback shares of the local drive.
std::vector<std::string> Spellings(const std::string& folder) {
  std::string below = folder.substr(2);  // "\..." after "C:"
  std::string drive(1, folder[0]);
  std::string slashed = folder;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  std::string name = folder.substr(folder.rfind('\\') + 1);
  std::vector<std::string> spellings = {
      "\\\\?\\" + folder,
      "\\\\.\\" + folder + "\\",
      slashed,
      "//?/" + slashed.substr(0, 2) + slashed.substr(2),
      Upper(folder),
      folder + "\\.\\",
      folder + "\\..\\" + name,
      folder + "\\\\",
      "\\\\localhost\\" + drive + "$" + below,
      "\\\\127.0.0.1\\" + drive + "$" + below + "\\",
      "\\\\?\\UNC\\localhost\\" + drive + "$" + below,
  };
  std::string shortName = ShortName(folder);
  if (!shortName.empty() && shortName != folder) spellings.push_back(shortName);
  return spellings;
}

TEST(CheckedPathTest, EverySpellingOfAFolderIsThatFolder) {
  for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_STARTUP, CSIDL_WINDOWS}) {
    std::string folder = ShellFolder(csidl);
    ASSERT_FALSE(folder.empty());
    CCheckedPath plain(folder.c_str());
    ASSERT_TRUE(plain.IsUsable()) << folder;
    for (const std::string& spelling : Spellings(folder)) {
      CCheckedPath checked(spelling.c_str());
      EXPECT_TRUE(checked.IsUsable()) << spelling;
      EXPECT_EQ(0, checked.Path().CompareNoCase(plain.Path())) << spelling << " gave " << checked.Path().Str();
      CString which;
      EXPECT_EQ(PathVerdict::SystemFolder, CheckFolder(checked, TestSystemFolders(), &which)) << spelling;
      EXPECT_TRUE(IsSamePath(checked, plain)) << spelling;
    }
  }
}

// A folder past MAX_PATH, as an installer with the long-path prefix makes
// it, is a path the run acts on: every spelling of it is that folder, made
// canonical as the wide calls make it, and the guards decide on what it
// names.
TEST(CheckedPathTest, EverySpellingOfAFolderPastMaxPathIsThatFolder) {
  using namespace long_paths;
  ScratchDir dir("long");
  TreeW tree(dir / "deep");
  const std::string folder = PathBelow(dir / "deep");
  ASSERT_TRUE(MakeDirsW(folder));
  CCheckedPath plain(folder.c_str());
  ASSERT_TRUE(plain.IsUsable());
  EXPECT_EQ(folder, plain.Path().Str());
  EXPECT_EQ(PathVerdict::Usable, CheckSweptFolder(plain, TestSystemFolders()));
  EXPECT_FALSE(IsVolumeRoot(plain.Path()));

  std::vector<std::string> spellings = Spellings(folder);
  wchar_t shortName[MAX_PATH * 4] = L"";
  DWORD length = GetShortPathNameW(LongForm(folder).c_str(), shortName, MAX_PATH * 4);
  ASSERT_TRUE(length > 0 && length < MAX_PATH * 4);
  char narrow[MAX_PATH * 4];
  ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, shortName, -1, narrow, sizeof narrow, nullptr, nullptr), 0);
  ASSERT_NE(std::string::npos, std::string(narrow).find('~'));
  spellings.push_back(narrow);
  spellings.push_back(std::string(narrow).substr(4));
  for (const std::string& spelling : spellings) {
    CCheckedPath checked(spelling.c_str());
    EXPECT_TRUE(checked.IsUsable()) << spelling;
    EXPECT_EQ(0, checked.Path().CompareNoCase(plain.Path())) << spelling << " gave " << checked.Path().Str();
    EXPECT_EQ(PathVerdict::Usable, CheckFolder(checked, TestSystemFolders())) << spelling;
    EXPECT_TRUE(IsSamePath(checked, plain)) << spelling;
  }

  // A link past MAX_PATH to the Windows folder is the Windows folder.
  const std::string link = folder + "\\windows";
  ASSERT_TRUE(MakeUnixLinkW(ShellFolder(CSIDL_WINDOWS), link)) << "needs Wine";
  CString which;
  EXPECT_EQ(PathVerdict::SystemFolder, CheckFolder(CCheckedPath(link.c_str()), TestSystemFolders(), &which));
  EXPECT_EQ(0, which.CompareNoCase(CCheckedPath(ShellFolder(CSIDL_WINDOWS).c_str()).Path())) << which.Str();
  EXPECT_TRUE(RemoveUnixLink(link));
}

TEST(CheckedPathTest, ShortNamesOfFilesAndFoldersBelowAreExpanded) {
  ScratchDir dir("short");
  MakeDirs(dir / "A Long Folder Name\\Deeper Still");
  std::string shortFolder = ShortName(dir / "A Long Folder Name");
  ASSERT_FALSE(shortFolder.empty());
  // The last part does not exist yet: only what exists is expanded.
  CCheckedPath checked((shortFolder + "\\Deeper Still\\new file.txt").c_str());
  ASSERT_TRUE(checked.IsUsable());
  EXPECT_EQ(0, checked.Path().CompareNoCase(CCheckedPath((dir / "A Long Folder Name\\Deeper Still\\new file.txt").c_str())
                                                 .Path()))
      << checked.Path().Str();
}

TEST(CheckedPathTest, PathsThatNameNoFileOrFolderOfADrive) {
  const struct {
    std::string path;
    PathVerdict verdict;
  } cases[] = {
      {"", PathVerdict::Empty},
      {"notes.txt", PathVerdict::NotAbsolute},
      {"\\Temp\\x", PathVerdict::NotAbsolute},
      {"C:x", PathVerdict::NotAbsolute},
      {"\\??\\C:\\Windows", PathVerdict::NotAbsolute},
      {"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\", PathVerdict::DeviceNamespace},
      {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\", PathVerdict::DeviceNamespace},
      {"\\\\.\\PhysicalDrive0", PathVerdict::DeviceNamespace},
      {"\\\\.\\pipe\\demo", PathVerdict::DeviceNamespace},
      {"\\\\?\\C:", PathVerdict::DeviceNamespace},
      {"//./C:", PathVerdict::DeviceNamespace},
      {"C:\\Windows::$INDEX_ALLOCATION", PathVerdict::StreamName},
      {"C:\\App\\file.txt:stream", PathVerdict::StreamName},
      {"\\\\server\\share\\file.txt:stream", PathVerdict::StreamName},
      {"C:\\App\\NUL", PathVerdict::ReservedName},
      {"C:\\App\\con.txt", PathVerdict::ReservedName},
      {"C:\\COM1\\x.txt", PathVerdict::ReservedName},
      {"C:\\App\\lpt9 .log", PathVerdict::ReservedName},
      {"C:\\" + std::string(300, 'a'), PathVerdict::Usable},
      {"C:\\" + std::string(33000, 'a'), PathVerdict::TooLong},
      {"C:\\App\\console.txt", PathVerdict::Usable},
      {"C:/Apps/Wren/wren.exe", PathVerdict::Usable},
      {"\\\\server\\share\\App", PathVerdict::Usable},
  };
  for (const auto& c : cases) {
    CCheckedPath checked(c.path.c_str());
    EXPECT_EQ(VerdictName(c.verdict), std::string(VerdictName(checked.Verdict()))) << c.path;
  }
  EXPECT_EQ("C:\\Apps\\Wren\\wren.exe", CCheckedPath("C:/Apps/Wren/wren.exe").Path().Str());
}

TEST(CheckedPathTest, RootsAreRefusedAsFoldersInEverySpelling) {
  for (const char* root : {"C:\\", "C:/", "\\\\?\\C:\\", "\\\\.\\C:\\", "\\\\localhost\\C$", "\\\\localhost\\c$\\",
                           "C:\\Windows\\..", "\\\\server\\share", "\\\\server\\share\\..\\"}) {
    EXPECT_EQ(VerdictName(PathVerdict::VolumeRoot), std::string(VerdictName(CheckFolder(CCheckedPath(root), TestSystemFolders()))))
        << root;
  }
}

// A spelling nobody thought of: a link that leads to the folder.
TEST(CheckedPathTest, ALinkIsJudgedByWhereItLeads) {
  ScratchDir dir("linkguard");
  std::string programFiles = ShellFolder(CSIDL_PROGRAM_FILES);
  ASSERT_TRUE(MakeUnixLink(programFiles, dir / "pf"));
  CString which;
  EXPECT_EQ(PathVerdict::SystemFolder, CheckFolder(CCheckedPath((dir / "pf").c_str()), TestSystemFolders(), &which));
  EXPECT_EQ(0, which.CompareNoCase(programFiles.c_str())) << which.Str();
  EXPECT_TRUE(IsSamePath(CCheckedPath((dir / "pf").c_str()), CCheckedPath(programFiles.c_str())));
}

// Each guard that removes a folder the record names, against every spelling
// of an empty system folder: the Startup folder stays.
class PathGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_startup = ShellFolder(CSIDL_STARTUP);
    MakeDirs(m_startup);
  }

  // An uninstall folder whose record names spelling as a created folder, a
  // program group and DescPath.
  std::string WriteRecord(const std::string& spelling) {
    std::string uninst = m_dir / ("Uninst" + std::to_string(++m_records));
    MakeDirs(uninst);
    WriteFileBytes(uninst + "\\Setup.qxf",
                   "[CreateDir]\r\nItem1=" + spelling + "\r\n[ShellObj]\r\nItem1=Group," + spelling +
                       "\r\n[Comm]\r\nUnInstallFolder=" + uninst + "\r\nAppName=Guard\r\nDescPath=" + spelling +
                       "\r\n");
    return uninst;
  }

  ScratchDir m_dir{"guard"};
  std::string m_startup;
  int m_records = 0;
};

TEST_F(PathGuardTest, EveryGuardKeepsASystemFolderInEverySpelling) {
  ASSERT_TRUE(IsDirectory(m_startup));
  std::vector<std::string> spellings = Spellings(m_startup);
  std::string link = m_dir / "startup-link";
  ASSERT_TRUE(MakeUnixLink(m_startup, link));
  spellings.push_back(link);
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    // The sweep.
    EXPECT_FALSE(SweepEmptyFolders(CCheckedPath(spelling.c_str()), OwnMachine()));
    EXPECT_TRUE(IsDirectory(m_startup));

    // The run's folder phase, its program groups and its final sweep.
    std::string uninst = WriteRecord(spelling);
    struct Skips : CRunObserver {
      void OnItemDone(const CItemOutcome& outcome) override {
        const bool skipped = outcome.verdict != PathVerdict::Usable;
        if ((outcome.section == ItemSection::CreateDir || outcome.section == ItemSection::ShellObj) && skipped)
          verdicts.push_back(outcome.verdict);
        if (outcome.kind == ItemKind::DescFolder) verdicts.push_back(outcome.verdict);
      }
      std::vector<PathVerdict> verdicts;
    } skips;
    CUninstallInfo info;
    info.m_strPath = (uninst + "\\Setup.qxf").c_str();
    CRunReport report;
    report.Begin(info);
    CRunObserverPair both(skips, report);
    CUninstallRun run(info, OwnMachine(), both);
    run.Run();
    EXPECT_EQ(0, report.Summary().failed);
    ASSERT_EQ(3u, skips.verdicts.size());
    for (PathVerdict why : skips.verdicts) EXPECT_EQ(PathVerdict::SystemFolder, why);
    EXPECT_TRUE(IsDirectory(m_startup));

    // The clean-up stage's passes over the created folders and DescPath.
    RemoveUninstallFolder(uninst.c_str(), OwnMachine(), nullptr, CleanupRetry{1, 0});
    EXPECT_FALSE(PathExists(uninst));
    EXPECT_TRUE(IsDirectory(m_startup));
  }
}

// The clean-up stage is given the program's own folder only.
TEST(CleanupFolderTest, OnlyTheProgramsOwnFolderInAnySpelling) {
  ScratchDir dir("own");
  MakeDirs(dir / "Uninst");
  MakeDirs(dir / "Other\\Uninst");
  std::string own = dir / "Uninst";
  for (const std::string& spelling : {own, own + "\\", "\\\\?\\" + own, Upper(own)}) {
    EXPECT_EQ(0, ChooseCleanupFolder(spelling.c_str(), own.c_str()).CompareNoCase(own.c_str())) << spelling;
  }
  EXPECT_TRUE(ChooseCleanupFolder((dir / "Other\\Uninst").c_str(), own.c_str()).IsEmpty());
  EXPECT_TRUE(ChooseCleanupFolder("", own.c_str()).IsEmpty());
}

}  // namespace

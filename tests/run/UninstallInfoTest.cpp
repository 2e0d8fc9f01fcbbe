// The operations on the installation as a whole: the application's entry
// under the Uninstall key and the empty folders of the description folder.
#include "run/UninstallInfo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestMachine.h"
#include "TestSupport.h"

namespace {

using namespace testing_support;

// googletest builds a new fixture for each test, so each one starts with its own scratch folder
// and a CUninstallInfo that no other test has touched.
class UninstallInfoTest : public ::testing::Test {
 protected:
  // Puts the record on disk before the load and sets m_strPath in between, because LoadSetupInfo
  // reads the file that path names. Call it before the operation under test, and once per test: a
  // second load on the same object does not read the file again.
  void Record(const std::string& text) {
    WriteFileBytes(m_dir / "Setup.qxf", text);
    m_info.m_strPath = (m_dir / "Setup.qxf").c_str();
    m_info.LoadSetupInfo();
  }
  ScratchDir m_dir{"info"};
  CUninstallInfo m_info;
};

TEST_F(UninstallInfoTest, DeletesOnlyTheApplicationsUninstallKey) {
  std::string base = kUninstallKey;
  std::string mine = "UninstallTest-App-" + std::to_string(GetCurrentProcessId());
  // The other name starts with the whole of mine, such as UninstallTest-App-1234 and
  // UninstallTest-App-1234-Other, so a deletion that matched by prefix would take both and fail
  // the check below.
  std::string other = mine + "-Other";
  RegSetString(HKEY_LOCAL_MACHINE, base + "\\" + mine, "DisplayName", "Demo");
  RegSetString(HKEY_LOCAL_MACHINE, base + "\\" + other, "DisplayName", "Other");
  Record("[Comm]\r\nGUID=" + mine + "\r\n");

  EXPECT_EQ(RemovalResult::Of(Outcome::Removed), m_info.DeleteUninstallKey(OwnMachine()));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, base + "\\" + mine));
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, base + "\\" + other));
  // Gone already: nothing else happens.
  EXPECT_EQ(RemovalResult::Of(Outcome::NotThere), m_info.DeleteUninstallKey(OwnMachine()));
  RegDeleteTree(HKEY_LOCAL_MACHINE, base + "\\" + other);
}

// The system deletes no key that has subkeys: the application would stay
// listed among the installed programs, so that is a failure, not a rule.
TEST_F(UninstallInfoTest, AnUninstallEntryWithSubkeysStaysAsAFailure) {
  std::string mine = std::string(kUninstallKey) + "\\UninstallTest-Sub-" + std::to_string(GetCurrentProcessId());
  RegSetString(HKEY_LOCAL_MACHINE, mine + "\\Child", "v", "1");
  // Here mine is the full key path. Cutting the length of kUninstallKey plus one for the backslash
  // leaves the bare key name that the record holds as GUID.
  Record("[Comm]\r\nGUID=" + mine.substr(strlen(kUninstallKey) + 1) + "\r\n");
  RemovalResult result = m_info.DeleteUninstallKey(OwnMachine());
  EXPECT_EQ(Outcome::Failed, result.outcome);
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), result.error);
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, mine + "\\Child"));
  RegDeleteTree(HKEY_LOCAL_MACHINE, mine);
}

// An empty GUID joined to the key path would name the Uninstall key itself, so the test checks
// that key as well as an entry below it. The result is PassedOver, which keeps this case apart
// from NotThere, the result for a key that is already gone.
TEST_F(UninstallInfoTest, WithoutAGuidTheUninstallKeyIsLeftAlone) {
  std::string probe = std::string(kUninstallKey) + "\\UninstallTest-Probe";
  RegSetString(HKEY_LOCAL_MACHINE, probe, "DisplayName", "Probe");
  Record("[Comm]\r\nAppName=No Guid\r\n");
  EXPECT_EQ(RemovalResult::Of(Outcome::PassedOver), m_info.DeleteUninstallKey(OwnMachine()));
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, probe));
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  RegDeleteTree(HKEY_LOCAL_MACHINE, probe);
}

// DescPath and UnInstallFolder come from the profile reader, read once right
// after the load: a run whose record lists the record file itself must not
// find them gone at its end.
TEST_F(UninstallInfoTest, CommValuesAreReadOnceRightAfterTheLoad) {
  WriteFileBytes(m_dir / "Setup.qxf", "[Comm]\r\nUnInstallFolder=C:\\Before\r\n");
  m_info.m_strPath = (m_dir / "Setup.qxf").c_str();
  // Nothing is loaded yet, so this answer comes straight from the file. It must not outlast the
  // load: the record written next has no UnInstallFolder, and the value then has to be empty.
  EXPECT_EQ(CString("C:\\Before"), m_info.GetUnInstallFolder());

  std::string longPath(1100, 'p');
  Record("[Comm]\r\nDescPath=" + longPath + "\r\nGUID=FromDocument\r\n");
  // Of the 1100 characters written, 1023 come back: a longer value is cut, not refused.
  EXPECT_EQ(1023, m_info.GetDescPath().GetLength());
  EXPECT_EQ(CString(""), m_info.GetUnInstallFolder());
  // The file changes after the load, yet the answers must not. An UnInstallFolder that was empty
  // at the load has to stay empty, not count as a value still to be read.
  WriteFileBytes(m_dir / "Setup.qxf", "[Comm]\r\nUnInstallFolder=C:\\Later\r\nGUID=Changed\r\n");
  EXPECT_EQ(CString(""), m_info.GetUnInstallFolder());
  EXPECT_EQ(1023, m_info.GetDescPath().GetLength());
  EXPECT_EQ(CString("FromDocument"), m_info.m_setupInfo.m_strGUID);
}

// The result tells whether the folder itself is gone: false while a file keeps it, even if
// branches below it were removed, and true once the whole tree went. A missing folder gives false,
// an empty path true.
TEST_F(UninstallInfoTest, RemoveEmptyFolderTree) {
  std::string data = m_dir / "Data";
  MakeDirs(data + "\\a\\deep\\deeper");
  MakeDirs(data + "\\b");
  WriteFileBytes(data + "\\b\\keep.txt", "k");
  MakeDirs(data + "\\c\\d");
  // a and c go, b and Data stay.
  EXPECT_FALSE(m_info.RemoveEmptyFolderTree((data + "\\").c_str(), OwnMachine()));
  EXPECT_FALSE(PathExists(data + "\\a"));
  EXPECT_FALSE(PathExists(data + "\\c"));
  EXPECT_TRUE(PathExists(data + "\\b\\keep.txt"));

  std::string empty = m_dir / "Empty";
  // Folders that hold only folders count as empty, so the sweep has to work from the bottom up: z,
  // then y, then x, before Empty itself can go.
  MakeDirs(empty + "\\x\\y\\z");
  MakeDirs(empty + "\\w");
  EXPECT_TRUE(m_info.RemoveEmptyFolderTree(empty.c_str(), OwnMachine()));
  EXPECT_FALSE(PathExists(empty));

  EXPECT_FALSE(m_info.RemoveEmptyFolderTree((m_dir / "Missing").c_str(), OwnMachine()));
  EXPECT_TRUE(m_info.RemoveEmptyFolderTree("", OwnMachine()));
}

TEST_F(UninstallInfoTest, RemoveEmptyFolderTreeNeverEntersALink) {
  std::string victim = m_dir / "victim";
  // The bait: a sweep that went through the link would find this empty folder and remove it. The
  // link itself stays, which keeps Tree in place and makes the result false, while the removal of
  // gone shows that the sweep did run.
  MakeDirs(victim + "\\empty-inside");
  std::string tree = m_dir / "Tree";
  MakeDirs(tree + "\\gone");
  ASSERT_TRUE(MakeUnixLink(victim, tree + "\\link"));
  EXPECT_FALSE(m_info.RemoveEmptyFolderTree(tree.c_str(), OwnMachine()));
  EXPECT_TRUE(PathExists(victim + "\\empty-inside"));
  EXPECT_TRUE(PathExists(tree + "\\link"));
  EXPECT_FALSE(PathExists(tree + "\\gone"));
}

TEST_F(UninstallInfoTest, RemoveDescFolder) {
  std::string desc = m_dir / "Desc";
  MakeDirs(desc + "\\empty\\branch");
  MakeDirs(desc + "\\kept");
  WriteFileBytes(desc + "\\kept\\user.txt", "u");
  // The folder to sweep comes from the record, so it must be loaded first. The path ends in a
  // backslash here, and the sweep has to cope with that.
  Record("[Comm]\r\nDescPath=" + desc + "\\\r\n");
  m_info.RemoveDescFolder(OwnMachine(), nullptr);
  EXPECT_FALSE(PathExists(desc + "\\empty"));
  EXPECT_TRUE(PathExists(desc + "\\kept\\user.txt"));
}

TEST(UninstallInfoLoadTest, LoadsTheRecordFileOncePerProcess) {
  ScratchDir dir;
  CUninstallInfo info;
  info.m_strPath = (dir / "Setup.qxf").c_str();
  info.LoadSetupInfo();  // the file is missing: the one attempt fails
  // The flag marks the attempt, not its success, so the record written afterwards is not picked up
  // and AppName stays empty.
  EXPECT_TRUE(info.m_bLoaded);
  WriteFileBytes(dir / "Setup.qxf", "[Comm]\r\nAppName=Later\r\n");
  info.LoadSetupInfo();
  EXPECT_EQ(CString(""), info.m_setupInfo.m_strAppName);
}


}  // namespace

// Paths in a double-byte code page (932 here): the last character of a
// folder name may be a double-byte one whose trail byte is 0x5C, the byte of
// a backslash, as in 表 (0x95 0x5C) or ソ (0x83 0x5C). Every trailing
// backslash test and cut must look at characters, not bytes.
#include <gtest/gtest.h>

#include "TestMachine.h"
#include "TestSupport.h"
#include "platform/PathParts.h"
#include "removal/CheckedPath.h"
#include "removal/FileRemoval.h"
#include "removal/ItemPaths.h"
#include "run/CleanupStage.h"

namespace {

using namespace testing_support;

const char kHyo[] = "\x95\x5C";  // 表
const char kSo[] = "\x83\x5C";   // ソ

class DbcsPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 932) GTEST_SKIP() << "runs in code page 932 only";
    // Wine gives such names to the file system only where the Unix locale
    // of the code page exists.
    std::string probe = m_dir / (std::string("probe") + kHyo);
    MakeDirs(probe);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((m_dir / "probe*").c_str(), &found);
    bool same = find != INVALID_HANDLE_VALUE && std::string(found.cFileName) == std::string("probe") + kHyo;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    if (!same) GTEST_SKIP() << "the file system does not carry double-byte names here (no ja_JP.UTF-8 locale)";
  }

  ScratchDir m_dir{"dbcs"};
};

TEST_F(DbcsPathTest, TheLastCharacterDecides) {
  struct Case {
    std::string path;
    bool endsWithBackslash;
    std::string cutOnce;
    std::string cutAll;
  } cases[] = {
      {std::string("C:\\") + kHyo, false, std::string("C:\\") + kHyo, std::string("C:\\") + kHyo},
      {std::string("C:\\") + kHyo + "\\", true, std::string("C:\\") + kHyo, std::string("C:\\") + kHyo},
      {std::string("C:\\a") + kSo, false, std::string("C:\\a") + kSo, std::string("C:\\a") + kSo},
      {std::string("C:\\a") + kSo + "\\\\", true, std::string("C:\\a") + kSo + "\\", std::string("C:\\a") + kSo},
  };
  for (const Case& c : cases) {
    CString path(c.path.c_str());
    EXPECT_EQ(c.endsWithBackslash, EndsWithBackslash(path)) << c.path;
    CutOneTrailingBackslash(path);
    EXPECT_EQ(c.cutOnce, path.Str()) << c.path;
    CString all(c.path.c_str());
    CutTrailingBackslashes(all);
    EXPECT_EQ(c.cutAll, all.Str()) << c.path;
  }
}

TEST_F(DbcsPathTest, FolderOperations) {
  for (const char* last : {kHyo, kSo}) {
    for (const char* slash : {"", "\\"}) {
      SCOPED_TRACE(std::string(last) + slash);
      std::string folder = m_dir / (std::string("tree") + last);
      MakeDirs(folder + "\\sub");
      WriteFileBytes(folder + "\\sub\\file.txt", "f");
      EXPECT_FALSE(IsDirEmpty((folder + slash).c_str(), OwnMachine()));
      DeleteDirTree((folder + slash).c_str(), OwnMachine());
      EXPECT_FALSE(PathExists(folder));

      MakeDirs(folder + "\\empty\\deeper");
      EXPECT_FALSE(IsDirEmpty((folder + slash).c_str(), OwnMachine()));
      EXPECT_TRUE(RemoveEmptyFolders((folder + slash).c_str(), OwnMachine()));
      EXPECT_FALSE(PathExists(folder));
    }
  }
}

// Where a folder's text ends inside another path, and where a name ends,
// is known only by walking the characters from the start: the byte before
// may be a trail byte, and a trail byte may have the value of a lead byte
// (＝ is 0x81 0x81) or of a backslash.
TEST_F(DbcsPathTest, FolderComparisonsWalkCharactersFromTheStart) {
  const std::string equals = "\x81\x81";  // ＝
  const struct {
    std::string path;
    std::string folder;
    bool inside;
  } cases[] = {
      {"C:\\" + equals + "\\sub", "C:\\" + equals, true},
      {"C:\\" + equals + "\\sub", "C:\\" + equals + "\\", true},
      {"C:\\a" + equals + "\\" + equals, "C:\\a" + equals, true},
      {std::string("C:\\") + kHyo + "\\x", std::string("C:\\") + kHyo, true},
      {std::string("C:\\") + kHyo + "x", std::string("C:\\") + kHyo, false},
      {std::string("C:\\App\\") + kHyo + "x", "C:\\App\\\x95", false},
      {std::string("C:\\App\\") + kSo, "C:\\App\\\x83", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.inside, IsPathInFolder(c.path.c_str(), c.folder.c_str())) << c.path << " in " << c.folder;
  }

  // The blanks and dots that end a name go; the name's last character stays.
  for (const char* end : {".", " .", ". "}) {
    std::string name = std::string("end") + kHyo;
    EXPECT_EQ((m_dir / name), CCheckedPath((m_dir / (name + end)).c_str()).Path().Str()) << end;
  }

  // A name that only ends like one of the uninstaller's files is not one.
  CCheckedPath own(m_dir.Path().c_str());
  EXPECT_FALSE(IsUninstallerFile(CCheckedPath((m_dir / (std::string(kHyo) + "UnInstall.exe")).c_str()), own));
  EXPECT_FALSE(IsUninstallerFile(CCheckedPath((m_dir / (std::string(kSo) + "Setup.qxf")).c_str()), own));
  EXPECT_TRUE(IsUninstallerFile(CCheckedPath((m_dir / "Setup.qxf").c_str()), own));
}

TEST_F(DbcsPathTest, TheCleanUpStageRemovesSuchAnUninstallFolder) {
  std::string app = m_dir / (std::string("App") + kSo);
  std::string folder = app + "\\" + "Uninstall" + kHyo;
  MakeDirs(folder);
  WriteFileBytes(folder + "\\UnInstall.exe", "program");
  WriteFileBytes(folder + "\\Setup.qxf", "[CreateDir]\r\nItem1=" + app + "\r\n[Comm]\r\nUnInstallFolder=" + folder + "\r\n");
  EXPECT_TRUE(IsUninstallFolder((folder + "\\").c_str(), OwnMachine()));
  RemoveUninstallFolder((folder + "\\").c_str(), OwnMachine(), nullptr);
  EXPECT_FALSE(PathExists(folder));
  // The application's folder, empty once the uninstall folder is gone.
  EXPECT_FALSE(PathExists(app));
}

}  // namespace

#include "removal/FileRemoval.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "removal/RunningImages.h"
#include "removal/Win32RemovalSystem.h"

namespace {

using namespace testing_support;

void MakeTree(const std::string& root) {
  MakeDirs(root + "\\sub\\deeper");
  MakeDirs(root + "\\empty");
  WriteFileBytes(root + "\\top.txt", "top");
  WriteFileBytes(root + "\\sub\\mid.txt", "mid");
  WriteFileBytes(root + "\\sub\\deeper\\low.txt", "low");
}

TEST(DeleteDirTreeTest, DeletesReadOnlyHiddenAndSystemFiles) {
  ScratchDir dir;
  std::string root = dir / "tree";
  MakeTree(root);
  SetFileAttributesA((root + "\\top.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesA((root + "\\sub\\mid.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  SetFileAttributesA((root + "\\sub\\deeper\\low.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  DeleteDirTree(root.c_str(), Win32RemovalSystem());
  EXPECT_FALSE(PathExists(root));
}

TEST(DeleteDirTreeTest, TrailingBackslashes) {
  ScratchDir dir;
  std::string one = dir / "one";
  MakeTree(one);
  DeleteDirTree((one + "\\").c_str(), Win32RemovalSystem());
  EXPECT_FALSE(PathExists(one));

  // Of two trailing backslashes only one is cut; the system reads the
  // doubled separator left in the listing pattern as one.
  std::string two = dir / "two";
  MakeTree(two);
  DeleteDirTree((two + "\\\\").c_str(), Win32RemovalSystem());
  EXPECT_FALSE(PathExists(two));
}

TEST(DeleteDirTreeTest, EmptyPathDoesNothing) {
  ScratchDir dir;
  std::string cwd = dir / "cwd";
  MakeDirs(cwd);
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  SetCurrentDirectoryA(cwd.c_str());
  WriteFileBytes(cwd + "\\keep.txt", "k");
  DeleteDirTree("", Win32RemovalSystem());
  SetCurrentDirectoryA(saved);
  EXPECT_TRUE(PathExists(cwd + "\\keep.txt"));
}

TEST(DeleteDirTreeTest, FileHeldOpenStaysWithTheFoldersAboveIt) {
  ScratchDir dir;
  std::string root = dir / "tree";
  MakeTree(root);
  MakeDirs(root + "\\other");
  WriteFileBytes(root + "\\other\\x.txt", "x");
  HeldFile held(root + "\\sub\\deeper\\low.txt");
  ASSERT_TRUE(held.Holding());

  DeleteDirTree(root.c_str(), Win32RemovalSystem());

  EXPECT_TRUE(PathExists(root + "\\sub\\deeper\\low.txt"));
  EXPECT_FALSE(PathExists(root + "\\sub\\mid.txt"));
  EXPECT_FALSE(PathExists(root + "\\top.txt"));
  EXPECT_FALSE(PathExists(root + "\\empty"));
  EXPECT_FALSE(PathExists(root + "\\other"));
}

TEST(DeleteDirTreeTest, NeverFollowsALinkOutOfTheTree) {
  ScratchDir dir;
  std::string victim = dir / "victim";
  MakeDirs(victim + "\\inner");
  WriteFileBytes(victim + "\\precious.txt", "p");
  WriteFileBytes(victim + "\\inner\\deep.txt", "d");
  std::string root = dir / "tree";
  MakeTree(root);
  ASSERT_TRUE(MakeUnixLink(victim, root + "\\link")) << "needs Wine";
  DWORD attributes = GetFileAttributesA((root + "\\link").c_str());
  ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);

  DeleteDirTree(root.c_str(), Win32RemovalSystem());

  // Wine's RemoveDirectoryA on such a link would remove an empty target
  // rather than the link (Windows removes the link): so only the victim's
  // files are checked, and they must all survive.
  EXPECT_EQ("p", ReadFileBytes(victim + "\\precious.txt"));
  EXPECT_EQ("d", ReadFileBytes(victim + "\\inner\\deep.txt"));
  EXPECT_FALSE(PathExists(root + "\\top.txt"));
  EXPECT_FALSE(PathExists(root + "\\sub"));
}

TEST(IsDirEmptyTest, Cases) {
  ScratchDir dir;
  std::string empty = dir / "empty";
  MakeDirs(empty);
  std::string onlySubdir = dir / "onlysub";
  MakeDirs(onlySubdir + "\\child");
  std::string hidden = dir / "hidden";
  MakeDirs(hidden);
  WriteFileBytes(hidden + "\\h.txt", "h");
  SetFileAttributesA((hidden + "\\h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

  EXPECT_TRUE(IsDirEmpty(empty.c_str(), Win32RemovalSystem()));
  EXPECT_TRUE(IsDirEmpty((empty + "\\").c_str(), Win32RemovalSystem()));
  EXPECT_TRUE(IsDirEmpty((dir / "missing").c_str(), Win32RemovalSystem()));
  EXPECT_FALSE(IsDirEmpty("", Win32RemovalSystem()));
  EXPECT_FALSE(IsDirEmpty(onlySubdir.c_str(), Win32RemovalSystem()));
  EXPECT_FALSE(IsDirEmpty(hidden.c_str(), Win32RemovalSystem()));
}

TEST(FileExistsTest, Cases) {
  ScratchDir dir;
  MakeDirs(dir / "folder");
  WriteFileBytes(dir / "folder\\file.txt", "f");
  WriteFileBytes(dir / "hidden.txt", "h");
  SetFileAttributesA((dir / "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

  EXPECT_TRUE(FileExists((dir / "folder\\file.txt").c_str()));
  EXPECT_TRUE(FileExists((dir / "FOLDER\\FILE.TXT").c_str()));
  EXPECT_TRUE(FileExists((dir / "hidden.txt").c_str()));
  EXPECT_TRUE(FileExists((dir / "folder\\*.*").c_str()));
  EXPECT_FALSE(FileExists((dir / "folder").c_str()));
  EXPECT_FALSE(FileExists((dir / "missing.txt").c_str()));
  EXPECT_FALSE(FileExists((dir / "folder\\*.exe").c_str()));
}

// A running program is named as its user knows it: the description in its
// version information, else its file's name. A file no program runs from
// names none.
TEST(RunningProgramTest, NamedByItsDescriptionOrItsFile) {
  EXPECT_EQ("Registration test component", ProgramName((BinDir() + "\\regserver_app.exe").c_str()).Str());
  EXPECT_EQ("regserver.exe", ProgramName((BinDir() + "\\regserver.exe").c_str()).Str());

  ScratchDir dir;
  HeldFile held(dir / "held.txt");
  ASSERT_TRUE(held.Holding());
  CWin32RemovalSystem system(InstallationView::Own);
  EXPECT_EQ("holdfile.exe", system.RunningProgramOf((BinDir() + "\\HOLDFILE.EXE").c_str()).Str());
  EXPECT_EQ("", system.RunningProgramOf((dir / "held.txt").c_str()).Str());
}

}  // namespace

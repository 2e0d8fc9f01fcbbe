#include "removal/FileRemoval.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "LongPathTesting.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "removal/ModifyTime.h"
#include "removal/RunningImages.h"
#include "removal/Win32RemovalSystem.h"

namespace {

using namespace testing_support;
using namespace long_paths;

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
  DeleteDirTree(root.c_str(), OwnMachine());
  EXPECT_FALSE(PathExists(root));
}

TEST(DeleteDirTreeTest, TrailingBackslashes) {
  ScratchDir dir;
  std::string one = dir / "one";
  MakeTree(one);
  DeleteDirTree((one + "\\").c_str(), OwnMachine());
  EXPECT_FALSE(PathExists(one));

  // Of two trailing backslashes only one is cut; the system reads the
  // doubled separator left in the listing pattern as one.
  std::string two = dir / "two";
  MakeTree(two);
  DeleteDirTree((two + "\\\\").c_str(), OwnMachine());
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
  DeleteDirTree("", OwnMachine());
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

  DeleteDirTree(root.c_str(), OwnMachine());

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

  DeleteDirTree(root.c_str(), OwnMachine());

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

  EXPECT_TRUE(IsDirEmpty(empty.c_str(), OwnMachine()));
  EXPECT_TRUE(IsDirEmpty((empty + "\\").c_str(), OwnMachine()));
  EXPECT_TRUE(IsDirEmpty((dir / "missing").c_str(), OwnMachine()));
  EXPECT_FALSE(IsDirEmpty("", OwnMachine()));
  EXPECT_FALSE(IsDirEmpty(onlySubdir.c_str(), OwnMachine()));
  EXPECT_FALSE(IsDirEmpty(hidden.c_str(), OwnMachine()));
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
  CWin32RemovalSystem system(InstallationView::Own, TestSystemFolders());
  EXPECT_EQ("holdfile.exe", system.RunningProgramOf((BinDir() + "\\HOLDFILE.EXE").c_str()).Str());
  EXPECT_EQ("", system.RunningProgramOf((dir / "held.txt").c_str()).Str());
}

// Files and folders past MAX_PATH, as an installer that writes with the
// long-path prefix leaves them: the machine reaches each of them for every
// operation of the removal, where the ANSI calls give
// ERROR_FILENAME_EXCED_RANGE.
TEST(LongPathTest, EveryOperationReachesPathsPastMaxPath) {
  ScratchDir dir;
  TreeW tree(dir / "long");
  const std::string folder = PathBelow(dir / "long");
  const std::string file = folder + "\\file.txt";
  ASSERT_TRUE(MakeDirsW(folder + "\\empty\\deeper"));
  ASSERT_TRUE(WriteFileW(file, "x"));
  ASSERT_TRUE(WriteFileW(folder + "\\empty\\deeper\\low.txt", "low"));
  ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(file.c_str()));
  ASSERT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE), GetLastError());
  CWin32RemovalSystem system(InstallationView::Own, TestSystemFolders());

  DWORD attributes = 0;
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), system.Attributes(file.c_str(), attributes));
  EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), system.Attributes((folder + "\\missing.txt").c_str(), attributes));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND),
            system.Attributes((folder + "\\missing\\x.txt").c_str(), attributes));

  std::vector<std::string> names;
  EXPECT_TRUE(system.ListFolder(folder.c_str(), [&](const CString& name, DWORD) {
    names.push_back(name.Str());
    return true;
  }));
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"empty", "file.txt"}), names);

  // The date test reads the time the system keeps.
  CTime time;
  ASSERT_TRUE(GetFileModifyTime(file.c_str(), time, InstallationView::Own));
  HANDLE handle = CreateFileW(LongForm(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME written;
  ASSERT_TRUE(GetFileTime(handle, nullptr, nullptr, &written));
  CloseHandle(handle);
  EXPECT_TRUE(CTime(written, -1) == time);

  // Scheduled as the system will read it when it starts.
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), system.ScheduleRemoval(file.c_str()));
  EXPECT_TRUE(system.IsScheduled(file.c_str()));

  SetFileAttributesW(LongForm(file).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Outcome::RemovedAfterReset, DeleteFileWithRetry(file.c_str(), system).outcome);
  EXPECT_FALSE(ExistsW(file));
  EXPECT_EQ(Outcome::NotThere, DeleteFileWithRetry(file.c_str(), system).outcome);

  EXPECT_EQ(Outcome::NotEmpty, RemoveCreatedFolder((folder + "\\empty").c_str(), system).outcome);
  DeleteDirTree((folder + "\\empty\\deeper").c_str(), system);
  EXPECT_FALSE(ExistsW(folder + "\\empty\\deeper"));
  EXPECT_EQ(Outcome::Removed, RemoveCreatedFolder((folder + "\\empty").c_str(), system).outcome);
  EXPECT_EQ(Outcome::NotThere, RemoveCreatedFolder((folder + "\\empty").c_str(), system).outcome);
  // The sweep goes up to the folder below the scratch folder.
  EXPECT_TRUE(RemoveEmptyFolders((dir / "long").c_str(), system));
  EXPECT_FALSE(ExistsW(dir / "long"));
}

// Paths the system answers for with another reason than "not there": each
// stays, with that reason, where the ANSI answer (INVALID_FILE_ATTRIBUTES)
// once read as gone.
TEST(LongPathTest, WhatTheSystemCannotReachStaysWithItsReason) {
  ScratchDir dir;
  const std::string loop = dir / "loop";
  ASSERT_TRUE(MakeUnixLinkW("loop", loop, true)) << "needs Wine";
  struct Case {
    std::string path;
    DWORD error;
  } const cases[] = {
      {dir / "bad<name.txt", ERROR_INVALID_NAME},
      {dir / "bad|dir\\x.txt", ERROR_INVALID_NAME},
      // Wine answers so for a Unix symbolic link that leads to itself.
      {loop + "\\x.txt", ERROR_CANT_RESOLVE_FILENAME},
  };
  CWin32RemovalSystem system(InstallationView::Own, TestSystemFolders());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DWORD attributes = 0;
    EXPECT_EQ(c.error, system.Attributes(c.path.c_str(), attributes));
    RemovalResult failed = RemovalResult::Of(Outcome::Failed, c.error);
    EXPECT_TRUE(failed == DeleteFileWithRetry(c.path.c_str(), system));
    EXPECT_TRUE(failed == RemoveCreatedFolder(c.path.c_str(), system));
  }
  EXPECT_TRUE(RemoveUnixLink(loop));
}

// A name with a character the ANSI code page lacks is listed with '?' in
// its place, never with a look-alike that names another file or none: the
// file stays, and so does its folder.
TEST(LongPathTest, ANameWithoutAnAnsiSpellingStays) {
  const wchar_t omega[] = L"\x03A9mega.txt";
  BOOL usedDefault = FALSE;
  char narrow[32];
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, omega, -1, narrow, sizeof narrow, nullptr, &usedDefault);
  if (!usedDefault) GTEST_SKIP() << "the ANSI code page has an omega";
  ScratchDir dir;
  const std::string folder = dir / "greek";
  MakeDirs(folder);
  const std::wstring file = LongForm(folder) + L"\\" + omega;
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, handle);
  CloseHandle(handle);

  CWin32RemovalSystem system(InstallationView::Own, TestSystemFolders());
  std::vector<std::string> names;
  system.ListFolder(folder.c_str(), [&](const CString& name, DWORD) {
    names.push_back(name.Str());
    return true;
  });
  ASSERT_EQ(std::vector<std::string>{"?mega.txt"}, names);
  RemovalResult result = DeleteFileWithRetry((folder + "\\" + names[0]).c_str(), system);
  EXPECT_EQ(Outcome::Failed, result.outcome);
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), result.error);
  DeleteDirTree(folder.c_str(), system);
  EXPECT_EQ(Outcome::NotEmpty, RemoveCreatedFolder(folder.c_str(), system).outcome);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
  DeleteFileW(file.c_str());
}

}  // namespace

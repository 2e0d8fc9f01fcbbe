/*
 * Checks which folders the uninstall run recognises as its own and which it may remove. The first
 * tests put paths to IsUninstallFolder; the last writes a record to disk, loads it through
 * CUninstallInfo and compares the list FoldersTheRunMayRemove draws from it.
 */
#include "run/CleanupStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "TestSupport.h"
#include "run/UninstallInfo.h"

namespace {

using namespace testing_support;

// Covers drive roots, shares, a bare server, the "\\?\" forms of these and the empty path.
TEST(IsUninstallFolderTest, RootsAreNeverUninstallFolders) {
  for (const char* root : {"C:", "C:\\", "c:\\\\", "\\\\server\\share", "\\\\server\\share\\",
                           "\\\\server", "\\\\?\\C:\\", "\\\\?\\UNC\\server\\share", ""}) {
    EXPECT_FALSE(IsUninstallFolder(root, OwnMachine())) << root;
  }
}

// The same folder is refused while empty and accepted once the record is written, so the file
// alone decides.
TEST(IsUninstallFolderTest, NeedsTheRecordFileInAnyCase) {
  ScratchDir dir;
  EXPECT_FALSE(IsUninstallFolder(dir.Path().c_str(), OwnMachine()));
  WriteFileBytes(dir / "SETUP.QXF", "[Comm]\r\n");
  EXPECT_TRUE(IsUninstallFolder(dir.Path().c_str(), OwnMachine()));
  EXPECT_TRUE(IsUninstallFolder((dir.Path() + "\\").c_str(), OwnMachine()));
}

}  // namespace

namespace {

// The folders the run and its clean-up may remove are those the guards let
// it act on: what the program leaves behind must lie outside each of them.
TEST(FoldersTheRunMayRemoveTest, NamesTheFoldersTheGuardsLetTheRunRemove) {
  ScratchDir dir("mayremove");
  const std::string app = dir / "App", uninst = app + "\\Uninst", group = dir / "Menu\\Group", desc = dir / "Desc";
  MakeDirs(uninst);
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  WriteFileBytes(uninst + "\\Setup.qxf",
                 "[CopyFile]\r\nCount=0\r\n"
                 "[CreateDir]\r\nItem1=" + app + "\r\nItem2=bin\r\nItem3=C:\\\r\nItem4=" + windows + "\r\nCount=4\r\n"
                 "[RegItem]\r\nCount=0\r\n"
                 "[ShellObj]\r\nItem1=Group," + group + "\r\nItem2=Shortcut," + group + "\\Run.lnk\r\nCount=2\r\n"
                 "[Comm]\r\nUnInstallFolder=" + uninst + "\r\nAppName=Demo\r\nGUID=\r\nDescPath=" + desc +
                 "\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n");
  CUninstallInfo info;
  info.m_strPath = (uninst + "\\Setup.qxf").c_str();
  info.LoadSetupInfo();
  // The folders come from the loaded fields, so a partly read record would make the list
  // meaningless.
  ASSERT_TRUE(info.m_bReadWhole);
  std::vector<std::string> folders;
  for (const CString& folder : FoldersTheRunMayRemove(info, uninst.c_str(), TestSystemFolders())) folders.push_back(folder.Str());
  // Order counts. Of the four CreateDir items only App remains: the relative bin, the drive root
  // and the Windows folder drop out. The Shortcut item adds no folder.
  EXPECT_EQ((std::vector<std::string>{uninst, app, group, desc}), folders);
}

}  // namespace

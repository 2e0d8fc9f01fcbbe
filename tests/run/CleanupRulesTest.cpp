#include "run/CleanupStage.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using namespace testing_support;

TEST(IsUninstallFolderTest, RootsAreNeverUninstallFolders) {
  for (const char* root : {"C:", "C:\\", "c:\\\\", "\\\\server\\share", "\\\\server\\share\\",
                           "\\\\server", "\\\\?\\C:\\", "\\\\?\\UNC\\server\\share", ""}) {
    EXPECT_FALSE(IsUninstallFolder(root, Win32RemovalSystem())) << root;
  }
}

TEST(IsUninstallFolderTest, NeedsTheRecordFileInAnyCase) {
  ScratchDir dir;
  EXPECT_FALSE(IsUninstallFolder(dir.Path().c_str(), Win32RemovalSystem()));
  WriteFileBytes(dir / "SETUP.QXF", "[Comm]\r\n");
  EXPECT_TRUE(IsUninstallFolder(dir.Path().c_str(), Win32RemovalSystem()));
  EXPECT_TRUE(IsUninstallFolder((dir.Path() + "\\").c_str(), Win32RemovalSystem()));
}

}  // namespace

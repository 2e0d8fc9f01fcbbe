#include "run/CleanupStage.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using namespace testing_support;

TEST(IsUninstallFolderTest, RootsAreNeverUninstallFolders) {
  for (const char* root : {"C:", "C:\\", "c:\\\\", "\\\\server\\share", "\\\\server\\share\\",
                           "\\\\server", "\\\\?\\C:\\", "\\\\?\\UNC\\server\\share", ""}) {
    EXPECT_FALSE(IsUninstallFolder(root)) << root;
  }
}

TEST(IsUninstallFolderTest, NeedsTheRecordFileInAnyCase) {
  ScratchDir dir;
  EXPECT_FALSE(IsUninstallFolder(dir.Path().c_str()));
  WriteFileBytes(dir / "SETUP.QXF", "[Comm]\r\n");
  EXPECT_TRUE(IsUninstallFolder(dir.Path().c_str()));
  EXPECT_TRUE(IsUninstallFolder((dir.Path() + "\\").c_str()));
}

}  // namespace

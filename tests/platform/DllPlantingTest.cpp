// DLLs named like the ones the program loads at run time, planted beside
// it, are never loaded: version.dll and comctl32.dll come from the system
// only. Wine prefers its own DLLs, which would hide the fault, so this test
// runs with those names native-first (set for its process by CTest: Wine
// takes WINEDLLOVERRIDES from the Unix environment a process starts with).
// The program's static imports are all DLLs that Windows protects as known
// DLLs; tools/check-product.sh checks that, as Wine does not model it.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using namespace testing_support;

TEST(DllPlantingTest, RunTimeLoadsIgnorePlantedDlls) {
  ScratchDir dir("plant");
  const char* names[] = {"version.dll", "comctl32.dll"};
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\plantprobe.exe", dir / "plantprobe.exe"));
  for (const char* name : names) ASSERT_TRUE(CopyFileTo(BinDir() + "\\planted.dll", dir / name));
  std::string probe = "\"" + (dir / "plantprobe.exe") + "\"";

  // A careless load by name does pick the planted DLLs up here.
  EXPECT_EQ(0, RunAndWait(probe + " --by-name", 30000, dir.Path()));
  for (const char* name : names) {
    EXPECT_TRUE(PathExists(dir / (std::string(name) + ".loaded"))) << name << ": planting must work for this test to mean anything";
    DeleteFileA((dir / (std::string(name) + ".loaded")).c_str());
  }

  EXPECT_EQ(0, RunAndWait(probe, 30000, dir.Path()));
  for (const char* name : names) EXPECT_FALSE(PathExists(dir / (std::string(name) + ".loaded"))) << name;
}

}  // namespace

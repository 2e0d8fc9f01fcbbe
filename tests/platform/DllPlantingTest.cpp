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

// A component's call runs in a process of its own, which searches the
// component's folder as a plain LoadLibraryA does there. The program's own
// process never loads the component, and its run-time loads after the call
// ignore DLLs planted beside the component.
TEST(DllPlantingTest, RunTimeLoadsAfterAComponentsCallIgnoreDllsPlantedBesideIt) {
  ScratchDir dir("plantcomp");
  const char* names[] = {"version.dll", "comctl32.dll"};
  const std::string folder = dir / "Component";
  MakeDirs(folder);
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\componentprobe.exe", dir / "componentprobe.exe"));
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\UnInstall.exe", dir / "UnInstall.exe"));
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\reghelperuser.dll", folder + "\\user.dll"));
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\deps\\reghelper.dll", folder + "\\reghelper.dll"));
  for (const char* name : names) ASSERT_TRUE(CopyFileTo(BinDir() + "\\planted.dll", folder + "\\" + name));

  // The component's helper was found beside it: its folder was searched.
  EXPECT_EQ(0, RunAndWait("\"" + (dir / "componentprobe.exe") + "\" \"" + folder + "\\user.dll\" \"" +
                              (dir / "UnInstall.exe") + "\"",
                          30000, dir.Path()));
  EXPECT_NE(std::string::npos, ReadFileBytes(folder + "\\calls.log").find("helper=42"));
  // Whatever the host's own search found there, the program did not load.
  for (const char* name : names)
    EXPECT_EQ(std::string::npos, ReadFileBytes(folder + "\\" + name + ".loaded").find("componentprobe")) << name;
}

}  // namespace

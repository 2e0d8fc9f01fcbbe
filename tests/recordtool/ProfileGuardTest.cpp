// Every user's profile is guarded as the running user's is: an uninstall
// often runs as another account (an administrator, a deployment tool). The
// test machine has one user, so the test makes a second profile in the
// folder of profiles and a third one that only the system's list of
// profiles names. The system folders are taken once per process, so the
// checks run in processes started after the profiles exist: RecordTool's
// check and plan, and the uninstall itself (UnInstall.exe /S).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolTesting.h"

namespace {

using namespace testing_support;
using recordtool_testing::RunTool;
using recordtool_testing::ToolRun;

const char kProfileList[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

std::string ProfileListPath(const char* name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return "";
  char raw[MAX_PATH] = "";
  DWORD size = sizeof raw - 1;
  LONG result = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(raw), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return "";
  char path[MAX_PATH] = "";
  ExpandEnvironmentStringsA(raw, path, MAX_PATH);
  return path;
}

// A profile that the test makes, with the standard folders named, and
// deletes again.
class TestProfile {
 public:
  TestProfile(const std::string& folder, const std::vector<std::string>& standard) : m_folder(folder) {
    for (const std::string& name : standard) MakeDirs(folder + "\\" + name);
  }
  ~TestProfile() { RemoveTree(m_folder); }
  std::string operator/(const std::string& name) const { return m_folder + "\\" + name; }
  const std::string& Path() const { return m_folder; }

 private:
  std::string m_folder;
};

TEST(ProfileGuardTest, EveryUsersProfileIsGuardedAsTheRunningUsers) {
  const std::string profiles = ProfileListPath("ProfilesDirectory");
  ASSERT_FALSE(profiles.empty());
  const std::string tag = std::to_string(GetCurrentProcessId());
  const std::string menu = "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
  TestProfile other(profiles + "\\uninstalltest-" + tag,
                    {"Desktop", "Documents\\Empty", "AppData\\LocalLow", menu, "Saved Games"});
  // A profile elsewhere than in the folder of profiles, which only the
  // system's list names.
  ScratchDir elsewhere("profile");
  TestProfile listed(elsewhere / "Listed", {"Favorites", "Links"});
  const std::string sid = std::string(kProfileList) + "\\S-1-5-21-0-0-0-" + tag;
  RegSetString(HKEY_LOCAL_MACHINE, sid, "ProfileImagePath", listed.Path());
  std::string publicProfile = ProfileListPath("Public");
  if (publicProfile.empty()) publicProfile = profiles + "\\Public";
  MakeDirs(publicProfile + "\\Documents");

  ScratchDir inst("profileinst");
  const std::string uninst = inst / "Uninst";
  MakeDirs(uninst);
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\UnInstall.exe", uninst + "\\UnInstall.exe"));
  MakeDirs(other / "Desktop\\Tool");
  // Each folder the guard refuses, as the record names it.
  const std::vector<std::string> refused = {
      other / "Desktop",         other / "AppData\\LocalLow", listed / "Favorites", listed.Path(),
      publicProfile + "\\Documents", other.Path(),           other / "Saved Games",
  };
  std::string dirs = "[CreateDir]\r\n";
  int n = 0;
  for (const std::string& folder : refused) dirs += "Item" + std::to_string(++n) + "=" + folder + "\r\n";
  // A folder the installation made inside one of them goes as always.
  dirs += "Item" + std::to_string(++n) + "=" + (other / "Desktop\\Tool") + "\r\n";
  const std::string record = uninst + "\\Setup.qxf";
  WriteFileBytes(record, dirs + "[ShellObj]\r\nItem1=Group," + (other / menu) + "\r\n[Comm]\r\nUnInstallFolder=" +
                             uninst + "\r\nAppName=Profiles\r\nDescPath=" + (other / "Documents") + "\r\n");

  // check and plan report each refused folder with its reason.
  ToolRun check = RunTool({"check", record});
  EXPECT_EQ(1, check.exitCode) << check.out << check.err;
  ToolRun plan = RunTool({"plan", record});
  EXPECT_EQ(0, plan.exitCode) << plan.err;
  for (const std::string& folder : refused) {
    const std::string says = "DirName \"" + folder + "\" is the system's folder";
    EXPECT_NE(std::string::npos, check.out.find(says)) << says << "\n" << check.out;
    EXPECT_NE(std::string::npos, plan.out.find(says)) << says << "\n" << plan.out;
  }
  const std::string group = "Path \"" + (other / menu) + "\" is the system's folder";
  EXPECT_NE(std::string::npos, check.out.find(group)) << check.out;
  EXPECT_NE(std::string::npos, plan.out.find(group)) << plan.out;
  EXPECT_NE(std::string::npos, check.out.find("DescPath \"" + (other / "Documents") + "\" is the system's folder"))
      << check.out;
  EXPECT_NE(std::string::npos,
            plan.out.find("Description folder " + (other / "Documents") + ": the system's folder"))
      << plan.out;

  // The uninstall leaves every one of them, and the empty folder in the
  // other user's Documents; the folder made inside a Desktop goes.
  EXPECT_EQ(0, RunAndWait("\"" + uninst + "\\UnInstall.exe\" /S", 60000, uninst));
  for (const std::string& folder : refused) EXPECT_TRUE(IsDirectory(folder)) << folder;
  EXPECT_TRUE(IsDirectory(other / menu));
  EXPECT_TRUE(IsDirectory(other / "Documents\\Empty"));
  EXPECT_FALSE(PathExists(other / "Desktop\\Tool"));

  RegDeleteTree(HKEY_LOCAL_MACHINE, sid);
  // The clean-up copy deletes the uninstall folder on its own time.
  WaitUntil([&] { return !PathExists(uninst); }, 20000);
}

}  // namespace

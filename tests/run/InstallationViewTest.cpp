// Installations that other programs share files with, and installations of
// 64-bit programs: the run lowers a shared file's count of users and keeps
// the file while others remain, and finds a 64-bit installation's keys,
// system files and libraries where it put them.
#include <gtest/gtest.h>

#include "run/RunReport.h"
#include "QuietObserver.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "removal/InstallationView.h"
#include "recordfile/RecordNames.h"
#include "removal/SharedFiles.h"
#include "removal/Win32RemovalSystem.h"
#include "run/UninstallRun.h"

namespace {

using namespace testing_support;

class InstallationViewTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& name : m_counts) {
      HKEY key;
      if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name.c_str());
        RegCloseKey(key);
      }
    }
  }

  // Runs the uninstall of a record of the given sections on the machine.
  int Run(const std::string& sections) {
    std::string record = m_dir / "Setup.qxf";
    WriteFileBytes(record, sections + "[Comm]\r\nAppName=View\r\n" + m_comm);
    CUninstallInfo info;
    info.m_strPath = record.c_str();
    // A machine object of the run's own, made in the view the record asks
    // for, as the program makes it: the view is its, not the process's.
    info.LoadSetupInfo();
    CWin32RemovalSystem machine(info.View(), TestSystemFolders(), CRegistryUser(), RegistrationHost());
    CRunReport report;
    report.Begin(info);
    CUninstallRun run(info, machine, report);
    run.Run();
    m_view = machine.View();
    return report.Summary().failed;
  }

  void SetCount(const std::string& path, DWORD count) {
    RegSetDword(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, count);
    m_counts.push_back(path);
  }

  // The count of path, or -1 when it has none.
  static long Count(const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = sizeof value;
    LONG result = RegQueryValueExA(key, path.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? static_cast<long>(value) : -1;
  }

  ScratchDir m_dir{"view"};
  std::string m_comm;
  InstallationView m_view = InstallationView::Own;
  std::vector<std::string> m_counts;
};

// A shared file goes with its last user: with others left, it stays with
// its registration and its count goes down by one; as the last one, its
// count goes, and it is unregistered and removed by its rule.
TEST_F(InstallationViewTest, ASharedFileGoesWithItsLastUser) {
  const struct {
    const char* name;
    bool component;
    DWORD count;
  } cases[] = {
      {"plain file, another user left", false, 2},
      {"plain file, the last user", false, 1},
      {"component, another user left", true, 2},
      {"component, the last user", true, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder = m_dir / ("c" + std::to_string(++n));
    MakeDirs(folder);
    std::string file = folder + (c.component ? "\\shared.dll" : "\\shared.txt");
    if (c.component)
      CopyFileTo(BinDir() + "\\regcomponent.dll", file);
    else
      WriteFileBytes(file, "shared");
    SetCount(file, c.count);
    EXPECT_EQ(0, Run("[CopyFile]\r\nItem1=" + file + "\r\n" + (c.component ? "Item1_RegType=1\r\n" : "")));
    bool lastUser = c.count == 1;
    EXPECT_EQ(!lastUser, PathExists(file));
    EXPECT_EQ(lastUser ? -1 : static_cast<long>(c.count - 1), Count(file));
    if (c.component) {
      std::string log = ReadFileBytes(folder + "\\calls.log");
      EXPECT_EQ(lastUser, log.find("call=DllUnregisterServer") != std::string::npos) << log;
    }
  }
}

// A run that lowered the counts and was interrupted before it ended (the
// machine went down, the process was ended) is run again: each count was
// let go of once, and the rerun ends as one whole run would have.
TEST_F(InstallationViewTest, ARerunAfterAnInterruptionLowersNoCountTwice) {
  const std::string guid = "UninstallTest-Shared-" + std::to_string(GetCurrentProcessId());
  const std::string entry = std::string(kUninstallKey) + "\\" + guid;
  m_comm = "GUID=" + guid + "\r\n";
  const struct {
    const char* name;
    DWORD count;
    bool interrupted;
  } cases[] = {
      {"one run, another user left", 2, false},
      {"interrupted and run again, another user left", 2, true},
      {"one run, the last user", 1, false},
      {"interrupted and run again, the last user", 1, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = m_dir / ("rerun" + std::to_string(++n) + ".dll");
    WriteFileBytes(file, "shared");
    SetCount(file, c.count);
    RegSetString(HKEY_LOCAL_MACHINE, entry, "DisplayName", "Shared");
    const std::string record = "[CopyFile]\r\nItem1=" + file + "\r\n";
    if (c.interrupted) {
      // The first run ends right after the counts are lowered.
      WriteFileBytes(m_dir / "Setup.qxf", record + "[Comm]\r\nAppName=View\r\n" + m_comm);
      CUninstallInfo info;
      info.m_strPath = (m_dir / "Setup.qxf").c_str();
      CQuietObserver observer;
      CUninstallRun first(info, OwnMachine(), observer);
      first.BuildLists();
      first.ReleaseSharedFiles();
      EXPECT_EQ(c.count > 1 ? static_cast<long>(c.count - 1) : -1, Count(file));
      EXPECT_TRUE(PathExists(file));
    }
    EXPECT_EQ(0, Run(record));
    bool lastUser = c.count == 1;
    EXPECT_EQ(!lastUser, PathExists(file));
    EXPECT_EQ(lastUser ? -1 : static_cast<long>(c.count - 1), Count(file));
    // The entry goes at the end of the run, and the marks with it.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, entry));
  }
  RegDeleteTree(HKEY_LOCAL_MACHINE, entry);
}

// The view a record asks for is taken by the machine object its run acts
// on, and by nothing else: another run, on the program's own machine
// object, still sees the machine as this program does.
TEST_F(InstallationViewTest, TheViewBelongsToTheMachineObjectOfTheRun) {
  const struct {
    const char* platform;
    InstallationView view;
  } cases[] = {
      {"Platform=x64\r\n", Is64BitWindows() ? InstallationView::Native : InstallationView::Own},
      {"Platform=X64\r\n", Is64BitWindows() ? InstallationView::Native : InstallationView::Own},
      {"Platform=x86\r\n", InstallationView::Own},
      {"", InstallationView::Own},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    m_comm = c.platform;
    Run("");
    EXPECT_EQ(c.view, m_view);
    EXPECT_EQ(InstallationView::Own, OwnMachine().View());
  }
}

// A file without a count is removed by its rule alone, as always; one
// recorded with its flag to stay still lets go of its count.
TEST_F(InstallationViewTest, WithoutACountTheRuleAloneDecides) {
  std::string plain = m_dir / "plain.txt";
  std::string kept = m_dir / "kept.dll";
  WriteFileBytes(plain, "p");
  WriteFileBytes(kept, "k");
  SetCount(kept, 3);
  Run("[CopyFile]\r\nItem1=" + plain + "\r\nItem2=" + kept + "\r\nItem2_Uninstall=1\r\n");
  EXPECT_FALSE(PathExists(plain));
  EXPECT_TRUE(PathExists(kept));
  EXPECT_EQ(2, Count(kept));
}

// A 64-bit installation's library is unregistered by the system's own
// regsvr32: a 32-bit program cannot load it. Without [Comm] Platform, the
// library is called in this process, as always.
TEST_F(InstallationViewTest, A64BitInstallationsLibraryGoesThroughTheSystemsRegsvr32) {
  if (sizeof(void*) != 8 && !IsWow64())
    GTEST_SKIP() << "32-bit Windows: there is no 64-bit library to unregister";
  for (bool native : {true, false}) {
    SCOPED_TRACE(native);
    std::string folder = m_dir / (native ? "x64" : "x86");
    MakeDirs(folder);
    std::string library = folder + "\\comp.dll";
    CopyFileTo(BinDir() + "\\regcomponent.dll", library);
    m_comm = native ? "Platform=x64\r\n" : "";
    Run("[CopyFile]\r\nItem1=" + library + "\r\nItem1_RegType=1\r\n");
    std::string hosts = ReadFileBytes(folder + "\\hosts.log");
    if (native && sizeof(void*) == 8) {
      EXPECT_EQ("DllUnregisterServer in regsvr32.exe\n", hosts);
    } else if (!native) {
      EXPECT_EQ(std::string::npos, hosts.find("regsvr32")) << hosts;
    }
    EXPECT_FALSE(PathExists(library));
  }
}

// Where it is real, the shipped 32-bit build on 64-bit Windows: the 64-bit
// installation's keys go from the 64-bit view and its file from the native
// system folder, and another program's file of the same name in the 32-bit
// system folder stays.
TEST_F(InstallationViewTest, TheShippedBuildRemovesA64BitInstallationUnderWow64) {
  if (!IsWow64())
    GTEST_SKIP() << "needs the 32-bit build in a 64-bit prefix (WoW64), where HKEY_LOCAL_MACHINE\\Software and System32 "
                    "are redirected; this program runs as a "
                 << (sizeof(void*) == 8 ? "64-bit program" : "32-bit program in a 32-bit prefix");
  const std::string tag = std::to_string(GetCurrentProcessId());
  const std::string key = "Software\\UninstallTest-64-" + tag;
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string name = "uninstalltest64-" + tag + ".dat";
  const std::string native = std::string(windows) + "\\Sysnative\\" + name;
  const std::string wow = std::string(windows) + "\\SysWOW64\\" + name;
  const std::string recorded = std::string(windows) + "\\System32\\" + name;
  WriteFileBytes(native, "the installation's");
  WriteFileBytes(wow, "another program's");
  HKEY handle;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                                           KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &handle, nullptr));
  RegSetValueExA(handle, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
  RegCloseKey(handle);
  // The same key in the 32-bit view belongs to someone else.
  RegSetString(HKEY_LOCAL_MACHINE, key, "Other", "32-bit");

  m_comm = "Platform=x64\r\n";
  EXPECT_EQ(0, Run("[CopyFile]\r\nItem1=" + recorded + "\r\n[RegItem]\r\nItem1=Key,HKEY_LOCAL_MACHINE,Software,"
                   "UninstallTest-64-" + tag + "\r\nItem2=Value,HKEY_LOCAL_MACHINE," + key + ",Version\r\n"));
  EXPECT_EQ(InstallationView::Native, m_view);
  EXPECT_FALSE(PathExists(native));
  EXPECT_EQ("another program's", ReadFileBytes(wow));
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &handle));
  EXPECT_TRUE(RegValueExists(HKEY_LOCAL_MACHINE, key, "Other"));
  DeleteFileA(wow.c_str());
  RegDeleteTree(HKEY_LOCAL_MACHINE, key);
}

}  // namespace

#include "app/Relocation.h"

#include "app/ProgressEnd.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

TEST(QuoteFolderArgumentTest, DropsTrailingBackslashesBeforeQuoting) {
  EXPECT_EQ(CString("\"C:\\App\\Uninst\""), QuoteFolderArgument("C:\\App\\Uninst"));
  EXPECT_EQ(CString("\"C:\\App\\Uninst\""), QuoteFolderArgument("C:\\App\\Uninst\\"));
  EXPECT_EQ(CString("\"C:\\Program Files\\App\""), QuoteFolderArgument("C:\\Program Files\\App\\\\"));
}

}  // namespace

namespace {

// The processes named strQXTemp.exe that parent started.
int CopiesStartedBy(DWORD parent) {
  int count = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && lstrcmpiA(entry.szExeFile, "strQXTemp.exe") == 0) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

}  // namespace

// Run by the next test in a process of its own: prepares the copy, says so,
// and waits to be killed.
TEST(CleanupCopyTest, DISABLED_PreparesACopyAndWaits) {
  char folder[MAX_PATH];
  ASSERT_NE(0u, GetEnvironmentVariableA("CLEANUP_COPY_READY", folder, MAX_PATH));
  CCleanupCopy copy;
  ASSERT_TRUE(copy.Prepare("C:\\no-such-uninstall-folder"));
  testing_support::WriteFileBytes(folder, "ready");
  Sleep(INFINITE);
}

// A run killed between preparing its copy and starting it leaves no
// suspended copy behind: the copy ends with it.
TEST(CleanupCopyTest, ACopyNeverStartedEndsWithTheProcessThatMadeIt) {
  testing_support::ScratchDir dir{"copyjob"};
  std::string ready = dir / "ready";
  SetEnvironmentVariableA("CLEANUP_COPY_READY", ready.c_str());
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  testing_support::ChildProcess child;
  ASSERT_TRUE(child.Start("\"" + std::string(self) +
                          "\" --gtest_also_run_disabled_tests --gtest_filter=CleanupCopyTest.DISABLED_PreparesACopyAndWaits"));
  SetEnvironmentVariableA("CLEANUP_COPY_READY", nullptr);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return testing_support::PathExists(ready); }, 30000));
  EXPECT_EQ(1, CopiesStartedBy(child.Id()));
  child.Kill();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return CopiesStartedBy(child.Id()) == 0; }, 10000));
}

namespace {

// DoModal's result and whether the run began decide how the progress
// dialog ended; only the user's Cancel before the run is a cancellation.
TEST(ReadProgressEndTest, OnlyTheUsersCancelBeforeTheRunCancels) {
  struct Case {
    INT_PTR result;
    bool runBegan;
    ProgressEnd expected;
  } const cases[] = {
      {IDOK, true, ProgressEnd::Ran},         {IDCANCEL, true, ProgressEnd::Ran},
      {-1, true, ProgressEnd::Ran},           {IDCANCEL, false, ProgressEnd::Cancelled},
      {-1, false, ProgressEnd::NotShown},     {0, false, ProgressEnd::NotShown},
      {IDOK, false, ProgressEnd::NotShown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ReadProgressEnd(c.result, c.runBegan)) << c.result << (c.runBegan ? " after" : " before");
  }
}

}  // namespace

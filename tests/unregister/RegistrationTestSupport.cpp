/*
 * Runs the registration operations with the built UnInstall.exe as host and reads back what they
 * did. A test copies a fixture with Install, may set its answer through a side file, makes the
 * call, then picks values from the log in the component's folder. The process queries tell whether
 * a program is still running.
 */
#include "RegistrationTestSupport.h"

#include <tlhelp32.h>

#include "unregister/ComponentRegistration.h"

namespace registration_test {

using namespace testing_support;

std::string Host() { return BinDir() + "\\UnInstall.exe"; }

// The leading :: is needed: inside this namespace the plain name finds only this two-argument
// wrapper.
BOOL RegisterComponent(LPCSTR path, bool bRegister) { return ::RegisterComponent(Host().c_str(), path, bRegister); }

BOOL RegisterByFileType(LPCSTR path, bool bRegister) { return ::RegisterByFileType(Host().c_str(), path, bRegister); }

BOOL CallDllRegistration(LPCSTR path, bool bRegister) {
  return ::CallDllRegistration(Host().c_str(), path, bRegister);
}

void RegistrationTest::SetUp() {
  m_original = CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryA(Home().c_str()));
}

void RegistrationTest::TearDown() {
  EXPECT_EQ(CurrentDirectory(), Home()) << "the current directory was not restored";
  // Windows will not remove a process's current directory, so the test leaves Home() before its
  // scratch folders are destroyed.
  SetCurrentDirectoryA(m_original.c_str());
}

std::string RegistrationTest::Install(const std::string& fixture, const std::string& relativePath) {
  std::string path = m_components / relativePath;
  MakeDirs(FolderOf(path));
  EXPECT_TRUE(CopyFileTo(BinDir() + "\\" + fixture, path)) << fixture << " -> " << path;
  return path;
}

std::string CurrentDirectory() {
  char dir[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(MAX_PATH, dir);
  // When the buffer is too small the call returns the size needed, MAX_PATH or more, and the
  // result is empty.
  return std::string(dir, length < MAX_PATH ? length : 0);
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

std::string CallsLog(const std::string& componentPath) {
  return ReadFileBytes(FolderOf(componentPath) + "\\calls.log");
}

void ChooseAnswer(const std::string& componentPath, const std::string& sideFile,
                  const std::string& answer) {
  WriteFileBytes(FolderOf(componentPath) + "\\" + sideFile, answer);
}

std::string LogValue(const std::string& log, const std::string& key) {
  std::string prefix = key + "=";
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    // The prefix includes "=" and must match at the line's start. In "attach\ncom=initialised\n",
    // key "com" matches at 7 with end 22, giving 22 - 7 - 4 = 11 characters.
    if (log.compare(start, prefix.size(), prefix) == 0) {
      return log.substr(start + prefix.size(), end - start - prefix.size());
    }
    start = end + 1;
  }
  return std::string();
}

bool ProcessRunning(const std::string& exeName) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry)) {
    found = lstrcmpiA(entry.szExeFile, exeName.c_str()) == 0;
  }
  CloseHandle(snapshot);
  return found;
}

bool ProcessAlive(DWORD processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (!process) return false;
  // An ended process can still be opened while handles to it remain, so a zero-length wait checks
  // whether it has ended.
  bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return alive;
}

}  // namespace registration_test

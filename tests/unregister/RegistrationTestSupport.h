// A test base for the registration operations: every test starts in a home
// folder of its own as current directory and checks, when it ends, that the
// operations left it there. Components are copies of the fixtures in a
// scratch folder, each case in a folder of its own. A library's call runs in
// the built UnInstall.exe as its host, as the uninstaller runs it in
// itself: the test program is no uninstaller.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace registration_test {

// The built UnInstall.exe, the host of a library's call.
std::string Host();

// The operations that call a library, with Host() as its host.
BOOL RegisterComponent(LPCSTR path, bool bRegister);
BOOL RegisterByFileType(LPCSTR path, bool bRegister);
BOOL CallDllRegistration(LPCSTR path, bool bRegister);

// RegisterComponent or RegisterServiceComponent.
using Operation = BOOL (*)(LPCSTR, bool);

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& Home() const { return m_home.Path(); }
  // Copies the fixture (a file name in the build's bin folder) to
  // relativePath below the scratch folder, creating folders; its full path.
  std::string Install(const std::string& fixture, const std::string& relativePath);

 private:
  std::string m_original;
  testing_support::ScratchDir m_home{"home"};
  testing_support::ScratchDir m_components{"comp"};
};

std::string CurrentDirectory();
std::string FolderOf(const std::string& path);

// The fixtures log to calls.log in their folder and read their answer from
// a side file there.
std::string CallsLog(const std::string& componentPath);
void ChooseAnswer(const std::string& componentPath, const std::string& sideFile,
                  const std::string& answer);

// The value of the first "key=value" line of a log; empty without one.
std::string LogValue(const std::string& log, const std::string& key);

// True while a process runs whose executable file name is exeName.
bool ProcessRunning(const std::string& exeName);

// True while the process with this id exists and has not ended.
bool ProcessAlive(DWORD processId);

}  // namespace registration_test

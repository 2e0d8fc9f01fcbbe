// The machine object the tests act through, as the program has one for its
// run: this machine in this program's own view, with the inventory of its
// own folders asked once for all the tests of a test program, and the built
// UnInstall.exe as the host of a library's unregistration.
#pragma once

#include "TestSupport.h"
#include "removal/SystemFolders.h"
#include "removal/Win32RemovalSystem.h"

namespace testing_support {

inline const CSystemFolders& TestSystemFolders() {
  static const CSystemFolders folders;
  return folders;
}

// The program a test's run starts as the host of a library's call, as the
// uninstaller starts itself: the test program is no uninstaller.
inline CString RegistrationHost() { return (BinDir() + "\\UnInstall.exe").c_str(); }

inline CWin32RemovalSystem& OwnMachine() {
  static CWin32RemovalSystem machine(InstallationView::Own, TestSystemFolders(), CRegistryUser(), RegistrationHost());
  return machine;
}

}  // namespace testing_support

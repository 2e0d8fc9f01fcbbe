// The machine object the tests act through, as the program has one for its
// run: this machine in this program's own view, with the inventory of its
// own folders asked once for all the tests of a test program.
#pragma once

#include "removal/SystemFolders.h"
#include "removal/Win32RemovalSystem.h"

namespace testing_support {

inline const CSystemFolders& TestSystemFolders() {
  static const CSystemFolders folders;
  return folders;
}

inline CWin32RemovalSystem& OwnMachine() {
  static CWin32RemovalSystem machine(InstallationView::Own, TestSystemFolders());
  return machine;
}

}  // namespace testing_support

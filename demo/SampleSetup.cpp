// SampleSetup.exe: installs the sample application "Sample Notes" and leaves
// UnInstall.exe with its record file in the application's uninstall folder.
// The files to install are taken from the folder of this program, or from
// the folder given as its only argument.
#include <windows.h>

#include <cstdio>
#include <string>

#include "demo/SampleInstaller.h"
#include "platform/ModulePath.h"
#include "platform/PathParts.h"

int main(int argc, char** argv) {
  std::string source = argc > 1 ? argv[1] : PathDirPart(GetModulePath()).Str();
  if (source.empty()) return 1;
  CSampleInstaller installer(source);
  bool ok = installer.Install();
  fflush(stdout);
  return ok ? 0 : 1;
}

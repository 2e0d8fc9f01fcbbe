// SampleSetup.exe: installs the sample application "Sample Notes" and leaves
// UnInstall.exe with its record file in the application's uninstall folder.
// The files to install are taken from the folder of this program, or from
// the folder given as its argument. With --x64 it installs as a 64-bit
// installer would: its machine-wide keys in the 64-bit registry view, and
// [Comm] Platform=x64 in the record.
//   SampleSetup [--x64] [source folder]
#include <windows.h>

#include <cstdio>
#include <string>

#include "demo/SampleInstaller.h"
#include "platform/ModulePath.h"
#include "platform/PathParts.h"

int main(int argc, char** argv) {
  bool view64 = false;
  std::string source;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--x64")
      view64 = true;
    else
      source = argv[i];
  }
  if (source.empty()) source = PathDirPart(GetModulePath()).Str();
  if (source.empty()) return 1;
  CSampleInstaller installer(source, view64);
  bool ok = installer.Install();
  fflush(stdout);
  return ok ? 0 : 1;
}

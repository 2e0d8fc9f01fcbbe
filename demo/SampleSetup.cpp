// SampleSetup.exe: installs the sample application "Sample Notes" and leaves
// UnInstall.exe with its record file in the application's uninstall folder.
// The files to install are taken from the folder of this program, or from
// the folder given as its only argument.
#include <windows.h>

#include <cstdio>
#include <string>

#include "demo/SampleInstaller.h"

int main(int argc, char** argv) {
  std::string source;
  if (argc > 1) {
    source = argv[1];
  } else {
    char module[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    source = module;
    source.erase(source.rfind('\\'));
  }
  CSampleInstaller installer(source);
  bool ok = installer.Install();
  fflush(stdout);
  return ok ? 0 : 1;
}

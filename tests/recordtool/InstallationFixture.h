// An installation prepared for the plan tests: files with set times (one
// written again after the installation, one gone), a read-only file, a real
// self-registering library, created folders, registry keys and values under
// a scratch key of HKEY_CURRENT_USER (one value changed since), a program
// group with a shortcut, an entry under the system's Uninstall key and a
// description folder; and the record file that describes it all.
#pragma once

#include <windows.h>

#include <string>

#include "TestSupport.h"

namespace recordtool_testing {

class CPreparedInstallation {
 public:
  CPreparedInstallation();
  ~CPreparedInstallation();
  CPreparedInstallation(const CPreparedInstallation&) = delete;
  CPreparedInstallation& operator=(const CPreparedInstallation&) = delete;

  // The installation time of the files, as "ModifyDate" records it.
  static const char* InstalledDate() { return "2021-3-4 5:6:7"; }
  static const char* InstalledTime() { return "2021-03-04 05:06:07"; }
  static const char* ChangedTime() { return "2021-03-04 06:06:07"; }

  std::string File(const std::string& name) const { return app + "\\" + name; }
  // A registry path below the scratch key.
  std::string Reg(const std::string& sub = "") const { return sub.empty() ? reg.Path() : reg.Path() + "\\" + sub; }
  std::string UninstallEntry() const;

  // Everything the installation consists of, as text: files with their
  // attributes, times and contents, folders, and registry keys with their
  // values. Two snapshots are equal when nothing was changed.
  std::string Snapshot() const;

  testing_support::ScratchDir dir{"inst"};
  testing_support::ScratchRegKey reg{HKEY_CURRENT_USER, "RecordToolTest"};
  std::string app;
  std::string menu;
  std::string desc;
  std::string guid;
  std::string record;  // the record file, in app\Uninst
};

}  // namespace recordtool_testing

// The uninstall stage's exit code, for the deployment tools that start the
// uninstall and read it: codes they already know. It belongs to the first
// process, which ends before its copy deletes the uninstall folder.
#pragma once

#include "platform/Afx.h"

// Everything the rules said should go is gone.
constexpr int kExitDone = 0;
// Some items the rules said should go stayed.
constexpr int kExitSomeStayed = 1;
// Nothing was removed: no record file, one that could not be read, or
// another uninstall of the installation is running.
constexpr int kExitNothingRemoved = 2;
// As kExitDone, but a restart completes it: items in use are scheduled.
constexpr int kExitRestartNeeded = ERROR_SUCCESS_REBOOT_REQUIRED;  // 3010
// The user cancelled (interactive runs only).
constexpr int kExitCancelled = ERROR_INSTALL_USEREXIT;  // 1602
// As kExitDone or kExitRestartNeeded, but the log could not be written.
constexpr int kExitLogFailed = ERROR_INSTALL_LOG_FAILURE;  // 1622

// The code of a run that got as far as its record: failures outweigh a
// restart.
inline int RunExitCode(BOOL readWhole, int failed, int atRestart, BOOL folderAtRestart) {
  if (!readWhole) return kExitNothingRemoved;
  if (failed > 0) return kExitSomeStayed;
  if (atRestart > 0 || folderAtRestart) return kExitRestartNeeded;
  return kExitDone;
}

// The uninstall stage's exit code, for the deployment tools that start the
// uninstall, wait for it and read the code: Windows Installer's codes,
// which they already know. The process ends only once the uninstall is
// done, its clean-up included, so the code covers everything. A run that
// got as far as its record takes its code from the run's summary
// (CRunSummary::ExitCode: 0, 3010 when a restart completes it, 1 when items
// the rules said should go stayed, 1603 when the record cannot be read);
// these are the others.
#pragma once

#include "platform/Afx.h"

// Everything the rules said should go is gone.
constexpr int kExitDone = ERROR_SUCCESS;  // 0
// Another uninstall of this installation is running: nothing was done.
constexpr int kExitAnotherRunning = ERROR_INSTALL_ALREADY_RUNNING;  // 1618
// There is no record file: the application is not installed.
constexpr int kExitNotInstalled = ERROR_UNKNOWN_PRODUCT;  // 1605
// The user cancelled: nothing was done.
constexpr int kExitCancelled = ERROR_INSTALL_USEREXIT;  // 1602
// The uninstall could not begin (its progress window cannot be shown):
// nothing was done.
constexpr int kExitFailed = ERROR_INSTALL_FAILURE;  // 1603
// The log file cannot be written.
constexpr int kExitLogFailed = ERROR_INSTALL_LOG_FAILURE;  // 1622

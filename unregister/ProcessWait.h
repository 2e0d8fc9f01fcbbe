// The one wait for a process that registers or unregisters a component: a
// server, a service, the system's regsvr32, or a library's host.
#pragma once

#include "platform/Afx.h"

// Waits for process up to timeoutMs, handling this thread's window messages
// meanwhile, so that a dialog of the thread keeps painting and answering.
// TRUE and the exit code when it ended in time; FALSE when it was still
// running, and it is then terminated (with terminatedCode) and its end
// waited for, so that it holds no file and lives no longer.
BOOL WaitForRegistrationProcess(HANDLE process, DWORD timeoutMs, DWORD terminatedCode, DWORD& exitCode);

// The thread's window messages while the program works or waits: the
// progress dialog runs the uninstall inside one of its own message
// handlers, so its painting and its answers to other programs come only
// through the messages let through here.
#pragma once

#include "platform/Afx.h"

// Handles the pending messages of the thread, without waiting.
void PumpMessages();

// Waits up to timeoutMs for object to be signalled (a process to end, say),
// handling the thread's messages as they come meanwhile; with a null object
// it only lets timeoutMs pass so. WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED
// with the system's error.
DWORD WaitPumpingMessages(HANDLE object, DWORD timeoutMs);

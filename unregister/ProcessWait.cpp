#include "unregister/ProcessWait.h"

#include "platform/MessagePump.h"

namespace {

// TerminateProcess only starts the end of a process. The wait for its real
// end is bounded so that a process stuck in the kernel cannot hang the
// uninstall.
constexpr DWORD kTerminationWaitMs = 5000;

}  // namespace

BOOL WaitForRegistrationProcess(HANDLE process, DWORD timeoutMs, DWORD terminatedCode, DWORD& exitCode) {
  if (WaitPumpingMessages(process, timeoutMs) == WAIT_OBJECT_0) {
    DWORD code = 0;
    ::GetExitCodeProcess(process, &code);
    exitCode = code;
    return TRUE;
  }
  if (::TerminateProcess(process, terminatedCode)) WaitPumpingMessages(process, kTerminationWaitMs);
  return FALSE;
}

#include "platform/MessagePump.h"

namespace {

// A message that posts another (as a test's probe does) must not hold the
// pump forever.
const int kMessagesPerPump = 64;

}  // namespace

void PumpMessages() {
  MSG msg;
  for (int i = 0; i < kMessagesPerPump && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

DWORD WaitPumpingMessages(HANDLE object, DWORD timeoutMs) {
  const DWORD count = object ? 1 : 0;
  const DWORD started = ::GetTickCount();
  for (;;) {
    const DWORD elapsed = ::GetTickCount() - started;
    DWORD remaining = 0;
    if (timeoutMs == INFINITE)
      remaining = INFINITE;
    else if (elapsed < timeoutMs)
      remaining = timeoutMs - elapsed;
    // MWMO_INPUTAVAILABLE: a message that arrived before the call but was
    // not taken yet wakes it too, where the plain wait would sleep on it.
    // Messages sent from another thread (a program of the installation
    // that broadcasts, or asks the dialog for its text) are handled inside
    // PeekMessage.
    const DWORD woke =
        ::MsgWaitForMultipleObjectsEx(count, object ? &object : nullptr, remaining, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (object && woke == WAIT_OBJECT_0) return WAIT_OBJECT_0;
    if (woke == WAIT_OBJECT_0 + count) {
      PumpMessages();
      if (remaining == 0) return WAIT_TIMEOUT;
      continue;
    }
    if (woke == WAIT_TIMEOUT) return WAIT_TIMEOUT;
    return WAIT_FAILED;
  }
}

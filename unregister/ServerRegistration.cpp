#include "unregister/ComponentRegistration.h"

#include <string>

#include "platform/CString.h"
#include "platform/UniqueHandle.h"
#include "unregister/ProcessWait.h"

namespace {

CString CommandLineWithSwitch(LPCSTR path, LPCSTR switchText) {
  return CString("\"") + path + "\"" + switchText;
}

// Runs command and waits up to timeoutMs; succeeded tells from the exit
// code whether the registration succeeded, and timedOut is the error of a
// process that did not end in time.
template <typename Succeeded>
BOOL RunAndJudge(const CString& command, DWORD timeoutMs, DWORD timedOut, Succeeded succeeded) {
  std::string commandLine = command.Str();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // No directory of its own: the server starts in the current directory,
  // which the caller has made the component's folder.
  if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    return FALSE;
  }
  UniqueKernelHandle process(info.hProcess);
  UniqueKernelHandle thread(info.hThread);

  BOOL result = FALSE;
  // Why it failed: the program's own exit code, or the time-out.
  DWORD error = timedOut;
  DWORD exitCode = 0;
  if (WaitForRegistrationProcess(process.Get(), timeoutMs, 0, exitCode)) {
    result = succeeded(exitCode) ? TRUE : FALSE;
    error = exitCode;
  }
  thread.Close();
  process.Close();
  ::SetLastError(result ? ERROR_SUCCESS : error);
  return result;
}

BOOL RunWithSwitch(const CString& command, DWORD timeoutMs) {
  return RunAndJudge(command, timeoutMs, ERROR_TIMEOUT,
                     [](DWORD exitCode) { return static_cast<LONG>(exitCode) >= 0; });
}

}  // namespace

CString ServerCommandLine(LPCSTR path, bool bRegister) {
  return CommandLineWithSwitch(path, bRegister ? " /REGSERVER" : " /UNREGSERVER");
}

CString ServiceCommandLine(LPCSTR path, bool bRegister) {
  return CommandLineWithSwitch(path, bRegister ? " -Service" : " -unregserver");
}

BOOL RunServerRegistration(LPCSTR path, bool bRegister, DWORD timeoutMs) {
  return RunWithSwitch(ServerCommandLine(path, bRegister), timeoutMs);
}

BOOL RunServiceRegistration(LPCSTR path, bool bRegister, DWORD timeoutMs) {
  return RunWithSwitch(ServiceCommandLine(path, bRegister), timeoutMs);
}

CString NativeLibraryCommandLine(LPCSTR nativeSystem, LPCSTR path, bool bRegister) {
  return CString("\"") + nativeSystem + "\\regsvr32.exe\" /s " + (bRegister ? "" : "/u ") + "\"" + path + "\"";
}

BOOL RunNativeLibraryRegistration(LPCSTR nativeSystem, LPCSTR path, bool bRegister) {
  // regsvr32 ends with 0 only when the entry point succeeded; its other
  // codes are failures, unlike a server's.
  BOOL result = RunAndJudge(NativeLibraryCommandLine(nativeSystem, path, bRegister), kLibraryTimeoutMs,
                            kEndedAtTimeLimit, [](DWORD exitCode) { return exitCode == 0; });
  if (!result) {
    // regsvr32's own codes name the step that failed, not a system error.
    switch (::GetLastError()) {
      case 3: ::SetLastError(ERROR_MOD_NOT_FOUND); break;
      case 4: ::SetLastError(ERROR_PROC_NOT_FOUND); break;
      case 1: case 2: case 5: ::SetLastError(static_cast<DWORD>(E_FAIL)); break;
      default: break;
    }
  }
  return result;
}

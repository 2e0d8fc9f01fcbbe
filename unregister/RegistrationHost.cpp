#include "unregister/RegistrationHost.h"

#include <objbase.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/CString.h"
#include "platform/PathParts.h"
#include "platform/UniqueHandle.h"
#include "unregister/ComponentRegistration.h"
#include "unregister/ProcessWait.h"

namespace {

// The switch is followed by the shared memory's handle value in
// hexadecimal, in the same argument.
constexpr char kHostSwitch[] = "/~RegistrationHost=";

// "QXRH": the memory is a request of this program's.
constexpr DWORD kRequestMagic = 0x48525851;
// A component's path, terminator included (as the folder switch allows).
constexpr size_t kPathChars = 1024;

enum HostAnswer : LONG {
  kNoAnswer = 0,
  kReturned,   // code: the entry point's HRESULT
  kNotLoaded,  // code: the loader's error
  kNoEntry,    // the library lacks the entry point
  kFaulted,    // code: the exception that ended the call
};

// The memory both processes see. Fixed-size fields only, so that it reads
// the same in a 32-bit and a 64-bit build.
struct HostRequest {
  DWORD magic;
  DWORD size;
  DWORD parentId;    // the process that asks, and started the host
  DWORD registering; // 1: DllRegisterServer; 0: DllUnregisterServer
  char path[kPathChars];
  volatile LONG answer;
  DWORD code;
};

using RegistrationEntry = HRESULT(STDAPICALLTYPE*)();

// The host's request, for the fault filter, which takes no context.
HostRequest* g_request = nullptr;

void Reply(HostRequest& request, LONG answer, DWORD code) {
  request.code = code;
  // Only the first answer counts: the call's, not a fault in the library's
  // unloading after it.
  ::InterlockedCompareExchange(&request.answer, answer, kNoAnswer);
}

// A fault anywhere in the host ends it with the exception's code, without
// the system's report of a program that stopped working, which would hold
// it until someone answered.
LONG WINAPI RecordFault(EXCEPTION_POINTERS* info) {
  const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : ERROR_GEN_FAILURE;
  if (g_request && g_request->answer == kNoAnswer) {
    g_request->code = code;
    g_request->answer = kFaulted;
  }
  ::TerminateProcess(::GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

DWORD ParentProcessId() {
  UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = ::GetCurrentProcessId();
  for (BOOL more = ::Process32First(snapshot.Get(), &entry); more; more = ::Process32Next(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
  }
  return 0;
}

// The handle value the switch names; null when the argument names none that
// this process could hold.
HANDLE HandleOfArgument(const char* argument) {
  const size_t prefix = sizeof kHostSwitch - 1;
  if (std::strncmp(argument, kHostSwitch, prefix) != 0) return nullptr;
  const char* digits = argument + prefix;
  if (!*digits) return nullptr;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(digits, &end, 16);
  if (*end || value == 0 || value > UINTPTR_MAX) return nullptr;
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
}

// LoadLibraryA appends ".dll" to a file name without a dot. A trailing dot is
// the loader's way to say that the name has no extension, so a library
// installed under a dot-less name loads as it is named.
CString LoadName(LPCSTR path) {
  CString name(path);
  if (PathNamePart(name).Find('.') < 0) name += '.';
  return name;
}

// The call as the host makes it: COM for the call only, the library loaded
// with the plain search, the entry point called, the library freed.
void CallInThisProcess(HostRequest& request, const char* path) {
  const HRESULT com = ::CoInitialize(nullptr);
  UniqueModule module(::LoadLibraryA(LoadName(path)));
  if (!module) {
    Reply(request, kNotLoaded, ::GetLastError());
  } else {
    auto entry = reinterpret_cast<RegistrationEntry>(
        reinterpret_cast<void*>(::GetProcAddress(module.Get(), RegistrationEntryName(request.registering != 0))));
    if (!entry)
      Reply(request, kNoEntry, ERROR_PROC_NOT_FOUND);
    else
      Reply(request, kReturned, static_cast<DWORD>(entry()));
  }
  module.Close();
  if (SUCCEEDED(com)) ::CoUninitialize();
}

// Why a host that ended without an answer failed: the exception that ended
// it, or the code it ended with; a host that gives no reason failed all
// the same.
DWORD ReasonOfSilentEnd(DWORD exitCode) { return exitCode != ERROR_SUCCESS ? exitCode : ERROR_GEN_FAILURE; }

}  // namespace

LPCSTR RegistrationEntryName(bool bRegister) { return bRegister ? "DllRegisterServer" : "DllUnregisterServer"; }

bool IsRegistrationHostCommandLine(int argc, const char* const* argv) {
  return argc > 1 && argv[1] && std::strncmp(argv[1], kHostSwitch, sizeof kHostSwitch - 1) == 0;
}

int RunRegistrationHost(int argc, const char* const* argv) {
  if (argc != 2) return kRegistrationHostRefused;
  HANDLE mapping = HandleOfArgument(argv[1]);
  if (!mapping) return kRegistrationHostRefused;
  // A handle value that no inherited memory of the right size stands
  // behind fails here, whatever object it names.
  UniqueMappedView view(::MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(HostRequest)));
  if (!view) return kRegistrationHostRefused;
  HostRequest& request = *static_cast<HostRequest*>(view.Get());
  if (request.magic != kRequestMagic || request.size != sizeof(HostRequest) || request.answer != kNoAnswer ||
      request.parentId == 0 || request.parentId != ParentProcessId() ||
      ::memchr(request.path, '\0', sizeof request.path) == nullptr) {
    return kRegistrationHostRefused;
  }

  g_request = &request;
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ::SetUnhandledExceptionFilter(RecordFault);
  const std::string path(request.path);
  CallInThisProcess(request, path.c_str());
  const int exitCode =
      request.answer == kReturned && SUCCEEDED(static_cast<HRESULT>(request.code)) ? 0 : static_cast<int>(request.code);
  g_request = nullptr;
  return exitCode;
}

BOOL RunInRegistrationHost(LPCSTR hostProgram, LPCSTR path, bool bRegister, DWORD timeoutMs) {
  if (std::strlen(path) >= kPathChars) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  UniqueKernelHandle mapping(
      ::CreateFileMappingA(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, 0, sizeof(HostRequest), nullptr));
  if (!mapping) return FALSE;
  UniqueMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(HostRequest)));
  if (!view) return FALSE;
  HostRequest& request = *static_cast<HostRequest*>(view.Get());
  request.magic = kRequestMagic;
  request.size = sizeof(HostRequest);
  request.parentId = ::GetCurrentProcessId();
  request.registering = bRegister ? 1 : 0;
  std::strcpy(request.path, path);

  // The handle's value is the same in the host, which inherits it; it is
  // written whole, as a 64-bit build's handles are pointer-sized.
  CString command;
  command.Format("\"%s\" %s%llx", hostProgram, kHostSwitch,
                 static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(mapping.Get())));
  std::string commandLine = command.Str();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // No directory of its own: the host starts in the current directory,
  // which the caller has made the component's folder.
  if (!::CreateProcessA(hostProgram, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
    return FALSE;
  UniqueKernelHandle process(info.hProcess);
  UniqueKernelHandle thread(info.hThread);
  // The handle is inheritable: closed at once, so that no process started
  // later inherits it too.
  mapping.Close();

  DWORD exitCode = 0;
  const bool ended = WaitForRegistrationProcess(process.Get(), timeoutMs, kEndedAtTimeLimit, exitCode) != FALSE;
  BOOL result = FALSE;
  DWORD error = ERROR_SUCCESS;
  // An answer given counts even when the library's unloading then held the
  // host until it was ended: the call itself came back.
  switch (request.answer) {
    case kReturned:
      result = SUCCEEDED(static_cast<HRESULT>(request.code)) ? TRUE : FALSE;
      error = request.code;
      break;
    case kNotLoaded:
    case kFaulted:
      error = request.code;
      break;
    case kNoEntry:
      error = ERROR_PROC_NOT_FOUND;
      break;
    default:
      error = ended ? ReasonOfSilentEnd(exitCode) : kEndedAtTimeLimit;
      break;
  }
  ::SetLastError(result ? ERROR_SUCCESS : error);
  return result;
}

BOOL CallDllRegistration(LPCSTR hostProgram, LPCSTR path, bool bRegister) {
  return RunInRegistrationHost(hostProgram, path, bRegister, kLibraryTimeoutMs);
}

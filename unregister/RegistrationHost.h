// A library's registration call in a process of its own. Another program's
// code never runs in the uninstaller: a library whose entry point faults,
// never returns, waits for a window that a silent run never shows, or loads
// what it likes, ends or holds only its host, and the uninstaller, which
// keeps its restricted library search for its whole life, never loads it.
//
// The host is the uninstaller's own program, started again with a private
// switch in the component's folder as its current directory. Its library
// search is the one a plain LoadLibraryA has there: the program's own
// folder, the system folders, the component's folder (current), the PATH,
// so that a component finds a library of the program's folder it imports
// and a helper of its own folder it loads by plain name.
//
// The request (the library's path and the direction) and the answer (the
// entry point's HRESULT, the loader's error, or the exception that ended
// the call) travel in memory that the uninstaller shares with the host
// through an inherited handle, whose value the switch carries. The handle
// is the proof that an uninstaller of this run asked: the host refuses a
// command line without a handle of that memory, or whose memory names
// another parent, and does nothing else. It never reads a record.
#pragma once

#include "platform/Afx.h"

// The program's arguments (argv[0] its own name) ask for a registration
// host: the first one starts with the private switch.
bool IsRegistrationHostCommandLine(int argc, const char* const* argv);

// Acts as the host that such a command line asks for: makes the one call
// its request names and answers it. The process's exit code: 0 when the
// entry point succeeded; the HRESULT, the loader's error or the exception
// code otherwise; kRegistrationHostRefused when the command line does not
// come with a request of its parent's.
int RunRegistrationHost(int argc, const char* const* argv);
constexpr int kRegistrationHostRefused = ERROR_ACCESS_DENIED;

// Starts hostProgram as the host of the library's call, in the current
// directory, and waits up to timeoutMs while this thread's messages are
// handled; a host still running then is ended. TRUE when the entry point
// returned a success code; otherwise FALSE with the reason as
// GetLastError() (ComponentRegistration.h).
BOOL RunInRegistrationHost(LPCSTR hostProgram, LPCSTR path, bool bRegister, DWORD timeoutMs);

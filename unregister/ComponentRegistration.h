// Registering and unregistering one self-registering component, given by
// its full path: an in-process library through its exported entry point,
// called in a process of its own (RegistrationHost.h), an executable server
// or a service executable by running it with its switch. bRegister true
// registers, false unregisters. Every operation returns TRUE when the
// component reported success, FALSE on any failure, with GetLastError()
// telling why: the system's error, a library entry point's HRESULT, a
// program's exit code, the exception that ended a library's call or a
// program (IsExceptionCode), ERROR_TIMEOUT for a program that did not end
// within its wait, or kEndedAtTimeLimit for a library's call that was
// ended. None shows anything, none lets its thread's window messages wait
// (a dialog keeps painting), and none leaves a started process running.
#pragma once

#include "platform/Afx.h"
#include "platform/CString.h"

// How the uninstall unregisters a component of a registration kind (its
// "RegType"): bit 0 set, RegisterComponent; otherwise bit 1 set,
// RegisterServiceComponent; otherwise nothing.
enum class RegistrationRoute { ByFileType, Service, None };
RegistrationRoute ChooseRegistrationRoute(UINT kind);

// What RegisterByFileType makes of a path, without running anything.
enum class ComponentFileKind { Library, Server, None };
// By the file name's extension, the text after the last dot of the file
// name: "DLL" or "OCX" is a library, "EXE" a server, anything else nothing.
// A file name without a dot (wherever the folders have one) is chosen by its
// version resource's file type (VFT_DLL or VFT_APP); without one, nothing.
ComponentFileKind ChooseComponentFileKind(LPCSTR path);

// The entry point a library's registration calls.
LPCSTR RegistrationEntryName(bool bRegister);
// The command lines that run a server or a service executable, and how
// long each is waited for.
CString ServerCommandLine(LPCSTR path, bool bRegister);
CString ServiceCommandLine(LPCSTR path, bool bRegister);
constexpr DWORD kServerTimeoutMs = 2000;
constexpr DWORD kServiceTimeoutMs = 3000;
// How long a library's registration call may take, by whichever way it
// goes: long enough for a library that unregisters many classes. Its
// process is ended after it.
constexpr DWORD kLibraryTimeoutMs = 30000;

// Why a library's registration failed when its process was ended at
// kLibraryTimeoutMs. A program's own time-out gives ERROR_TIMEOUT; neither
// code is an HRESULT that fails or a negative exit code, so neither can be
// taken for the component's own answer.
constexpr DWORD kEndedAtTimeLimit = WAIT_TIMEOUT;

// code is an exception that ended the component's code (0xC0000005 for an
// access violation; a program's own exception codes too), not an HRESULT: an
// NTSTATUS of error severity, whose bits no HRESULT has (their reserved bit
// is set only together with the bit that marks a mapped NTSTATUS).
bool IsExceptionCode(DWORD code);

// Makes the component's folder current for the length of the call (the
// current directory is restored on every way out), then RegisterByFileType.
// A path, or a current directory, of more than 1023 characters is a failure:
// nothing runs and the current directory is not touched. hostProgram is the
// program that hosts a library's call: the uninstaller's own file.
BOOL RegisterComponent(LPCSTR hostProgram, LPCSTR path, bool bRegister);

// As RegisterComponent, but runs the file as a service executable whatever
// its name: RunServiceRegistration with a time-out of 3000 ms.
BOOL RegisterServiceComponent(LPCSTR path, bool bRegister);

// Chooses the kind as ChooseComponentFileKind does: a library is called, a
// server run (2000 ms); anything else runs nothing.
BOOL RegisterByFileType(LPCSTR hostProgram, LPCSTR path, bool bRegister);

// Calls "DllRegisterServer" or "DllUnregisterServer" of the library in a
// process of its own, hostProgram started as its host in the current
// directory (RegistrationHost.h), and waits up to kLibraryTimeoutMs; TRUE
// when the HRESULT is a success code (S_FALSE included). The library is
// never loaded in this process.
BOOL CallDllRegistration(LPCSTR hostProgram, LPCSTR path, bool bRegister);

// Runs "\"path\" /REGSERVER" or "\"path\" /UNREGSERVER" and waits up to
// timeoutMs; TRUE when it ended in time with a non-negative exit code. A
// process still running at the time-out is terminated and waited for.
BOOL RunServerRegistration(LPCSTR path, bool bRegister, DWORD timeoutMs);

// As RunServerRegistration, with the switches " -Service" and " -unregserver".
BOOL RunServiceRegistration(LPCSTR path, bool bRegister, DWORD timeoutMs);

// A library this program cannot host (built for a 64-bit processor, where
// this program is a 32-bit one) is registered by the system's own
// regsvr32, from nativeSystem (the native system folder): the command line
// it runs, silently. It is waited for up to kLibraryTimeoutMs, as a
// library's call in its host is.
CString NativeLibraryCommandLine(LPCSTR nativeSystem, LPCSTR path, bool bRegister);

// Makes the library's folder current for the length of the call, then
// RunNativeLibraryRegistration.
BOOL RegisterNativeLibrary(LPCSTR nativeSystem, LPCSTR path, bool bRegister);

// Runs NativeLibraryCommandLine and waits up to kLibraryTimeoutMs; TRUE
// when regsvr32 ended with 0, which it gives only when the entry point
// succeeded. A regsvr32 still running then is terminated: kEndedAtTimeLimit.
BOOL RunNativeLibraryRegistration(LPCSTR nativeSystem, LPCSTR path, bool bRegister);

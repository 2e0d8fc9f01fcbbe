// The application object, in the framework's CWinApp interface: exactly one
// exists, built when the program loads; the entry point calls InitInstance
// and ends the process when it returns (there is no main message loop).
#pragma once

#include "platform/CString.h"

class CCommandLineInfo;

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return FALSE; }
  // The process's exit code, asked once InitInstance has returned.
  virtual int ExitInstance() { return 0; }

  // Parses the process's command line (the run-time library's argument
  // list) into info.
  void ParseCommandLine(CCommandLineInfo& info);

  // Kept for the framework's start-up sequence; controls get the system's
  // 3D look without it.
  void Enable3dControlsStatic() {}

  // The executable's name without its extension: the title of the
  // framework's message boxes.
  CString GetAppTitle() const;
};

// The one application object, or NULL before it is built.
CWinApp* AfxGetApp();
// The module that holds the program's resources.
HINSTANCE AfxGetResourceHandle();
// Kept for the framework's start-up sequence; the program hosts no ActiveX
// controls.
inline void AfxEnableControlContainer() {}

// A message box under the application's title. Without an icon in type, an
// OK or OK/Cancel box gets the exclamation icon and a Yes/No box the
// question icon, as the framework does.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK);
int AfxMessageBox(UINT textId, UINT type = MB_OK);

// Runs the application object: calls InitInstance and returns the
// process's exit code, ExitInstance's. WinMain calls it. Where DLLs are
// loaded from is the application's to choose first thing in InitInstance
// (SystemLibrary.h): one process of the program, the registration host,
// keeps the search a plain LoadLibraryA has.
int AfxWinMain();

// The uninstall stage's own switches, for administrators who remove the
// application from many machines with a deployment tool. Every other
// argument is ignored, as before.
//   /S           silent: no question, no dialog, no message box
//   /LOG=<file>  a plain-text log, one line per recorded item
// Case does not matter, and "-" may stand for "/".
#pragma once

#include "platform/CString.h"

struct CUninstallSwitches {
  BOOL m_bSilent = FALSE;
  BOOL m_bLog = FALSE;
  CString m_strLogPath;
};

// The switches among the arguments (the program's name left out), as the
// run-time library split them: "/LOG=C:\a b\x.log" arrives whole when the
// command line quotes it, or quotes the file only.
CUninstallSwitches ParseUninstallSwitches(int argc, const char* const* argv);

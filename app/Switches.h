// The uninstall stage's own switches, in the spellings that administrators
// and deployment tools already send. Case does not matter, and "-" may
// stand for "/". Every other argument is ignored, as before.
//   /S /VERYSILENT /quiet /qn     silent: no window at all
//   /passive /qb /SILENT          passive: only the progress dialog, which
//                                 ends by itself; no question, no finish
//                                 dialog, no message box
//   /norestart /SUPPRESSMSGBOXES  accepted; change nothing (the program never
//                                 restarts the machine, and the two modes
//                                 above show no message box)
//   /LOG=<file>, /LOG <file>, /L*V <file>
//                                 a plain-text log, one line per recorded item
#pragma once

#include "platform/CString.h"

struct CUninstallSwitches {
  BOOL m_bSilent = FALSE;
  BOOL m_bPassive = FALSE;
  BOOL m_bLog = FALSE;
  CString m_strLogPath;

  // No question and no dialog that waits for an answer: silent or passive.
  BOOL IsUnattended() const { return m_bSilent || m_bPassive; }
};

// The switches among the arguments (the program's name left out), as the
// run-time library split them: "/LOG=C:\a b\x.log" arrives whole when the
// command line quotes it, or quotes the file only.
CUninstallSwitches ParseUninstallSwitches(int argc, const char* const* argv);

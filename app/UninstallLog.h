// The log of an uninstall, written where /LOG=<file> says: plain text in the
// ANSI code page, one line per recorded item with what was done and why, in
// the words of the finish dialog's list and of RecordTool plan, and a
// closing summary with the exit code.
#pragma once

#include "platform/CString.h"
#include "run/RunReport.h"

class CUninstallLog {
 public:
  // The log's text; report is null when nothing was done.
  CString Text(const CRunReport* report) const;
  // Writes the text to path, replacing an older log. FALSE when it cannot.
  BOOL Write(const CString& path, const CRunReport* report) const;

  CString m_strAppName;
  CString m_strRecord;
  int m_nExitCode = 0;
  // A line after the items: why nothing was done, or what the temporary
  // copy does with the uninstall folder.
  CString m_strNote;
};

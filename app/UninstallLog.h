// The log of an uninstall, written where /LOG names: plain text in the ANSI
// code page, one line per recorded item with what became of it and why, in
// the words of the finish dialog's list and of RecordTool plan, the steps on
// the installation as a whole and the clean-up's, and a closing summary with
// the exit code. Every figure comes from the run's one report.
#pragma once

#include "platform/CString.h"
#include "platform/UniqueHandle.h"
#include "run/RunReport.h"

class CUninstallLog {
 public:
  // Creates the file, replacing an older log, before anything is removed:
  // a log that cannot be written is known while nothing is done yet. FALSE
  // when it cannot be created.
  BOOL Open(const CString& path);
  BOOL IsOpen() const { return static_cast<bool>(m_file); }

  // The log's text; report is null when nothing was done.
  CString Text(const CRunReport* report) const;
  // Writes the text to the opened file. FALSE when it cannot.
  BOOL Write(const CRunReport* report);

  CString m_strAppName;
  CString m_strRecord;
  int m_nExitCode = 0;
  // A line after the first, once the run's machine is made: whose registry
  // the record's HKEY_CURRENT_USER items are taken from.
  CString m_strRegistryUser;
  // A line after the items: why nothing was done.
  CString m_strNote;

 private:
  UniqueFileHandle m_file;
};

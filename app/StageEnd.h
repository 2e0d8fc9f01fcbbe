// How the uninstall stage ends, whichever part of it ends it (the checks
// before the question, or the run sequence after it): the exit code a
// deployment tool reads, the log where /LOG asks for one, and the message
// boxes an attended uninstall shows on the way.
#pragma once

#include "app/Switches.h"
#include "app/UninstallLog.h"
#include "platform/CString.h"
#include "run/RunReport.h"
#include "run/UninstallInfo.h"

class CStageEnd {
 public:
  CStageEnd(const CUninstallInfo& info, const CUninstallSwitches& switches) : m_info(info), m_switches(switches) {}
  CStageEnd(const CStageEnd&) = delete;
  CStageEnd& operator=(const CStageEnd&) = delete;

  // Creates the log the switches ask for, before anything is done. FALSE
  // when it cannot be: the user is told, and the exit code is
  // kExitLogFailed. TRUE when none is asked for.
  BOOL OpenLog();
  // A message box with the application's name, unless the uninstall is
  // unattended.
  void Tell(const CString& text, UINT type) const;
  // Ends the stage without removing anything: exitCode, and the log says
  // why.
  void WithNothingRemoved(int exitCode, LPCSTR reason);
  // Ends it after the run with exitCode (the report's summary) and the
  // log, where one is asked for, with a note after the items. A plain
  // success then says whether the log could be written.
  void AfterRun(int exitCode, const CRunReport& report, const CString& note);

  // The log says in one line whose registry the record's HKEY_CURRENT_USER
  // items are taken from.
  void SetRegistryUser(const CString& words) { m_log.m_strRegistryUser = words; }

  BOOL IsLogOpen() const { return m_log.IsOpen(); }
  // The exit code a deployment tool reads (UninstallResult.h).
  int ExitCode() const { return m_nExitCode; }

 private:
  void WriteLog(const CRunReport* report, const CString& note);

  const CUninstallInfo& m_info;
  const CUninstallSwitches& m_switches;
  CUninstallLog m_log;
  int m_nExitCode = 0;
};

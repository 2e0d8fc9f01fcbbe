// The framework's command-line parser, for what the program reads of it:
// the shell command and the file name. The first parameter that is not a
// switch becomes m_strFileName (the run-time library has already removed
// its quotes) and, unless a switch chose another shell command, the command
// becomes FileOpen.
#pragma once

#include "platform/CString.h"

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister };

  virtual ~CCommandLineInfo() = default;

  // One parameter, without its leading "-" or "/" when isFlag.
  virtual void ParseParam(LPCSTR param, BOOL isFlag, BOOL isLast);

  int m_nShellCommand = FileNew;
  CString m_strFileName;
};

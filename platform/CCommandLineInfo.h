// The framework's command-line parser, for the parameters the program may
// meet. The first parameter that is not a switch becomes m_strFileName (the
// run-time library has already removed its quotes) and, unless a switch
// chose another shell command, the command becomes FileOpen.
#pragma once

#include "platform/CString.h"

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  virtual ~CCommandLineInfo() = default;

  // One parameter, without its leading "-" or "/" when isFlag.
  virtual void ParseParam(LPCSTR param, BOOL isFlag, BOOL isLast);

  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;

 private:
  void ParseParamFlag(LPCSTR param);
  void ParseParamNotFlag(LPCSTR param);
};

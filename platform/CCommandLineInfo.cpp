#include "platform/CCommandLineInfo.h"

#include <cstring>

#include "platform/Mbcs.h"

namespace {

// The shell command a switch chooses; -1 for any other switch, which leaves
// the command as it is.
int ShellCommandOfSwitch(LPCSTR param) {
  if (std::strcmp(param, "pt") == 0) return CCommandLineInfo::FilePrintTo;
  if (std::strcmp(param, "p") == 0) return CCommandLineInfo::FilePrint;
  if (std::strcmp(param, "dde") == 0) return CCommandLineInfo::FileDDE;
  if (mbcs::CompareNoCase(param, "Register") == 0 || mbcs::CompareNoCase(param, "Regserver") == 0)
    return CCommandLineInfo::AppRegister;
  if (mbcs::CompareNoCase(param, "Unregister") == 0 || mbcs::CompareNoCase(param, "Unregserver") == 0)
    return CCommandLineInfo::AppUnregister;
  return -1;
}

}  // namespace

void CCommandLineInfo::ParseParam(LPCSTR param, BOOL isFlag, BOOL isLast) {
  if (isFlag) {
    int command = ShellCommandOfSwitch(param);
    if (command >= 0) m_nShellCommand = command;
  } else if (param[0] != '\0' && m_strFileName.IsEmpty()) {
    // Later parameters name a printer for "pt", which the program never reads.
    m_strFileName = param;
  }
  if (isLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) {
    m_nShellCommand = FileOpen;
  }
}

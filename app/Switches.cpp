#include "app/Switches.h"

CUninstallSwitches ParseUninstallSwitches(int argc, const char* const* argv) {
  CUninstallSwitches switches;
  for (int i = 0; i < argc; ++i) {
    CString argument(argv[i]);
    if (argument.GetLength() < 2 || (argument[0] != '/' && argument[0] != '-')) continue;
    CString name = argument.Mid(1);
    if (name.CompareNoCase("S") == 0) {
      switches.m_bSilent = TRUE;
    } else if (name.GetLength() > 4 && name.Left(4).CompareNoCase("LOG=") == 0) {
      switches.m_bLog = TRUE;
      switches.m_strLogPath = name.Mid(4);
    }
  }
  return switches;
}

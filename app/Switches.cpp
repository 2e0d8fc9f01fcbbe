/*
 * Turns the arguments into one switches value in a single pass from left to right. Unknown
 * arguments are skipped, and of two log paths the later one wins.
 */
#include "app/Switches.h"

#include <initializer_list>

namespace {

bool IsOneOf(const CString& name, std::initializer_list<const char*> spellings) {
  for (const char* spelling : spellings) {
    if (name.CompareNoCase(spelling) == 0) return true;
  }
  return false;
}

}  // namespace

CUninstallSwitches ParseUninstallSwitches(int argc, const char* const* argv) {
  CUninstallSwitches switches;
  for (int i = 0; i < argc; ++i) {
    CString argument(argv[i]);
    if (argument.GetLength() < 2 || (argument[0] != '/' && argument[0] != '-')) continue;
    CString name = argument.Mid(1);
    if (IsOneOf(name, {"S", "VERYSILENT", "quiet", "qn"})) {
      switches.m_bSilent = TRUE;
    } else if (IsOneOf(name, {"passive", "qb", "SILENT"})) {
      switches.m_bPassive = TRUE;
    } else if (name.GetLength() > 4 && name.Left(4).CompareNoCase("LOG=") == 0) {
      // For "LOG=C:\x.log", Mid(4) leaves "C:\x.log"; a bare "LOG=" is four characters long, fails
      // the length test and is ignored.
      switches.m_bLog = TRUE;
      switches.m_strLogPath = name.Mid(4);
    } else if (IsOneOf(name, {"LOG", "L*V"}) && i + 1 < argc) {
      // The file is the next argument.
      switches.m_bLog = TRUE;
      // The increment also steps over the file, so the loop does not read it as a switch.
      switches.m_strLogPath = argv[++i];
    }
    // /norestart and /SUPPRESSMSGBOXES change nothing.
  }
  // Silent is the quieter of the two.
  if (switches.m_bSilent) switches.m_bPassive = FALSE;
  return switches;
}

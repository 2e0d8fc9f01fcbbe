/*
 * Supplies wording for the plan's outputs, so that text and JSON describe a value or an
 * unregistration alike. ComponentOperation turns the way already chosen in the note into a
 * sentence, building the command lines with the helpers of the run and passing paths through Str.
 */
#include "recordtool/PlanWords.h"

#include "recordfile/RecordNames.h"
#include "removal/InstallationView.h"
#include "run/OutcomeText.h"

std::string Str(const CString& text) {
  // Relies on Quoted putting exactly one character at each end: a three-character result leaves
  // the one in the middle. A shorter result than two would make size() - 2 wrap around.
  std::string quoted = Quoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

std::string ComponentOperation(const CReportLine& line, const CPlanNote& note) {
  const CString& path = line.path;
  const std::string kind = "RegType " + std::to_string(line.regType) + ": ";
  const std::string waited = ", waited for up to ";
  // There is no default case, so NotAComponent leaves the switch for the last return. The time
  // limits come from the constants by name, so the plan follows when they change.
  switch (note.way) {
    case ComponentWay::NoWay:
      return kind + "nothing runs (neither bit 0 nor bit 1 is set)";
    case ComponentWay::Service:
      return kind + "a service executable: runs " + Str(ServiceCommandLine(path, false)) + waited +
             std::to_string(kServiceTimeoutMs) + " ms";
    case ComponentWay::SystemRegsvr32:
      return kind + "a 64-bit library of a 64-bit installation: the system's own regsvr32 runs " +
             Str(NativeLibraryCommandLine(NativeSystemFolder(), path, false)) + waited +
             std::to_string(kLibraryTimeoutMs) + " ms";
    case ComponentWay::OwnProcess:
      return kind + "a library: its " + RegistrationEntryName(false) +
             " is called in a process of its own (the uninstaller started again as its host, in the library's "
             "folder)" + waited + std::to_string(kLibraryTimeoutMs) + " ms";
    case ComponentWay::Server:
      return kind + "a server: runs " + Str(ServerCommandLine(path, false)) + waited +
             std::to_string(kServerTimeoutMs) + " ms";
    case ComponentWay::NotAComponent:
      break;
  }
  return kind +
         "nothing runs: the name ends in none of .dll, .ocx and .exe (a name without a dot needs a version "
         "resource that says library or program)";
}

CString UninstallEntryKey(const CReportLine& line) {
  if (line.recorded.IsEmpty()) return CString();
  CString key;
  // The cast is needed because Format takes variable arguments, where a CString object is not
  // converted by itself.
  key.Format("%s\\%s", kUninstallKey, static_cast<LPCSTR>(line.recorded));
  return key;
}

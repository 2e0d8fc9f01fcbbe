#include "recordtool/PlanWords.h"

#include "recordfile/RecordNames.h"
#include "removal/InstallationView.h"
#include "run/OutcomeText.h"

std::string Str(const CString& text) {
  std::string quoted = Quoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

std::string ComponentOperation(const CReportLine& line, const CPlanNote& note, InstallationView view) {
  const CString& path = line.path;
  std::string kind = "RegType " + std::to_string(line.regType) + ": ";
  switch (note.route) {
    case RegistrationRoute::None:
      return kind + "nothing runs (neither bit 0 nor bit 1 is set)";
    case RegistrationRoute::Service:
      return kind + "a service executable: runs " + Str(ServiceCommandLine(path, false)) + ", waited for up to " +
             std::to_string(kServiceTimeoutMs) + " ms";
    case RegistrationRoute::ByFileType:
      break;
  }
  switch (note.fileKind) {
    case ComponentFileKind::Library:
      if (view == InstallationView::Native && Is64BitImage(path, view))
        return kind + "a 64-bit library of a 64-bit installation: the system's own regsvr32 runs " +
               Str(NativeLibraryCommandLine(NativeSystemFolder(), path, false)) + ", waited for up to " +
               std::to_string(kNativeLibraryTimeoutMs) + " ms";
      return kind + "a library: its " + RegistrationEntryName(false) + " is called";
    case ComponentFileKind::Server:
      return kind + "a server: runs " + Str(ServerCommandLine(path, false)) + ", waited for up to " +
             std::to_string(kServerTimeoutMs) + " ms";
    case ComponentFileKind::None:
      break;
  }
  return kind +
         "nothing runs: the name ends in none of .dll, .ocx and .exe (a name without a dot needs a version "
         "resource that says library or program)";
}

CString UninstallEntryKey(const CReportLine& line) {
  if (line.recorded.IsEmpty()) return CString();
  CString key;
  key.Format("%s\\%s", kUninstallKey, static_cast<LPCSTR>(line.recorded));
  return key;
}

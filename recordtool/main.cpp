// RecordTool: checks a record file, previews an uninstall, writes a record
// file in canonical form, and stamps a record with the values of a fresh
// installation, with the uninstaller's own code.
//
//   RecordTool check <record-file>
//   RecordTool plan <record-file> [--json]
//   RecordTool format <in> <out>
//   RecordTool stamp <record-file> [--out <file>]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "recordtool/Plan.h"
#include "recordtool/PlanJson.h"
#include "recordtool/PlanText.h"
#include "recordtool/RecordCheck.h"
#include "recordtool/RecordFormatter.h"
#include "recordtool/Stamp.h"

namespace {

// Exit statuses.
constexpr int kClean = 0;      // check: nothing found; format: written; stamp: everything stamped
constexpr int kFound = 1;      // check: findings; stamp: something not stamped, the record written all the same
constexpr int kCannotRun = 2;  // nothing read or nothing written, or the command line is wrong

// stdout is in text mode: every "\n" goes out as CR LF.
void Print(const std::string& text) {
  // Written by size, so a zero byte would not end the text early. The flush puts it out before
  // anything that follows on stderr, which SaveFailure relies on for its order.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Goes to stderr, so a caller that captures stdout does not take the help for a result. Returning
// the status lets main end with it directly.
int Usage() {
  std::fputs(
      "Usage:\n"
      "  RecordTool check <record-file>\n"
      "      Reads the file as the uninstaller does and reports every line it ignores or misreads.\n"
      "      Exit status 0: nothing found; 1: findings; 2: the file cannot be read.\n"
      "  RecordTool plan <record-file> [--json]\n"
      "      Lists what an uninstall would do now, and why each recorded item it keeps stays.\n"
      "      Changes nothing.\n"
      "  RecordTool format <in> <out>\n"
      "      Writes <in> to <out> in canonical form, or nothing when it holds what the record file\n"
      "      cannot carry (each such value is listed).\n"
      "      Exit status 0: written; 2: nothing written.\n"
      "  RecordTool stamp <record-file> [--out <file>]\n"
      "      Right after the installation: sets ModifyDate of the files and DataType and Data of the\n"
      "      registry values that the uninstaller compares (Uninstall 3, or 5 with UpdateType absent\n"
      "      or 1) from this machine, and writes the record (over itself without --out).\n"
      "      Exit status 0: all stamped; 1: some not (listed; written all the same); 2: nothing written.\n",
      stderr);
  return kCannotRun;
}

// The default argument is evaluated at the call, so this form must directly follow the failed
// call; another system call in between could replace the error code.
int CannotRead(const char* path, DWORD error = ::GetLastError()) {
  std::fprintf(stderr, "RecordTool: cannot read %s (error %lu)\n", path, error);
  return kCannotRun;
}

int Check(const char* path) {
  std::vector<Finding> findings;
  const CSystemFolders systemFolders;
  if (!CheckRecordFile(path, systemFolders, findings)) return CannotRead(path);
  std::string out;
  for (const Finding& finding : findings) {
    out += path;
    if (finding.line > 0) out += ":" + std::to_string(finding.line);
    out += ": " + finding.message + "\n";
  }
  if (findings.empty())
    out += std::string(path) + ": the uninstaller reads every line as it is written\n";
  else
    out += std::string(path) + ": " + std::to_string(findings.size()) +
           (findings.size() == 1 ? " finding" : " findings") + "\n";
  Print(out);
  return findings.empty() ? kClean : kFound;
}

int ShowPlan(const char* path, bool json) {
  Plan plan;
  CString notReadWhole;
  const CSystemFolders systemFolders;
  if (!BuildPlan(path, systemFolders, plan, &notReadWhole)) {
    // Saved before anything else runs, since later calls may overwrite the thread's last error.
    const DWORD error = ::GetLastError();
    // An empty reason means that the read itself failed, which the error code explains. Otherwise
    // the uninstaller refused the record, and its reason is shown instead of a code.
    if (notReadWhole.IsEmpty()) return CannotRead(path, error);
    std::fprintf(stderr, "RecordTool: the uninstaller would remove nothing: %s cannot be read whole: %s\n", path,
                 static_cast<LPCSTR>(notReadWhole));
    return kCannotRun;
  }
  Print(json ? PlanJson(plan) : PlanText(plan));
  // The status says only that a plan could be made; what the plan contains does not change it.
  return kClean;
}

// Says why a record was not saved, and returns the exit status.
int SaveFailure(FormatResult result, const char* in, const char* out, DWORD error,
                const std::vector<CUnwritableValue>& unwritable, const CString& notReadWhole) {
  // Serves both format and stamp, which call it only when the result is not Saved; that case is
  // there to complete the switch.
  switch (result) {
    case FormatResult::Saved:
      return kClean;
    case FormatResult::CannotRead:
      return CannotRead(in, error);
    case FormatResult::NotReadWhole:
      std::fprintf(stderr, "RecordTool: nothing written to %s: the uninstaller would remove nothing: %s cannot be read "
                   "whole: %s\n", out, in, static_cast<LPCSTR>(notReadWhole));
      return kCannotRun;
    case FormatResult::CannotWrite:
      std::fprintf(stderr, "RecordTool: cannot write %s (error %lu)\n", out, error);
      return kCannotRun;
    // The one failure with a list to show, so it leaves the switch for the code below.
    case FormatResult::CannotCarry:
      break;
  }
  // The list of values goes to stdout and the closing reason to stderr, so redirecting one does
  // not carry the other along.
  std::string text;
  for (const CUnwritableValue& value : unwritable) text += "cannot carry: " + DescribeUnwritable(value) + "\n";
  Print(text);
  std::fprintf(stderr, "RecordTool: nothing written to %s: %s holds what the record file cannot carry\n", out, in);
  return kCannotRun;
}

int Format(const char* in, const char* out) {
  std::vector<CUnwritableValue> unwritable;
  DWORD error = 0;
  CString notReadWhole;
  // error and notReadWhole are filled for different failures, and SaveFailure picks the one that
  // belongs to the result.
  const FormatResult result = FormatRecordFile(in, out, unwritable, error, &notReadWhole);
  if (result != FormatResult::Saved) return SaveFailure(result, in, out, error, unwritable, notReadWhole);
  Print(std::string("wrote ") + out + " in canonical form\n");
  return kClean;
}

int Stamp(const char* record, const char* out) {
  StampReport report;
  DWORD error = 0;
  const FormatResult result = StampRecordFile(record, out, report, error);
  // From here on the record has been written, even if not a single item could be stamped.
  if (result != FormatResult::Saved)
    return SaveFailure(result, record, out, error, report.unwritable, report.notReadWhole);
  std::string text = "stamped " + std::to_string(report.filesStamped) +
                     (report.filesStamped == 1 ? " file and " : " files and ") +
                     std::to_string(report.valuesStamped) +
                     (report.valuesStamped == 1 ? " registry value" : " registry values") + " into " + out + "\n";
  // Each note gets its own line, and the total after it counts only items whose rule compares
  // them. The items left alone are counted apart, as nothing went wrong with them.
  for (const StampNote& note : report.notStamped) text += "not stamped: " + DescribeStampNote(note) + "\n";
  if (!report.notStamped.empty())
    text += std::to_string(report.notStamped.size()) + " of the items the uninstaller compares keep what they had\n";
  if (report.leftAlone > 0)
    text += std::to_string(report.leftAlone) +
            " other files and registry items are left as they were: their Uninstall flag compares nothing\n";
  Print(text);
  // Only notes raise the status to 1; items left alone do not.
  return report.notStamped.empty() ? kClean : kFound;
}

}  // namespace

int main(int argc, char** argv) {
  // Guards the use of argv[1] below.
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  // Each command asks for its exact number of arguments, so a surplus or misplaced one ends in the
  // usage text instead of being ignored. That matters most for the commands that write a file.
  if (command == "check" && argc == 3) return Check(argv[2]);
  if (command == "plan" && argc == 3) return ShowPlan(argv[2], false);
  if (command == "plan" && argc == 4 && std::strcmp(argv[3], "--json") == 0) return ShowPlan(argv[2], true);
  if (command == "format" && argc == 4) return Format(argv[2], argv[3]);
  // Without --out the same path is both input and output, so the record is replaced by its stamped
  // form.
  if (command == "stamp" && argc == 3) return Stamp(argv[2], argv[2]);
  // The option is accepted only after the record's path; in any other place the usage text is
  // shown and nothing is written.
  if (command == "stamp" && argc == 5 && std::strcmp(argv[3], "--out") == 0) return Stamp(argv[2], argv[4]);
  return Usage();
}

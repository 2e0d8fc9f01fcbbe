// RecordTool: checks a record file, previews an uninstall, and writes a
// record file in canonical form, with the uninstaller's own code.
//
//   RecordTool check <record-file>
//   RecordTool plan <record-file> [--json]
//   RecordTool format <in> <out>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "recordtool/Plan.h"
#include "recordtool/PlanReport.h"
#include "recordtool/RecordCheck.h"
#include "recordtool/RecordFormatter.h"

namespace {

// Exit statuses.
constexpr int kClean = 0;      // check: nothing found; format: written
constexpr int kFound = 1;      // check: findings
constexpr int kCannotRun = 2;  // nothing read or nothing written, or the command line is wrong

// stdout is in text mode: every "\n" goes out as CR LF.
void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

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
      "      Exit status 0: written; 2: nothing written.\n",
      stderr);
  return kCannotRun;
}

int CannotRead(const char* path, DWORD error = ::GetLastError()) {
  std::fprintf(stderr, "RecordTool: cannot read %s (error %lu)\n", path, error);
  return kCannotRun;
}

int Check(const char* path) {
  std::vector<Finding> findings;
  if (!CheckRecordFile(path, findings)) return CannotRead(path);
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
  if (!BuildPlan(path, plan)) return CannotRead(path);
  Print(json ? PlanJson(plan) : PlanText(plan));
  return kClean;
}

// Says why a record was not saved, and returns the exit status.
int SaveFailure(FormatResult result, const char* in, const char* out, DWORD error,
                const std::vector<CUnwritableValue>& unwritable) {
  switch (result) {
    case FormatResult::Saved:
      return kClean;
    case FormatResult::CannotRead:
      return CannotRead(in, error);
    case FormatResult::CannotWrite:
      std::fprintf(stderr, "RecordTool: cannot write %s (error %lu)\n", out, error);
      return kCannotRun;
    case FormatResult::CannotCarry:
      break;
  }
  std::string text;
  for (const CUnwritableValue& value : unwritable) text += "cannot carry: " + DescribeUnwritable(value) + "\n";
  Print(text);
  std::fprintf(stderr, "RecordTool: nothing written to %s: %s holds what the record file cannot carry\n", out, in);
  return kCannotRun;
}

int Format(const char* in, const char* out) {
  std::vector<CUnwritableValue> unwritable;
  DWORD error = 0;
  const FormatResult result = FormatRecordFile(in, out, unwritable, error);
  if (result != FormatResult::Saved) return SaveFailure(result, in, out, error, unwritable);
  Print(std::string("wrote ") + out + " in canonical form\n");
  return kClean;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "check" && argc == 3) return Check(argv[2]);
  if (command == "plan" && argc == 3) return ShowPlan(argv[2], false);
  if (command == "plan" && argc == 4 && std::strcmp(argv[3], "--json") == 0) return ShowPlan(argv[2], true);
  if (command == "format" && argc == 4) return Format(argv[2], argv[3]);
  return Usage();
}

// DemoReport.exe: the before-and-after report of the demonstration.
//
//   DemoReport before <record file> <forecast file>
//     Reads the record file (a copy of the installation's Setup.qxf), decides
//     for every item what the uninstall will do with it and why, prints that,
//     and keeps it in the forecast file.
//   DemoReport after <forecast file>
//     Looks at the system again and prints, item by item, what is gone and
//     what was kept and by which rule. Exit code 0 when every item ended as
//     foretold, 1 otherwise, 2 when the files cannot be read.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "demo/RemovalForecast.h"

namespace {

const int kSubjectWidth = 44;

const char* const kSectionTitles[] = {
    "Component registrations", "Files", "Folders", "Registry", "Start menu", "The installation as a whole",
};

// The section of the report a line of kind is printed in, an index into
// kSectionTitles; -1 for a kind the forecast has no line of.
int SectionOf(ItemKind kind) {
  switch (kind) {
    case ItemKind::Component: return 0;
    case ItemKind::File: return 1;
    case ItemKind::Directory:
    case ItemKind::SweptFolder: return 2;
    case ItemKind::Key:
    case ItemKind::Value: return 3;
    case ItemKind::Shortcut:
    case ItemKind::Group: return 4;
    case ItemKind::UninstallEntry:
    case ItemKind::UninstallFolder: return 5;
    case ItemKind::SharedCount:
    case ItemKind::DescFolder:
    case ItemKind::StayingEntry:
    case ItemKind::UninstallerFile: return -1;
  }
  return -1;
}

std::string Shown(const std::string& subject, const std::string& appFolder) {
  if (!appFolder.empty() && subject.size() > appFolder.size() + 1 &&
      CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, subject.c_str(), static_cast<int>(appFolder.size()),
                     appFolder.c_str(), static_cast<int>(appFolder.size())) == CSTR_EQUAL &&
      subject[appFolder.size()] == '\\') {
    return ".\\" + subject.substr(appFolder.size() + 1);
  }
  return subject;
}

void PrintLine(const char* status, const std::string& subject, const std::string& reason) {
  if (static_cast<int>(subject.size()) <= kSubjectWidth) {
    printf("  %-10s %-*s %s\n", status, kSubjectWidth, subject.c_str(), reason.c_str());
  } else {
    printf("  %-10s %s\n  %-10s %-*s %s\n", status, subject.c_str(), "", kSubjectWidth, "", reason.c_str());
  }
}

template <typename Print>
void PrintSections(const Forecast& forecast, Print print) {
  for (int section = 0; section < static_cast<int>(sizeof kSectionTitles / sizeof kSectionTitles[0]); ++section) {
    bool titled = false;
    for (const ForecastLine& line : forecast.lines) {
      if (SectionOf(line.kind) != section) continue;
      if (!titled) printf("%s\n", kSectionTitles[section]);
      titled = true;
      print(line);
    }
  }
}

int Before(const std::string& recordPath, const std::string& forecastPath) {
  CSetupInfo record;
  Plan plan;
  if (!record.Load(recordPath.c_str()) || !BuildPlan(recordPath.c_str(), CSystemFolders(), plan)) {
    printf("DemoReport: cannot read the record file %s\n", recordPath.c_str());
    return 2;
  }
  Forecast forecast = ForecastUninstall(plan, record);
  if (!SaveForecast(forecastPath, forecast)) {
    printf("DemoReport: cannot write %s\n", forecastPath.c_str());
    return 2;
  }
  printf("Before the uninstall: what the record file lists, and what the program's rules will do with it\n");
  printf("(RecordTool's plan: the program's own uninstall run, on a model of this machine).\n"
         "Paths starting with .\\ are in %s.\n\n",
         forecast.appFolder.c_str());
  int going = 0;
  PrintSections(forecast, [&](const ForecastLine& line) {
    going += line.expectGone;
    std::string status = IsPresent(line) ? (line.expectGone ? "will go" : "will stay") : "missing";
    PrintLine(status.c_str(), Shown(line.subject, forecast.appFolder), line.reason);
  });
  printf("\n%d items: %d will go, %d will stay.\n", static_cast<int>(forecast.lines.size()), going,
         static_cast<int>(forecast.lines.size()) - going);
  return 0;
}

int After(const std::string& forecastPath) {
  Forecast forecast;
  if (!LoadForecast(forecastPath, forecast)) {
    printf("DemoReport: cannot read %s\n", forecastPath.c_str());
    return 2;
  }
  printf("After the uninstall: what is gone, and what was kept and why\n");
  printf("Paths starting with .\\ are in %s.\n\n", forecast.appFolder.c_str());
  int gone = 0, kept = 0, unexpected = 0;
  PrintSections(forecast, [&](const ForecastLine& line) {
    bool present = IsPresent(line);
    present ? ++kept : ++gone;
    std::string status = present ? "kept" : "gone";
    std::string reason = line.reason;
    if (present == line.expectGone) {
      ++unexpected;
      status += " (!)";
      reason = std::string("UNEXPECTED: foretold to ") + (line.expectGone ? "go" : "stay") + ": " + reason;
    }
    PrintLine(status.c_str(), Shown(line.subject, forecast.appFolder), reason);
  });
  printf("\n");
  if (unexpected == 0) {
    printf("All %d items ended as the rules foretold: %d gone, %d kept.\n", gone + kept, gone, kept);
  } else {
    printf("%d of %d items did not end as the rules foretold (marked (!)).\n", unexpected, gone + kept);
  }
  return unexpected == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int result = 2;
  if (argc == 4 && strcmp(argv[1], "before") == 0) {
    result = Before(argv[2], argv[3]);
  } else if (argc == 3 && strcmp(argv[1], "after") == 0) {
    result = After(argv[2]);
  } else {
    printf("usage: DemoReport before <record file> <forecast file>\n       DemoReport after <forecast file>\n");
  }
  fflush(stdout);
  return result;
}

// What an uninstall will do with each recorded item, foretold before it runs
// from the record file and the system as it is, and checked afterwards.
//
// Files and registry values are judged by the program's own decision code
// (DecideFileRemoval, DecideRegItemRemoval), evaluated before the uninstall
// as the program itself evaluates it. Folders, registry keys and program
// groups go only when they are empty at their turn; whether they will be is
// worked out by replaying the program's order on a model of what they hold:
// files first to last, folders last to first, registry items last to first,
// shell objects last to first, the Uninstall entry, the empty folders of
// [Comm] DescPath, and finally the uninstall folder, which the temporary copy
// deletes whole.
#pragma once

#include <string>
#include <vector>

#include "recordfile/SetupInfo.h"

struct ForecastLine {
  enum Kind : char {
    kFile = 'F',
    kFolder = 'D',
    kUnrecordedFolder = 'X',
    kRegKey = 'K',
    kRegValue = 'V',
    kShortcut = 'S',
    kGroup = 'G',
    kUninstallEntry = 'E',
    kRegistration = 'C',
    kUninstallFolder = 'U',
  };

  Kind kind = kFile;
  bool expectGone = false;
  // How the item is shown, and what is looked up to see whether it is
  // there: a path, "ROOT\key" or "ROOT\key|value".
  std::string subject;
  std::string target;
  // Why it goes or stays, in the words of the record's rules.
  std::string reason;
};

struct Forecast {
  // [Comm] DescPath: the application's folder, below which paths are shown
  // relative to it.
  std::string appFolder;
  // In report order: components, files, folders, registry items, shell
  // objects, then the installation as a whole.
  std::vector<ForecastLine> lines;
};

Forecast ForecastUninstall(const CSetupInfo& record);

// Whether what the line names is there now.
bool IsPresent(const ForecastLine& line);

// The forecast as tab-separated text, one line per item, and back.
bool SaveForecast(const std::string& path, const Forecast& forecast);
bool LoadForecast(const std::string& path, Forecast& forecast);

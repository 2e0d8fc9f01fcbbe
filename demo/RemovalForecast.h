// What an uninstall will do with each recorded item, foretold before it runs
// and checked afterwards. The forecast is RecordTool's plan: the uninstall
// run itself on a model of the machine, followed by the clean-up of the
// uninstall folder at its end. Only what the sample's own components
// register is the demonstration's knowledge.
#pragma once

#include <string>
#include <vector>

#include "recordfile/SetupInfo.h"
#include "recordtool/Plan.h"
#include "removal/ItemKind.h"

struct ForecastLine {
  // A component's line is the class it registers; a swept folder's, a
  // folder the record does not list that the sweeps remove.
  ItemKind kind = ItemKind::File;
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

// record is the document the plan was made from.
Forecast ForecastUninstall(const Plan& plan, const CSetupInfo& record);

// Whether what the line names is there now.
bool IsPresent(const ForecastLine& line);

// The forecast as tab-separated text, one line per item, and back.
bool SaveForecast(const std::string& path, const Forecast& forecast);
bool LoadForecast(const std::string& path, Forecast& forecast);

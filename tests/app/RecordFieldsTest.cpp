// The fields of the record as the whole run acts on them, watched as a
// deployment tool watches a silent run (its log and exit code) and, where
// the dialog is the point, as a user sees the list of what stayed: a comma
// inside a registry path or name ("Acme, Inc."), settled against the
// registry or left alone; a key's default value, which goes only while it
// holds what the installation wrote; a record without a GUID; and the
// preview (RecordTool plan) and the demonstration's forecast beside the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolTesting.h"
#include "WholeRun.h"

namespace {

using namespace testing_support;
using namespace whole_run;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// What the machine holds below a scratch key: "key|value" for a text value
// (its data after "="), "key" for a key, both below the scratch key.
void Plant(const ScratchRegKey& base, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    size_t bar = entry.find('|');
    if (bar == std::string::npos) {
      RegCreateKeyPath(base.Root(), base.Path() + entry);
      continue;
    }
    size_t equals = entry.find('=', bar);
    RegSetString(base.Root(), base.Path() + entry.substr(0, bar), entry.substr(bar + 1, equals - bar - 1),
                 equals == std::string::npos ? "x" : entry.substr(equals + 1));
  }
}

bool Holds(const ScratchRegKey& base, const std::string& entry) {
  size_t bar = entry.find('|');
  if (bar == std::string::npos) return RegKeyExists(base.Root(), base.Path() + entry);
  return RegValueExists(base.Root(), base.Path() + entry.substr(0, bar), entry.substr(bar + 1));
}

// A vendor's name with a comma in a registry path: the run acts on the one
// reading of Path and Name that names something on the machine, and never
// on a field cut at the comma (another vendor's key of the shorter name).
// Where more than one reading names something, nothing is touched and the
// item counts as not removed.
TEST(RecordFieldsTest, CommasInsideRegistryPathsAndNames) {
  const struct {
    const char* label;
    std::vector<std::string> machine;
    // [RegItem] lines after "Item<n>=", with "<base>" for the scratch
    // key's path, and their extra lines.
    std::vector<std::pair<std::string, std::string>> items;
    long exitCode;
    std::vector<std::string> gone;
    std::vector<std::string> stay;
    std::vector<std::string> says;  // log lines, from their start, with <base>
  } cases[] = {
      {"the one reading goes, another vendor's key of the shorter name stays",
       {"\\Acme, Inc.|Size", "\\Acme"},
       {{"Key,HKEY_CURRENT_USER,<base>,Acme, Inc.", ""}, {"Value,HKEY_CURRENT_USER,<base>\\Acme, Inc.,Size", ""}},
       0,
       {"\\Acme, Inc.|Size", "\\Acme, Inc."},
       {"\\Acme"},
       {"[RegItem 2] value \"Size\" of HKEY_CURRENT_USER\\<base>\\Acme, Inc.: gone: deleted (read as Path "
        "\"<base>\\Acme, Inc.\", Name \"Size\": the only reading that names a value on this machine)",
        "[RegItem 1] key HKEY_CURRENT_USER\\<base>\\Acme, Inc.: gone: empty by then: deleted (read as Path "
        "\"<base>\", Name \"Acme, Inc.\": the only reading that names a key on this machine)"}},
      {"a comma in the value's name",
       {"\\App|a,b", "\\App|a"},
       {{"Value,HKEY_CURRENT_USER,<base>\\App,a,b", ""}},
       0,
       {"\\App|a,b"},
       {"\\App|a"},
       {"[RegItem 1] value \"a,b\" of HKEY_CURRENT_USER\\<base>\\App: gone: deleted"}},
      {"two readings name a value: nothing is touched",
       {"\\Acme, Inc.|Size", "\\Acme| Inc.,Size"},
       {{"Value,HKEY_CURRENT_USER,<base>\\Acme, Inc.,Size", ""}},
       1,
       {},
       {"\\Acme, Inc.|Size", "\\Acme| Inc.,Size"},
       {"[RegItem 1] value of HKEY_CURRENT_USER\\<base>\\Acme, Inc.,Size (Path and Name as written): not removed: "
        "its Path and Name hold commas and 2 readings name a value on this machine: nothing is touched (the "
        "readings that name a value: Path \"<base>\\Acme\", Name \" Inc.,Size\"; Path \"<base>\\Acme, Inc.\", "
        "Name \"Size\")"}},
      {"two readings, kept by the flag under either",
       {"\\Acme, Inc.|Size", "\\Acme| Inc.,Size"},
       {{"Value,HKEY_CURRENT_USER,<base>\\Acme, Inc.,Size", "_Uninstall=1\r\n"}},
       0,
       {},
       {"\\Acme, Inc.|Size", "\\Acme| Inc.,Size"},
       {"[RegItem 1] value of HKEY_CURRENT_USER\\<base>\\Acme, Inc.,Size (Path and Name as written): kept: "
        "Uninstall 1: the record keeps it installed"}},
      {"no reading names anything: not there",
       {"\\Acme"},
       {{"Value,HKEY_CURRENT_USER,<base>\\Acme, Inc.,Size", ""}},
       0,
       {},
       {"\\Acme"},
       {"[RegItem 1] value of HKEY_CURRENT_USER\\<base>\\Acme, Inc.,Size (Path and Name as written): gone: its "
        "Path and Name hold commas and no reading names a value on this machine: it is not there"}},
      {"a comma in the path before an empty Name, as installers write a default value",
       {"\\Acme, Inc.|=big", "\\Acme"},
       {{"Value,HKEY_CURRENT_USER,<base>\\Acme, Inc.,", "_DataType=0\r\n_Data=big\r\n"}},
       0,
       {"\\Acme, Inc.|"},
       {"\\Acme", "\\Acme, Inc."},
       {"[RegItem 1] value (Default) of HKEY_CURRENT_USER\\<base>\\Acme, Inc.: gone: deleted"}},
      {"a comma in the path before an empty Name, and a value of the shorter key's name: nothing is touched",
       {"\\Acme, Inc.|=big", "\\Acme| Inc.=x"},
       {{"Value,HKEY_CURRENT_USER,<base>\\Acme, Inc.,", "_DataType=0\r\n_Data=big\r\n"}},
       1,
       {},
       {"\\Acme, Inc.|", "\\Acme| Inc."},
       {"[RegItem 1] value of HKEY_CURRENT_USER\\<base>\\Acme, Inc., (Path and Name as written): not removed: "
        "its Path and Name hold commas and 2 readings name a value on this machine: nothing is touched"}},
      {"the live value test reads the one reading, unchanged",
       {"\\Acme, Inc.|Theme=dark"},
       {{"Value,HKEY_CURRENT_USER,<base>\\Acme, Inc.,Theme", "_Uninstall=3\r\n_DataType=0\r\n_Data=dark\r\n"}},
       0,
       {"\\Acme, Inc.|Theme"},
       {"\\Acme, Inc."},
       {"[RegItem 1] value \"Theme\" of HKEY_CURRENT_USER\\<base>\\Acme, Inc.: gone: deleted"}},
      {"the live value test reads the one reading, changed",
       {"\\Acme, Inc.|Theme=light"},
       {{"Value,HKEY_CURRENT_USER,<base>\\Acme, Inc.,Theme", "_Uninstall=3\r\n_DataType=0\r\n_Data=dark\r\n"}},
       0,
       {},
       {"\\Acme, Inc.|Theme"},
       {"[RegItem 1] value \"Theme\" of HKEY_CURRENT_USER\\<base>\\Acme, Inc.: kept: Uninstall 3 asks for the live "
        "value test: the value no longer holds the installed data: installed \"dark\", now \"light\" (read as Path "
        "\"<base>\\Acme, Inc.\", Name \"Theme\": the only reading that names a value on this machine)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Installation inst;
    inst.File("one.txt");
    ScratchRegKey base(HKEY_CURRENT_USER, "Fields");
    Plant(base, c.machine);
    for (const auto& item : c.items) inst.Reg(Replaced(item.first, "<base>", base.Path()), item.second);
    inst.WriteRecord();
    Logged run = RunSilentlyWithLog(inst);
    EXPECT_EQ(c.exitCode, run.exitCode) << run.log;
    for (const std::string& entry : c.gone) EXPECT_FALSE(Holds(base, entry)) << entry;
    for (const std::string& entry : c.stay) EXPECT_TRUE(Holds(base, entry)) << entry;
    for (std::string line : c.says) {
      for (size_t at = line.find("<base>"); at != std::string::npos; at = line.find("<base>"))
        line.replace(at, 6, base.Path());
      EXPECT_EQ(line, LogLine(run.log, line.substr(0, line.find(':'))).substr(0, line.size())) << run.log;
    }
    EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  }
}

// A file type the installation registered: the extension's key names its
// program identifier in its default value, and the identifier's
// shell\open\command names the program. Each default value goes only while
// it still holds what the installation wrote, whatever its flag; its keys
// go once they are empty.
struct FileType {
  explicit FileType(Installation& inst) {
    ext = base.Path() + "\\.rdx";
    progId = base.Path() + "\\RunDemo.Document";
    command = progId + "\\shell\\open\\command";
    open = "\"" + inst.app + "\\run.exe\" \"%1\"";
    RegSetString(HKEY_CURRENT_USER, ext, "", "RunDemo.Document");
    RegSetString(HKEY_CURRENT_USER, command, "", open);
  }
  // Records the keys and the two default values, each with extra lines;
  // the extension's default value with an empty Name written as ending
  // (the writer's ",,", or "," as installers write it).
  void Record(Installation& inst, const std::string& extExtra, const std::string& commandExtra,
              const std::string& emptyName = ",,") const {
    inst.Reg("Key,HKEY_CURRENT_USER," + base.Path() + ",.rdx");
    inst.Reg("Value,HKEY_CURRENT_USER," + ext + emptyName, extExtra);
    inst.Reg("Key,HKEY_CURRENT_USER," + base.Path() + ",RunDemo.Document");
    inst.Reg("Key,HKEY_CURRENT_USER," + progId + ",shell");
    inst.Reg("Key,HKEY_CURRENT_USER," + progId + "\\shell,open");
    inst.Reg("Key,HKEY_CURRENT_USER," + progId + "\\shell\\open,command");
    inst.Reg("Value,HKEY_CURRENT_USER," + command + ",,", commandExtra);
  }
  std::string ExtData() const { return "_DataType=0\r\n_Data=RunDemo.Document\r\n"; }
  std::string CommandData() const { return "_DataType=0\r\n_Data=" + open + "\r\n"; }

  ScratchRegKey base{HKEY_CURRENT_USER, "FileType"};
  std::string ext, progId, command, open;
};

TEST(RecordFieldsTest, AKeysDefaultValueGoesWhileItHoldsWhatWasRecorded) {
  const struct {
    const char* label;
    std::function<std::string(const FileType&)> extExtra;
    std::function<void(const FileType&)> meanwhile;  // what another program or the user did
    bool extGone;
    std::vector<std::string> says;  // pieces of the log
  } cases[] = {
      {"unchanged: the file type goes whole", [](const FileType& t) { return t.ExtData(); }, nullptr, true,
       {"[RegItem 2] value (Default) of HKEY_CURRENT_USER\\<ext>: gone: deleted (no Uninstall flag is recorded, and a "
        "key's default value goes only while it still holds what the installation wrote: the value still holds the "
        "installed text \"RunDemo.Document\")",
        "[RegItem 1] key HKEY_CURRENT_USER\\<ext>: gone: empty by then: deleted"}},
      {"taken over by another program", [](const FileType& t) { return t.ExtData(); },
       [](const FileType& t) { RegSetString(HKEY_CURRENT_USER, t.ext, "", "Other.Document"); }, false,
       {"[RegItem 2] value (Default) of HKEY_CURRENT_USER\\<ext>: kept: no Uninstall flag is recorded, and a key's "
        "default value goes only while it still holds what the installation wrote: it no longer holds the "
        "installed data: installed \"RunDemo.Document\", now \"Other.Document\": another program may have taken it "
        "over, so it stays",
        "[RegItem 1] key HKEY_CURRENT_USER\\<ext>: kept: it still holds values or subkeys"}},
      {"no Data recorded to compare it with", [](const FileType&) { return std::string(); }, nullptr, false,
       {"[RegItem 2] value (Default) of HKEY_CURRENT_USER\\<ext>: kept: no Uninstall flag is recorded, and a key's "
        "default value goes only while it still holds what the installation wrote: no DataType is recorded to "
        "compare it with, so it stays"}},
      {"kept by its flag", [](const FileType& t) { return "_Uninstall=1\r\n" + t.ExtData(); }, nullptr, false,
       {"[RegItem 2] value (Default) of HKEY_CURRENT_USER\\<ext>: kept: Uninstall 1: the record keeps it installed"}},
      {"flag 3, unchanged", [](const FileType& t) { return "_Uninstall=3\r\n" + t.ExtData(); }, nullptr, true,
       {"[RegItem 2] value (Default) of HKEY_CURRENT_USER\\<ext>: gone: deleted (Uninstall 3 asks for the live value "
        "test, and a key's default value goes only while it still holds what the installation wrote: the value "
        "still holds the installed text \"RunDemo.Document\")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Installation inst;
    FileType type(inst);
    type.Record(inst, c.extExtra(type), type.CommandData());
    inst.WriteRecord();
    if (c.meanwhile) c.meanwhile(type);
    Logged run = RunSilentlyWithLog(inst);
    // Kept by the rules: the run still did all it should.
    EXPECT_EQ(0, run.exitCode) << run.log;
    EXPECT_EQ(c.extGone, !RegKeyExists(HKEY_CURRENT_USER, type.ext)) << run.log;
    EXPECT_EQ(c.extGone, !RegValueExists(HKEY_CURRENT_USER, type.ext, "")) << run.log;
    // The program's half, unchanged, goes whole in every case.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, type.progId)) << run.log;
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, type.base.Path()));
    for (std::string piece : c.says) {
      piece = Replaced(piece, "<ext>", type.ext);
      EXPECT_NE(std::string::npos, run.log.find(piece)) << piece << "\n" << run.log;
    }
    EXPECT_EQ(std::string::npos, run.log.find("entry lacks a field")) << run.log;
  }
}

// A default value written as nothing after the third comma
// ("Value,HKEY_CLASSES_ROOT,.acmedraw,"), as installers write it, is the
// key's default value under the same rules as the writer's form: it goes
// while it holds what was recorded and stays when another program took it
// over. An expandable string (a DefaultIcon, a command with %1) compares
// as the text it holds, unexpanded; a value another program changed to
// another type never matches the recorded text, an empty one included.
TEST(RecordFieldsTest, DefaultValuesAndValueTypesAsInstallersWriteThem) {
  const struct {
    const char* label;
    const char* emptyName;
    std::function<void(const FileType&)> meanwhile;
    bool extGone;
    std::string says;
  } cases[] = {
      {"nothing after the third comma, unchanged", ",", nullptr, true,
       "[RegItem 2] value (Default) of HKEY_CURRENT_USER\\<ext>: gone: deleted"},
      {"nothing after the third comma, taken over", ",",
       [](const FileType& t) { RegSetString(HKEY_CURRENT_USER, t.ext, "", "Other.Document"); }, false,
       "[RegItem 2] value (Default) of HKEY_CURRENT_USER\\<ext>: kept: no Uninstall flag is recorded, and a key's "
       "default value goes only while it still holds what the installation wrote: it no longer holds the installed "
       "data"},
      {"changed to a number by another program", ",",
       [](const FileType& t) { RegSetDword(HKEY_CURRENT_USER, t.ext, "", 1); }, false,
       "it is now a REG_DWORD value, not the text \"RunDemo.Document\" that was installed: another program may "
       "have taken it over, so it stays"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Installation inst;
    FileType type(inst);
    type.Record(inst, type.ExtData(), type.CommandData(), c.emptyName);
    // The program's icon, as installers write it: expandable, with its
    // variable as written.
    const std::string icon = type.progId + "\\DefaultIcon";
    RegSetRaw(HKEY_CURRENT_USER, icon, "", REG_EXPAND_SZ, std::string("%SystemRoot%\\run.exe,1", 23));
    inst.Reg("Key,HKEY_CURRENT_USER," + type.progId + ",DefaultIcon");
    inst.Reg("Value,HKEY_CURRENT_USER," + icon + ",", "_DataType=0\r\n_Data=%SystemRoot%\\run.exe,1\r\n");
    // A setting recorded as empty text that another program made a number
    // since; the rule compares it (flag 3).
    ScratchRegKey settings(HKEY_CURRENT_USER, "Settings");
    RegSetDword(HKEY_CURRENT_USER, settings.Path(), "Level", 0);
    inst.Reg("Value,HKEY_CURRENT_USER," + settings.Path() + ",Level", "_DataType=0\r\n_Data=\r\n_Uninstall=3\r\n");
    inst.WriteRecord();
    if (c.meanwhile) c.meanwhile(type);
    Logged run = RunSilentlyWithLog(inst);
    EXPECT_EQ(0, run.exitCode) << run.log;
    EXPECT_EQ(c.extGone, !RegKeyExists(HKEY_CURRENT_USER, type.ext)) << run.log;
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, type.progId)) << run.log;
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, settings.Path(), "Level")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find(Replaced(c.says, "<ext>", type.ext))) << run.log;
    EXPECT_NE(std::string::npos,
              run.log.find("kept: Uninstall 3 asks for the live value test: the value is now a REG_DWORD value, not "
                           "the text \"\" that was installed, so it does not match"))
        << run.log;
  }
}

// The list of what stayed shows a default value as "(Default)" of its key,
// with its true reason, and the key it keeps as holding other settings,
// not as settings that are not the installation's.
TEST(RecordFieldsTest, TheListOfWhatStayedNamesTheDefaultValue) {
  Installation inst;
  inst.File("one.txt");
  FileType type(inst);
  type.Record(inst, type.ExtData(), type.CommandData());
  inst.WriteRecord();
  RegSetString(HKEY_CURRENT_USER, type.ext, "", "Other.Document");
  UserSaw saw = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", "default-value");
  ASSERT_TRUE(saw.ended);
  EXPECT_EQ(0u, saw.exitCode);
  ASSERT_TRUE(saw.detailsOffered);
  // The rows may shorten the item in the middle to fit; the copied list
  // holds it whole.
  for (const std::string& item : {"value (Default) of HKEY_CURRENT_USER\\" + type.ext,
                                  "key HKEY_CURRENT_USER\\" + type.ext})
    EXPECT_NE(std::string::npos, saw.stayedList.find(item)) << saw.stayedList;
  EXPECT_NE(std::string::npos, saw.stayedList.find("another program may have taken it over")) << saw.stayedList;
  std::vector<std::string> reasons;
  for (const auto& shown : saw.stayedRows) {
    ASSERT_EQ(2u, shown.size());
    reasons.push_back(shown[1]);
    EXPECT_EQ(std::string::npos, shown[1].find("not part of the installation")) << shown[0];
  }
  for (const char* reason : {"Another program may have taken this setting over", "This key still holds other settings"})
    EXPECT_NE(reasons.end(), std::find(reasons.begin(), reasons.end(), reason)) << reason;
  EXPECT_EQ("Other.Document", [&] {
    HKEY key;
    char data[64] = "";
    DWORD size = sizeof data;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, type.ext.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
      RegCloseKey(key);
    }
    return std::string(data);
  }());
}

// A record without a GUID names no Uninstall entry: nothing to remove, and
// nothing that stays. The log says so as a note; a clean run offers no list.
TEST(RecordFieldsTest, ARecordWithoutAGuidHasNoUninstallEntryToKeep) {
  auto prepare = [](Installation& inst) {
    inst.File("readme.txt");
    inst.Dir(inst.app);
    inst.descInRecord = inst.app;
    inst.WriteRecord();
    const std::string record = inst.uninst + "\\Setup.qxf";
    WriteFileBytes(record, Replaced(ReadFileBytes(record), "GUID=" + inst.guid + "\r\n", ""));
    RemoveDirectoryA((inst.app + "\\data\\cache").c_str());
    RemoveDirectoryA((inst.app + "\\data").c_str());
    RemoveDirectoryA((inst.app + "\\docs").c_str());
  };
  {
    Installation inst;
    prepare(inst);
    Logged run = RunSilentlyWithLog(inst);
    EXPECT_EQ(0, run.exitCode) << run.log;
    EXPECT_EQ("[Comm] Uninstall entry: none: the record has no GUID, so there is no entry to remove",
              LogLine(run.log, "[Comm] Uninstall entry"))
        << run.log;
    EXPECT_NE(std::string::npos, run.log.find(" 0 kept by the rules, 0 not removed")) << run.log;
  }
  {
    Installation inst;
    prepare(inst);
    UserSaw saw = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
    ASSERT_TRUE(saw.ended);
    EXPECT_EQ(0u, saw.exitCode);
    EXPECT_FALSE(saw.detailsOffered);
    for (const auto& shown : saw.stayedRows) ADD_FAILURE() << shown[0];
  }
}

// The preview and the demonstration's forecast read Path and Name and the
// default value as the run does, on the same machine: what the plan says of
// each registry item is what the log then says, and every item of the
// forecast ends as foretold.
TEST(RecordFieldsTest, ThePlanAndTheForecastReadTheFieldsAsTheRunDoes) {
  Installation inst;
  inst.File("one.txt");
  ScratchRegKey base(HKEY_CURRENT_USER, "Fields");
  Plant(base, {"\\Acme, Inc.|Size", "\\Acme", "\\Two, Ltd.|Size", "\\Two| Ltd.,Size"});
  inst.Reg("Value,HKEY_CURRENT_USER," + base.Path() + "\\Acme, Inc.,Size");
  inst.Reg("Value,HKEY_CURRENT_USER," + base.Path() + "\\Two, Ltd.,Size", "_Uninstall=1\r\n");
  inst.Reg("Value,HKEY_CURRENT_USER," + base.Path() + "\\None, Inc.,Size");
  FileType type(inst);
  type.Record(inst, type.ExtData(), type.CommandData());
  inst.WriteRecord();
  RegSetString(HKEY_CURRENT_USER, type.command, "", "\"C:\\Other\\other.exe\" \"%1\"");

  const std::string record = inst.uninst + "\\Setup.qxf";
  recordtool_testing::ToolRun plan = recordtool_testing::RunTool({"plan", record, "--json"});
  ASSERT_EQ(0, plan.exitCode) << plan.err;
  recordtool_testing::JsonValue json;
  std::string error;
  ASSERT_TRUE(recordtool_testing::ParseJson(plan.out, json, error)) << error;
  const std::string forecast = inst.root / "forecast.txt";
  const std::string demoReport = Quoted(BinDir() + "\\DemoReport.exe");
  ASSERT_EQ(0, RunAndWait(demoReport + " before " + Quoted(record) + " " + Quoted(forecast), 60000, inst.root.Path()));

  Logged run = RunSilentlyWithLog(inst);
  EXPECT_EQ(0, run.exitCode) << run.log;

  // Item 1 settled on its one reading; item 2 kept by its flag under two;
  // item 3 names nothing; the command's default value was taken over.
  const recordtool_testing::JsonValue& going = json["registryItems"];
  const recordtool_testing::JsonValue& kept = json["registryItemsKept"];
  auto find = [](const recordtool_testing::JsonValue& list, int item) -> const recordtool_testing::JsonValue* {
    for (const auto& entry : list.items)
      if (static_cast<int>(entry["item"].number) == item) return &entry;
    return nullptr;
  };
  const recordtool_testing::JsonValue* one = find(going, 1);
  ASSERT_NE(nullptr, one) << plan.out;
  EXPECT_EQ("resolved", (*one)["reading"].text);
  EXPECT_EQ(base.Path() + "\\Acme, Inc.", (*one)["path"].text);
  EXPECT_EQ("Size", (*one)["name"].text);
  EXPECT_EQ("removed", (*one)["outcome"].text);
  const recordtool_testing::JsonValue* two = find(kept, 2);
  ASSERT_NE(nullptr, two) << plan.out;
  EXPECT_EQ("ambiguous", (*two)["reading"].text);
  EXPECT_EQ(2u, (*two)["readingsFound"].size());
  EXPECT_EQ("FlagKeeps", (*two)["reason"].text);
  const recordtool_testing::JsonValue* three = find(kept, 3);
  ASSERT_NE(nullptr, three) << plan.out;
  EXPECT_EQ("NoReadingThere", (*three)["reason"].text);
  const recordtool_testing::JsonValue* extDefault = find(going, 5);
  ASSERT_NE(nullptr, extDefault) << plan.out;
  EXPECT_TRUE((*extDefault)["defaultValue"].boolean);
  const recordtool_testing::JsonValue* commandDefault = find(kept, 10);
  ASSERT_NE(nullptr, commandDefault) << plan.out;
  EXPECT_EQ("DefaultValueChanged", (*commandDefault)["reason"].text);

  // The log's words for each item are the plan's.
  for (const auto& entry : going.items) {
    const int item = static_cast<int>(entry["item"].number);
    const std::string& outcome = entry["outcome"].text;
    const std::string status = outcome == "removed" || outcome == "notThere" ? "gone" : "kept";
    std::string line = LogLine(run.log, "[RegItem " + std::to_string(item) + "] ");
    EXPECT_NE(std::string::npos, line.find(": " + status + ": " + entry["says"].text)) << line;
  }
  for (const auto& entry : kept.items) {
    const int item = static_cast<int>(entry["item"].number);
    std::string line = LogLine(run.log, "[RegItem " + std::to_string(item) + "] ");
    EXPECT_NE(std::string::npos, line.find(entry["because"].text)) << line;
  }

  // The forecast, checked against the machine after the run.
  long after = RunAndWait(demoReport + " after " + Quoted(forecast), 60000, inst.root.Path());
  std::string forecastText = ReadFileBytes(forecast);
  EXPECT_NE(std::string::npos, forecastText.find("\\.rdx\\(Default)")) << forecastText;
  EXPECT_NE(std::string::npos, forecastText.find("Two, Ltd.,Size (Path and Name as written)")) << forecastText;
  EXPECT_EQ(0, after) << forecastText;
  EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, base.Path() + "\\Acme, Inc.", "Size"));
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, base.Path() + "\\Acme"));
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, base.Path() + "\\Two, Ltd.", "Size"));
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, type.command, ""));
}

}  // namespace

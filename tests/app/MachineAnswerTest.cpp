// What an uninstall makes of the system's answers, watched as a deployment
// tool watches it: a silent run, its log and its exit code. Files and folders
// past MAX_PATH, made as an installer that writes with the long-path prefix
// makes them, go; what the system cannot reach for another reason stays with
// the system's reason, never "gone"; a shared file the record lists twice
// gives back its one count of users; and the preview (RecordTool plan) says
// what the run then does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LongPathTesting.h"
#include "TestSupport.h"
#include "ToolTesting.h"
#include "WholeRun.h"
#include "removal/ModifyTime.h"
#include "removal/SharedFiles.h"

namespace {

using namespace testing_support;
using namespace whole_run;
using namespace long_paths;

// The "ModifyDate" the installer records for a file it has just written.
std::string ModifyDateOf(const std::string& path) {
  CTime written;
  CString date;
  if (!GetFileModifyTime(path.c_str(), written, InstallationView::Own) || !FormatModifyDate(written, date)) return "";
  return date.Str();
}

// The folders from top down to path, each a [CreateDir] item, parents
// first; how many.
size_t RecordFolders(Installation& inst, const std::string& top, const std::string& path) {
  size_t count = 2;
  inst.Dir(top);
  for (size_t at = path.find('\\', top.size() + 1); at != std::string::npos; at = path.find('\\', at + 1), ++count)
    inst.Dir(path.substr(0, at));
  inst.Dir(path);
  return count;
}

// Each case records what it makes, and says which log line and exit code
// the run gives for it, and whether the path is there after the run.
struct Expected {
  std::string line;  // the start of the item's log line
  std::string path;  // there after the run only when stays
  bool stays = false;
};

struct Case {
  const char* name;
  std::function<Expected(Installation&)> prepare;
  long exitCode;
};

TEST(MachineAnswerTest, PastMaxPathItGoesElsewhereItStaysWithTheSystemsReason) {
  const Case cases[] = {
      {"a file past MAX_PATH",
       [](Installation& inst) {
         std::string file = PathBelow(inst.app + "\\deep") + "\\notes.txt";
         EXPECT_TRUE(MakeDirsW(PathDirOf(file)) && WriteFileW(file, "notes"));
         inst.RecordFile(file);
         return Expected{"[CopyFile 1] " + file + ": gone: deleted", file};
       },
       0},
      {"the same, recorded with the long-path prefix",
       [](Installation& inst) {
         std::string file = PathBelow(inst.app + "\\deep") + "\\notes.txt";
         EXPECT_TRUE(MakeDirsW(PathDirOf(file)) && WriteFileW(file, "notes"));
         inst.RecordFile("\\\\?\\" + file);
         return Expected{"[CopyFile 1] " + file + ": gone: deleted", file};
       },
       0},
      {"a read-only file past MAX_PATH",
       [](Installation& inst) {
         std::string file = PathBelow(inst.app + "\\deep") + "\\notes.txt";
         EXPECT_TRUE(MakeDirsW(PathDirOf(file)) && WriteFileW(file, "notes"));
         SetFileAttributesW(LongForm(file).c_str(), FILE_ATTRIBUTE_READONLY);
         inst.RecordFile(file);
         return Expected{"[CopyFile 1] " + file + ": gone: read-only: deleted after its attributes are reset", file};
       },
       0},
      {"created folders past MAX_PATH",
       [](Installation& inst) {
         std::string folder = PathBelow(inst.app + "\\deep");
         EXPECT_TRUE(MakeDirsW(folder));
         RecordFolders(inst, inst.app + "\\deep", folder);
         return Expected{"] " + folder + ": gone: empty by then: removed", inst.app + "\\deep"};
       },
       0},
      {"a file past MAX_PATH whose date test finds it unchanged",
       [](Installation& inst) {
         std::string file = PathBelow(inst.app + "\\deep") + "\\settings.ini";
         EXPECT_TRUE(MakeDirsW(PathDirOf(file)) && WriteFileW(file, "[a]"));
         std::string date = ModifyDateOf(file);
         EXPECT_NE("", date);
         inst.RecordFile(file, "_Uninstall=3\r\n_ModifyDate=" + date + "\r\n");
         return Expected{"[CopyFile 1] " + file + ": gone: deleted (Uninstall 3", file};
       },
       0},
      {"a file past MAX_PATH changed since the installation",
       [](Installation& inst) {
         std::string file = PathBelow(inst.app + "\\deep") + "\\settings.ini";
         EXPECT_TRUE(MakeDirsW(PathDirOf(file)) && WriteFileW(file, "[a]"));
         inst.RecordFile(file, "_Uninstall=3\r\n_ModifyDate=2001-1-1 0:0:0\r\n");
         return Expected{"[CopyFile 1] " + file + ": kept: Uninstall 3 asks for the date test: changed since the installation", file, true};
       },
       0},
      {"a name the system refuses",
       [](Installation& inst) {
         std::string file = inst.app + "\\notes<1>.txt";
         inst.RecordFile(file);
         return Expected{"[CopyFile 1] " + file + ": not removed: cannot be removed (error 123", ""};
       },
       1},
      {"a file behind a link that loops",
       [](Installation& inst) {
         EXPECT_TRUE(MakeUnixLinkW("loop", inst.app + "\\loop", true)) << "needs Wine";
         std::string file = inst.app + "\\loop\\notes.txt";
         inst.RecordFile(file);
         return Expected{"[CopyFile 1] " + file + ": not removed: cannot be removed (error 1921", ""};
       },
       1},
      {"a created folder behind a link that loops",
       [](Installation& inst) {
         EXPECT_TRUE(MakeUnixLinkW("loop", inst.app + "\\loop", true)) << "needs Wine";
         std::string folder = inst.app + "\\loop\\data";
         inst.Dir(folder);
         return Expected{"[CreateDir 1] " + folder + ": not removed: cannot be removed (error 1921", ""};
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    TreeW deep(inst.app + "\\deep");
    Expected expected = c.prepare(inst);
    inst.WriteRecord();
    Logged run = RunSilentlyWithLog(inst);
    EXPECT_EQ(c.exitCode, run.exitCode);
    EXPECT_NE(std::string::npos, run.log.find(expected.line)) << expected.line << "\n" << run.log;
    if (!expected.path.empty()) {
      EXPECT_EQ(expected.stays, ExistsW(expected.path));
    }
    if (IsAnythingAt(inst.app + "\\loop")) {
      EXPECT_TRUE(RemoveUnixLink(inst.app + "\\loop"));
    }
  }
}

// The preview runs the run's own code on a model of the machine: past
// MAX_PATH and where the system refuses a path, it says what the run then
// does, in the same words, item by item.
TEST(MachineAnswerTest, ThePreviewSaysWhatTheRunDoes) {
  Installation inst;
  TreeW deep(inst.app + "\\deep");
  const std::string folder = PathBelow(inst.app + "\\deep");
  ASSERT_TRUE(MakeDirsW(folder + "\\empty"));
  const std::string file = folder + "\\notes.txt";
  const std::string unchanged = folder + "\\unchanged.ini";
  const std::string changed = folder + "\\changed.ini";
  for (const std::string& path : {file, unchanged, changed}) ASSERT_TRUE(WriteFileW(path, "x"));
  SetFileAttributesW(LongForm(file).c_str(), FILE_ATTRIBUTE_READONLY);
  inst.RecordFile(file);
  inst.RecordFile(unchanged, "_Uninstall=3\r\n_ModifyDate=" + ModifyDateOf(unchanged) + "\r\n");
  inst.RecordFile(changed, "_Uninstall=3\r\n_ModifyDate=2001-1-1 0:0:0\r\n");
  inst.RecordFile(inst.app + "\\notes<1>.txt");
  const size_t folders = RecordFolders(inst, inst.app + "\\deep", folder + "\\empty");
  inst.WriteRecord();

  recordtool_testing::ToolRun plan = recordtool_testing::RunTool({"plan", inst.uninst + "\\Setup.qxf", "--json"});
  ASSERT_EQ(0, plan.exitCode) << plan.err;
  recordtool_testing::JsonValue json;
  std::string error;
  ASSERT_TRUE(recordtool_testing::ParseJson(plan.out, json, error)) << error;
  Logged run = RunSilentlyWithLog(inst);
  EXPECT_EQ(1, run.exitCode) << run.log;

  // What the log says of an item of each outcome the plan gives.
  auto status = [](const std::string& outcome) -> std::string {
    if (outcome == "removed" || outcome == "removedAfterReset" || outcome == "notThere") return "gone";
    if (outcome == "failed") return "not removed";
    return "kept";
  };
  struct Section {
    const char* list;
    const char* name;
  } const sections[] = {{"files", "CopyFile"}, {"directories", "CreateDir"}};
  size_t steps = 0;
  for (const Section& section : sections) {
    const recordtool_testing::JsonValue& list = json[section.list];
    for (size_t i = 0; i < list.size(); ++i) {
      const recordtool_testing::JsonValue& step = list[i];
      std::string start = "[" + std::string(section.name) + " " + std::to_string(static_cast<int>(step["item"].number)) +
                          "] " + step["path"].text + ": ";
      std::string line = LogLine(run.log, start);
      EXPECT_EQ(start + status(step["outcome"].text) + ": " + step["says"].text,
                line.substr(0, start.size() + status(step["outcome"].text).size() + 2 + step["says"].text.size()))
          << run.log;
      ++steps;
    }
  }
  // Every file but the one kept by its date, and every folder.
  EXPECT_EQ(3u + folders, steps);
  const recordtool_testing::JsonValue& kept = json["filesKept"];
  ASSERT_EQ(1u, kept.size());
  EXPECT_EQ(changed, kept[0]["path"].text);
  std::string keptLine = LogLine(run.log, "[CopyFile 3] " + changed + ": ");
  EXPECT_NE(std::string::npos, keptLine.find(": kept: " + kept[0]["because"].text)) << keptLine;
  EXPECT_TRUE(ExistsW(changed));
  EXPECT_FALSE(ExistsW(file));
  EXPECT_FALSE(ExistsW(folder + "\\empty"));
}

// A file the record lists twice, however it spells it, is one reference of
// the installation: its count in SharedDLLs goes down by one, once.
TEST(MachineAnswerTest, ASharedFileListedTwiceIsReleasedOnce) {
  const struct {
    const char* name;
    DWORD count;
    // The second entry's spelling of the file, from the first's.
    std::function<std::string(Installation&, const std::string&)> again;
  } cases[] = {
      {"the same text, a count of 1", 1, [](Installation&, const std::string& path) { return path; }},
      {"another spelling, a count of 1", 1,
       [](Installation&, const std::string& path) {
         std::string other = path;
         for (char& c : other) c = c == '\\' ? '/' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
         return other;
       }},
      {"through a link to its folder, a count of 1", 1,
       [](Installation& inst, const std::string& path) {
         EXPECT_TRUE(MakeUnixLinkW(inst.app, inst.root / "AppLink")) << "needs Wine";
         return inst.root / "AppLink" + path.substr(inst.app.size());
       }},
      {"the same text, a count of 2", 2, [](Installation&, const std::string& path) { return path; }},
      // Others still use it: the second spelling has no count of its own,
      // yet deleting the file by it would take it from them.
      {"through a link to its folder, a count of 2", 2,
       [](Installation& inst, const std::string& path) {
         EXPECT_TRUE(MakeUnixLinkW(inst.app, inst.root / "AppLink")) << "needs Wine";
         return inst.root / "AppLink" + path.substr(inst.app.size());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    const std::string shared = inst.app + "\\shared-library.dll";
    WriteFileBytes(shared, "library");
    RegSetDword(HKEY_LOCAL_MACHINE, kSharedDllsKey, shared, c.count);
    inst.RecordFile(shared);
    inst.RecordFile(c.again(inst, shared));
    inst.WriteRecord();
    Logged run = RunSilentlyWithLog(inst);
    EXPECT_EQ(0, run.exitCode) << run.log;
    if (c.count == 1) {
      EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, kSharedDllsKey, shared));
      EXPECT_FALSE(PathExists(shared));
      EXPECT_NE(std::string::npos, LogLine(run.log, "[CopyFile 1] ").find("is gone: this was the last")) << run.log;
      EXPECT_NE(std::string::npos, LogLine(run.log, "[CopyFile 2] ").find(": gone")) << run.log;
    } else {
      HKEY key;
      DWORD count = 0, size = sizeof count;
      ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_READ, &key));
      EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, shared.c_str(), nullptr, nullptr,
                                                reinterpret_cast<BYTE*>(&count), &size));
      RegCloseKey(key);
      EXPECT_EQ(1u, count);
      EXPECT_TRUE(PathExists(shared));
      EXPECT_NE(std::string::npos, LogLine(run.log, "[CopyFile 1] ").find(": kept")) << run.log;
      EXPECT_NE(std::string::npos, LogLine(run.log, "[CopyFile 2] ").find(": kept")) << run.log;
    }
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, shared.c_str());
      RegCloseKey(key);
    }
    if (IsAnythingAt(inst.root / "AppLink")) {
      EXPECT_TRUE(RemoveUnixLink(inst.root / "AppLink"));
    }
  }
}

}  // namespace

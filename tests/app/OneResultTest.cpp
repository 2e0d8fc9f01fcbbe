// The last word of a run, read from every side at once: the finish dialog's
// texts, its list of what stayed, the log's lines and summary, the exit code
// and the machine afterwards. They come from one summary of the run, so
// they must agree in every situation, and agree with what is there.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "WholeRun.h"
#include "removal/SharedFiles.h"
#include "res/resource.h"

namespace {

using namespace testing_support;
using namespace whole_run;

// The figures of a log's summary line.
struct LogSummary {
  bool found = false;
  int items = 0, steps = 0, gone = 0, kept = 0, failed = 0, atRestart = 0, exitCode = -1;
};

LogSummary ReadSummary(const std::string& log) {
  LogSummary summary;
  size_t at = log.find("Summary: ");
  if (at == std::string::npos) return summary;
  summary.found =
      std::sscanf(log.c_str() + at,
                  "Summary: %d recorded items and %d steps on the whole: %d gone, %d kept by the rules, %d not "
                  "removed, %d removed at the next restart; exit code %d",
                  &summary.items, &summary.steps, &summary.gone, &summary.kept, &summary.failed, &summary.atRestart,
                  &summary.exitCode) == 7;
  return summary;
}

// How many items each group of the finish dialog's list holds: an item line
// is indented by four spaces, its reason by eight.
struct ListCounts {
  int failed = 0, atRestart = 0, kept = 0;
};

ListCounts CountList(const std::string& list) {
  ListCounts counts;
  int* group = nullptr;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find("\r\n", start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    start = end + 2;
    if (line == "Could not be removed:") group = &counts.failed;
    else if (line == "Removed when you restart the computer:") group = &counts.atRestart;
    else if (line == "Kept by rule:") group = &counts.kept;
    else if (group && line.compare(0, 4, "    ") == 0 && line.compare(0, 8, "        ") != 0) ++*group;
  }
  return counts;
}

int CountLines(const std::string& log, const std::string& status) {
  int count = 0;
  for (size_t at = log.find(": " + status + ": "); at != std::string::npos; at = log.find(": " + status + ": ", at + 1))
    ++count;
  return count;
}

std::string ItemCount(int count) { return count == 1 ? "1 item" : std::to_string(count) + " items"; }

// The SharedDLLs key made read-only for as long as the object lives; its
// own security comes back after.
class ReadOnlySharedDlls {
 public:
  ReadOnlySharedDlls() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, READ_CONTROL, &key) == ERROR_SUCCESS) {
      DWORD size = 0;
      RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
      m_security.resize(size);
      if (size == 0 || RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, m_security.data(), &size) != ERROR_SUCCESS)
        m_security.clear();
      RegCloseKey(key);
    }
    m_readOnly = !m_security.empty() && RegMakeKeyReadOnly(HKEY_LOCAL_MACHINE, kSharedDllsKey);
  }
  ~ReadOnlySharedDlls() {
    HKEY key;
    if (m_readOnly && RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
      RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, m_security.data());
      RegCloseKey(key);
    }
  }
  bool ReadOnly() const { return m_readOnly; }

 private:
  std::vector<char> m_security;
  bool m_readOnly = false;
};

// The record file held open by another program that lets others read it:
// the profile reader gets the application's name, the record's own reader,
// which opens it alone, cannot.
class ReadHeld {
 public:
  explicit ReadHeld(const std::string& path)
      : m_file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~ReadHeld() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  }

 private:
  HANDLE m_file;
};

struct Situation {
  const char* name;
  // Adds to the installation what the situation needs; may hold something
  // for the run in held.
  std::function<void(Installation&, std::vector<std::shared_ptr<void>>& held, DriveOptions&)> prepare;
  DWORD exitCode;
  const char* result;  // the finish dialog's result line
  // In the log, beside the summary (empty: nothing more).
  std::string (*logLine)(const Installation&);
  // The machine afterwards.
  std::function<void(const Installation&)> check;
};

TEST(OneResultTest, DialogListLogAndExitCodeAgreeWithTheMachine) {
  // Kept from a situation's preparation to its check.
  auto volumeInApp = std::make_shared<std::shared_ptr<VolumeInApp>>();
  const Situation situations[] = {
      {"a clean run", [](Installation&, std::vector<std::shared_ptr<void>>&, DriveOptions&) {}, 0,
       "Uninstall is successfully!", nullptr,
       [](const Installation& inst) {
         // Nothing is left once the process has ended: no wait.
         EXPECT_FALSE(PathExists(inst.uninst));
         EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
       }},
      {"a held file",
       [](Installation& inst, std::vector<std::shared_ptr<void>>& held, DriveOptions&) {
         inst.File("busy.txt");
         held.push_back(std::make_shared<HeldFile>(inst.app + "\\busy.txt"));
       },
       3010, "A restart completes the uninstall.",
       [](const Installation& inst) { return inst.app + "\\busy.txt: removed at the next restart: "; },
       [](const Installation& inst) {
         EXPECT_TRUE(IsPending(inst.app + "\\busy.txt"));
         EXPECT_FALSE(PathExists(inst.uninst));
       }},
      {"a locked record",
       [](Installation& inst, std::vector<std::shared_ptr<void>>& held, DriveOptions&) {
         held.push_back(std::make_shared<ReadHeld>(inst.uninst + "\\Setup.qxf"));
       },
       1603, "Uninstall failed.", nullptr,
       [](const Installation& inst) {
         EXPECT_TRUE(PathExists(inst.app + "\\one.txt"));
         EXPECT_TRUE(PathExists(inst.uninst + "\\UnInstall.exe"));
       }},
      {"a record with line feeds alone as line ends",
       [](Installation& inst, std::vector<std::shared_ptr<void>>&, DriveOptions&) {
         std::string text = ReadFileBytes(inst.uninst + "\\Setup.qxf"), lf;
         for (char c : text)
           if (c != '\r') lf += c;
         WriteFileBytes(inst.uninst + "\\Setup.qxf", lf);
       },
       1603, "Uninstall failed.", nullptr,
       [](const Installation& inst) {
         EXPECT_TRUE(PathExists(inst.app + "\\one.txt"));
         EXPECT_TRUE(PathExists(inst.uninst + "\\Setup.qxf"));
         EXPECT_TRUE(PathExists(inst.uninst + "\\UnInstall.exe"));
         // The DescPath sweep did not run either.
         EXPECT_TRUE(PathExists(inst.desc + "\\empty\\branch"));
       }},
      {"a component whose unregistration fails",
       [](Installation& inst, std::vector<std::shared_ptr<void>>&, DriveOptions&) {
         std::string library = inst.Component("regcomponent.dll", "lib\\comp.dll", 1);
         WriteFileBytes(PathDirOf(library) + "\\hresult.txt", "E_FAIL");
       },
       1, "Not everything could be removed.",
       [](const Installation& inst) {
         return inst.app + "\\lib\\comp.dll: not removed: its unregistration failed (error 0x80004005";
       },
       [](const Installation& inst) {
         // The file itself followed its own rule.
         EXPECT_FALSE(PathExists(inst.app + "\\lib\\comp.dll"));
       }},
      {"a registry item under a root the program does not handle",
       [](Installation& inst, std::vector<std::shared_ptr<void>>&, DriveOptions&) {
         inst.Reg("Value,HKEY_USERS,.DEFAULT\\Software\\Run Demo,Setting");
       },
       0, "Uninstall is successfully!",
       [](const Installation&) {
         return std::string("value \"Setting\" of HKEY_USERS\\.DEFAULT\\Software\\Run Demo: kept: its Root names none");
       },
       nullptr},
      {"no UnInstallFolder in the record",
       [](Installation&, std::vector<std::shared_ptr<void>>&, DriveOptions&) {}, 0, "Uninstall is successfully!",
       [](const Installation&) { return std::string("the record names no uninstall folder"); },
       [](const Installation& inst) {
         EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
         EXPECT_TRUE(PathExists(inst.uninst + "\\UnInstall.exe"));
         EXPECT_TRUE(PathExists(inst.uninst + "\\Setup.qxf"));
       }},
      {"the program can neither leave its folder nor start a copy",
       [volumeInApp](Installation& inst, std::vector<std::shared_ptr<void>>&, DriveOptions& options) {
         // No place outside the application's folders on the uninstall
         // folder's volume, and no temporary folder.
         *volumeInApp = std::make_shared<VolumeInApp>(inst);
         ASSERT_EQ("", (*volumeInApp)->Why());
         std::string nowhere = inst.root / "no-such-temp";
         options.environment = {"TMP=" + nowhere, "TEMP=" + nowhere};
       },
       3010, "A restart completes the uninstall.",
       [](const Installation& inst) { return "[Clean-up] uninstall folder " + inst.uninst + ": removed at the next restart"; },
       [volumeInApp](const Installation& inst) {
         EXPECT_TRUE(PathExists(inst.uninst + "\\UnInstall.exe"));
         EXPECT_TRUE(IsPending(inst.uninst));
         DropPendingOperationsUnder(inst.app);
         volumeInApp->reset();
       }},
      {"a count of users in SharedDLLs that cannot be lowered",
       [](Installation& inst, std::vector<std::shared_ptr<void>>& held, DriveOptions&) {
         inst.File("shared.dll");
         RegSetDword(HKEY_LOCAL_MACHINE, kSharedDllsKey, inst.app + "\\shared.dll", 1);
         auto readOnly = std::make_shared<ReadOnlySharedDlls>();
         ASSERT_TRUE(readOnly->ReadOnly());
         held.push_back(readOnly);
       },
       1, "Not everything could be removed.",
       [](const Installation& inst) {
         return inst.app + "\\shared.dll: not removed: its count of users in SharedDLLs (1) could not be lowered";
       },
       [](const Installation& inst) {
         EXPECT_TRUE(RegValueExists(HKEY_LOCAL_MACHINE, kSharedDllsKey, inst.app + "\\shared.dll"));
         HKEY key;
         if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
           RegDeleteValueA(key, (inst.app + "\\shared.dll").c_str());
           RegCloseKey(key);
         }
       }},
  };

  for (const Situation& situation : situations) {
    SCOPED_TRACE(situation.name);
    Installation inst;
    inst.File("one.txt");
    inst.Dir(inst.app);
    std::vector<std::shared_ptr<void>> held;
    DriveOptions options;
    std::string log = inst.root / "uninstall.log";
    options.arguments = "\"/LOG=" + log + "\"";
    const bool noUninstallFolder = std::string(situation.name) == "no UnInstallFolder in the record";
    const bool lateRecord = std::string(situation.name).find("record") != std::string::npos && !noUninstallFolder;
    if (!lateRecord) situation.prepare(inst, held, options);
    inst.WriteRecord(!noUninstallFolder);
    if (lateRecord) situation.prepare(inst, held, options);
    if (HasFatalFailure()) return;

    UserSaw saw = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", options);
    held.clear();
    ASSERT_TRUE(saw.ended);
    EXPECT_EQ(situation.exitCode, saw.exitCode);
    ASSERT_EQ(3u, saw.finishTexts.size());
    EXPECT_EQ(situation.result, saw.finishTexts[1]) << saw.finishTexts[2];

    const std::string text = ReadFileBytes(log);
    LogSummary summary = ReadSummary(text);
    ASSERT_TRUE(summary.found) << text;
    EXPECT_EQ(static_cast<int>(saw.exitCode), summary.exitCode) << text;
    // The log's lines add up to its summary.
    EXPECT_EQ(summary.failed, CountLines(text, "not removed")) << text;
    EXPECT_EQ(summary.atRestart, CountLines(text, "removed at the next restart")) << text;
    EXPECT_EQ(summary.kept, CountLines(text, "kept")) << text;
    // The dialog says what the summary says, and lists the same items.
    ListCounts list = CountList(saw.stayedList);
    if (saw.exitCode != 1603) {
      EXPECT_EQ(summary.failed, list.failed) << saw.stayedList;
      EXPECT_EQ(summary.atRestart, list.atRestart) << saw.stayedList;
      EXPECT_EQ(summary.kept, list.kept) << saw.stayedList;
      EXPECT_EQ(summary.failed + summary.atRestart + summary.kept > 0, saw.detailsOffered);
      // The list shows the same items, each with a reason in everyday words
      // (a heading row has none), and none of the rules' words.
      int shown = 0;
      for (const auto& row : saw.stayedRows) {
        ASSERT_EQ(2u, row.size());
        if (row[0] == "Could not be removed:" || row[0] == "Removed when you restart the computer:" ||
            row[0] == "Kept by rule:") {
          EXPECT_EQ("", row[1]);
          continue;
        }
        ++shown;
        EXPECT_FALSE(row[1].empty()) << row[0];
        EXPECT_EQ(std::string::npos, row[1].find("Uninstall ")) << row[1];
        EXPECT_EQ(std::string::npos, row[1].find("UpdateType")) << row[1];
      }
      EXPECT_EQ(list.failed + list.atRestart + list.kept, shown) << saw.stayedList;
    }
    std::string counted;
    if (summary.failed > 0)
      counted = ItemCount(summary.failed);
    else if (summary.atRestart > 0 && !IsPending(inst.uninst))
      counted = ItemCount(summary.atRestart);
    else if (summary.atRestart > 0)
      // The uninstall folder has a sentence of its own.
      counted = summary.atRestart == 1 ? "The uninstall folder will be removed"
                                       : ItemCount(summary.atRestart - 1) + " and the uninstall folder";
    EXPECT_NE(std::string::npos, saw.finishTexts[2].find(counted)) << saw.finishTexts[2];
    // The exit code follows from the summary alone.
    DWORD expected = saw.exitCode == 1603 ? 1603 : summary.failed ? 1 : summary.atRestart ? 3010 : 0;
    EXPECT_EQ(expected, saw.exitCode);
    if (situation.logLine) {
      std::string line = situation.logLine(inst);
      EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;
    }
    if (situation.check) situation.check(inst);
    // A run that read its record ends with the Uninstall entry gone, and
    // says so.
    if (saw.exitCode != 1603) {
      EXPECT_NE(std::string::npos, text.find("[Comm] Uninstall entry")) << text;
    }
  }
}

}  // namespace

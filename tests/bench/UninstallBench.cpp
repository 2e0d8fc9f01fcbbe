// Benchmark: the real UnInstall.exe, driven as a user would (Yes to the
// question, Finish at the end), against a bare loop of the same deletions,
// on two installations: 20,000 files in 200 folders with 2,000 registry
// values, and 2,000 files in 20 folders with 200 values. Prints the times of
// both, their ratio, and the program's peak memory; the medians of three
// rounds, the two contestants taking turns.
//
// The run is timed from the Yes to the finish dialog: the progress dialog
// with everything the uninstall does. The program's start and its question
// are timed apart.
#include <algorithm>
#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "run/UninstallRun.h"

#include <psapi.h>

using namespace testing_support;

namespace {

struct Payload {
  const char* name;
  int folders;
  int filesPerFolder;
  int values;
};

const Payload kPayloads[] = {
    {"large", 200, 100, 2000},
    {"small", 20, 100, 200},
};
const int kRounds = 3;

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// An installation of the payload under root, with its record file and the
// program in the uninstall folder; only its names unless onDisk.
struct Installation {
  Installation(const std::string& base, const Payload& payload, int round, bool onDisk = true)
      : root(base + "\\" + payload.name + std::to_string(round)),
        key("Software\\UninstallBench-" + std::to_string(GetCurrentProcessId()) + "-" + payload.name) {
    MakeDirs(root + "\\Uninstall");
    dirs.push_back(root + "\\files");
    for (int d = 0; d < payload.folders; ++d) {
      std::string dir = root + "\\files\\d" + std::to_string(d);
      dirs.push_back(dir);
      for (int f = 0; f < payload.filesPerFolder; ++f) files.push_back(dir + "\\file" + std::to_string(f) + ".dat");
    }
    for (int v = 0; v < payload.values; ++v) values.push_back("value" + std::to_string(v));
    if (!onDisk) return;
    for (const std::string& dir : dirs) CreateDirectoryA(dir.c_str(), nullptr);
    for (const std::string& file : files) WriteFileBytes(file, "installed content");
    HKEY handle;
    RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    for (const std::string& value : values)
      RegSetValueExA(handle, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("data"), 5);
    RegCloseKey(handle);
  }

  void WriteRecord() const {
    std::string text = "[CopyFile]\r\n";
    for (size_t i = 0; i < files.size(); ++i) text += "Item" + std::to_string(i + 1) + "=" + files[i] + "\r\n";
    text += "[CreateDir]\r\n";
    for (size_t i = 0; i < dirs.size(); ++i) text += "Item" + std::to_string(i + 1) + "=" + dirs[i] + "\r\n";
    text += "[RegItem]\r\n";
    for (size_t i = 0; i < values.size(); ++i)
      text += "Item" + std::to_string(i + 1) + "=Value,HKEY_CURRENT_USER," + key + "," + values[i] + "\r\n";
    text += "[Comm]\r\nAppName=Bench\r\nUnInstallFolder=" + root + "\\Uninstall\r\nDescPath=" + root + "\r\n";
    WriteFileBytes(root + "\\Uninstall\\Setup.qxf", text);
    CopyFileTo(BinDir() + "\\UnInstall.exe", root + "\\Uninstall\\UnInstall.exe");
  }

  bool Gone() const { return !PathExists(root + "\\files") && !RegKeyHasValues(); }
  bool RegKeyHasValues() const { return RegValueExists(HKEY_CURRENT_USER, key, values.front()); }

  std::string root;
  std::string key;
  std::vector<std::string> files;
  std::vector<std::string> dirs;  // parents first
  std::vector<std::string> values;
};

struct ProgramRun {
  bool complete = false;
  double start = 0;  // from the start of the process to its question
  double run = 0;    // from Yes to the finish dialog
  double peakMegabytes = 0;
};

// WaitForDialog, looking every 10 ms (the small run takes a fraction of a
// second) with one call each time, so that the looking costs the program
// under test as little as it can.
HWND WaitForCaption(DWORD processId, const char* caption, double timeoutSeconds) {
  double until = Now() + timeoutSeconds;
  while (Now() < until) {
    HWND window = FindWindowA("#32770", caption);
    DWORD owner = 0;
    if (window && GetWindowThreadProcessId(window, &owner) && owner == processId && IsWindowVisible(window))
      return window;
    Sleep(10);
  }
  return nullptr;
}

ProgramRun RunProgram(const Installation& inst) {
  ProgramRun result;
  inst.WriteRecord();
  ChildProcess child;
  double started = Now();
  if (!child.Start("\"" + inst.root + "\\Uninstall\\UnInstall.exe\"", inst.root + "\\Uninstall")) return result;
  HWND question = WaitForCaption(child.Id(), "Bench", 60);
  if (!question) {
    child.Kill();
    return result;
  }
  double asked = Now();
  ClickButton(question, IDYES);
  HWND finish = WaitForCaption(child.Id(), "Setup Bench", 600);
  double finished = Now();
  if (!finish) {
    child.Kill();
    return result;
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(child.Handle(), &memory, sizeof memory))
    result.peakMegabytes = static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0);
  ClickButton(finish, IDOK);
  child.Wait(60000);
  result.start = asked - started;
  result.run = finished - asked;
  result.complete = inst.Gone();
  return result;
}

double BareLoop(const Installation& inst) {
  double started = Now();
  for (const std::string& file : inst.files) DeleteFileA(file.c_str());
  for (auto dir = inst.dirs.rbegin(); dir != inst.dirs.rend(); ++dir) RemoveDirectoryA(dir->c_str());
  HKEY handle;
  RegOpenKeyExA(HKEY_CURRENT_USER, inst.key.c_str(), 0, KEY_ALL_ACCESS, &handle);
  for (const std::string& value : inst.values) RegDeleteValueA(handle, value.c_str());
  RegCloseKey(handle);
  return Now() - started;
}

// A machine on which every removal succeeds at once: what is left of a run
// on it is the run's own work.
class CNullSystem : public CRemovalSystem {
 public:
  DWORD Attributes(const CString&) override { return FILE_ATTRIBUTE_NORMAL; }
  DWORD ResetAttributes(const CString&) override { return ERROR_SUCCESS; }
  DWORD RemoveFile(const CString&) override { return ERROR_SUCCESS; }
  DWORD RemoveFolder(const CString&) override { return ERROR_SUCCESS; }
  BOOL ListFolder(const CString&, const FolderVisitor&) override { return TRUE; }
  DWORD ScheduleRemoval(const CString&) override { return ERROR_SUCCESS; }
  BOOL IsScheduled(const CString&) override { return FALSE; }
  BOOL IsRunningImage(const CString&) override { return FALSE; }
  LONG OpenKeyForWrite(HKEY, const CString&) override { return ERROR_SUCCESS; }
  BOOL KeyExists(HKEY, const CString&) override { return TRUE; }
  BOOL IsKeyEmpty(HKEY, const CString&, bool) override { return TRUE; }
  BOOL ValueExists(HKEY, const CString&, const CString&) override { return FALSE; }
  BOOL ListValueNames(HKEY, const CString&, std::vector<CString>&) override { return FALSE; }
  LONG QueryNumber(HKEY, const CString&, const CString&, DWORD&) override { return ERROR_FILE_NOT_FOUND; }
  LONG SetNumber(HKEY, const CString&, const CString&, DWORD) override { return ERROR_SUCCESS; }
  BOOL HasSubkeys(HKEY, const CString&) override { return FALSE; }
  LONG RemoveValue(HKEY, const CString&, const CString&) override { return ERROR_SUCCESS; }
  LONG RemoveKey(HKEY, const CString&, const CString&) override { return ERROR_SUCCESS; }
  void UnregisterComponent(const CString&, UINT) override {}
  void NotifyShell(LONG, UINT, LPCSTR) override {}
};

// The run's own work on the large payload's record: reading it, the lists
// and the phases, with nothing removed and nothing shown.
void MeasureTheRunsOwnWork(const std::string& base) {
  Installation inst(base, kPayloads[0], 99, false);
  inst.WriteRecord();
  CUninstallInfo info;
  info.m_strPath = (inst.root + "\\Uninstall\\Setup.qxf").c_str();
  CNullSystem system;
  CRunObserver observer;
  CUninstallRun run(info, system, observer);
  double started = Now();
  info.LoadSetupInfo();
  double loaded = Now();
  run.BuildLists();
  double listed = Now();
  run.RemoveFiles();
  double files = Now();
  run.RemoveDirectories();
  run.RemoveRegItems();
  double phases = Now();
  run.DeleteUninstallKey();
  run.RemoveDescFolder();
  double seconds = Now() - started;
  std::printf("  reading the record %.3f s, the lists %.3f s, the files %.3f s, the other phases %.3f s, the final "
              "steps %.3f s\n",
              loaded - started, listed - loaded, files - listed, phases - files, Now() - phases);
  size_t items = inst.files.size() + inst.dirs.size() + inst.values.size();
  std::printf("the run's own work on %zu items, with a machine that removes at once: %.3f s (%.1f us per item)\n",
              items, seconds, seconds * 1e6 / static_cast<double>(items));
  RemoveTree(inst.root);
}

}  // namespace

// With the argument "own", only the run's own work is measured; with the
// name of a payload, only that payload.
int main(int argc, char** argv) {
  ScratchDir base("bench");
  MeasureTheRunsOwnWork(base.Path());
  if (argc > 1 && std::string(argv[1]) == "own") return 0;
  bool complete = true;
  for (const Payload& payload : kPayloads) {
    if (argc > 1 && std::string(argv[1]) != payload.name) continue;
    std::vector<double> starts, runs, bares, peaks;
    for (int round = 0; round < kRounds; ++round) {
      // The two take turns going first, so that neither always meets a
      // warmer cache.
      for (int turn = 0; turn < 2; ++turn) {
        Installation inst(base.Path(), payload, round * 2 + turn);
        if ((round + turn) % 2 == 0) {
          ProgramRun run = RunProgram(inst);
          complete = complete && run.complete;
          starts.push_back(run.start);
          runs.push_back(run.run);
          peaks.push_back(run.peakMegabytes);
        } else {
          bares.push_back(BareLoop(inst));
        }
        RegDeleteTree(HKEY_CURRENT_USER, inst.key);
        RemoveTree(inst.root);
      }
    }
    double run = Median(runs), bare = Median(bares);
    std::printf("%s: %d files in %d folders and %d registry values (medians of %d rounds)\n", payload.name,
                payload.folders * payload.filesPerFolder, payload.folders, payload.values, kRounds);
    std::printf("  UnInstall.exe, from Yes to the finish dialog: %8.3f s%s\n", run, complete ? "" : " (INCOMPLETE)");
    std::printf("  bare DeleteFileA/RemoveDirectoryA/RegDeleteValueA loop:    %8.3f s\n", bare);
    std::printf("  ratio run/bare: %.2f\n", run / bare);
    std::printf("  UnInstall.exe's start up to its question: %.3f s\n", Median(starts));
    std::printf("  UnInstall.exe's peak memory (working set): %.1f MB\n", Median(peaks));
  }
  return complete ? 0 : 1;
}

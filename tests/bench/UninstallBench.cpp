// Benchmark: the real UnInstall.exe, driven as a user would (Yes to the
// question, Finish at the end), against a bare loop of the same deletions,
// on two installations: 20,000 files in 200 folders with 2,000 registry
// values, and 2,000 files in 20 folders with 200 values. Prints the times of
// both, their ratio, and the program's peak memory against its size while it
// waits at its question with a record of no items; the medians of three
// rounds, the two contestants taking turns.
//
// The run is timed from the Yes to the finish dialog: the progress dialog
// with everything the uninstall does. The program's start, up to its
// question on screen, is timed apart, beside the same for a program that
// shows nothing but a message box (plainbox.exe).
//
//   bench_uninstall.exe [own | start | large | small | components]
//
// "own" measures only the run's own work on a machine that removes at once,
// "start" only the start-up and the idle size, a payload's name only that
// payload (after the start-up, which gives the idle size). "components",
// never run unless named, measures a run that unregisters 20 self-registering
// libraries against the same run with 20 plain files in their place, and
// against 20 starts of the program that end at once.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "QuietObserver.h"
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
  double targetRatio;  // the most the run may take against the bare loop
};

const Payload kPayloads[] = {
    {"large", 200, 100, 2000, 1.2},
    {"small", 20, 100, 200, 1.8},
};
// A record of no items: the program's own size.
const Payload kNoItems = {"idle", 0, 0, 0, 0};
// The targets the figures are read against: memory above the idle size per
// recorded item, and the start-up against the plain program's.
const double kTargetBytesPerItem = 500;
const double kTargetStartRatio = 1.5;

// Under user-mode emulation (tools/bench.sh says when) times are the
// emulator's: no speed ratio is printed, and every time is marked so.
const bool kEmulated = std::getenv("UNINSTALL_BENCH_EMULATED") != nullptr;
const char* const kNotComparable = kEmulated ? " (emulated: not comparable)" : "";
const int kRounds = 3;
const int kStartRounds = 5;
const char kCaption[] = "Bench";

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// An installation of the payload under root, with its record file and the
// program in the uninstall folder; only its names unless onDisk.
struct Installation {
  Installation(const std::string& base, const Payload& payload, int round, bool onDisk = true)
      : root(base + "\\" + payload.name + std::to_string(round)),
        key("Software\\UninstallBench-" + std::to_string(GetCurrentProcessId()) + "-" + payload.name) {
    MakeDirs(root + "\\Uninstall");
    if (payload.folders > 0) dirs.push_back(root + "\\files");
    for (int d = 0; d < payload.folders; ++d) {
      std::string dir = root + "\\files\\d" + std::to_string(d);
      dirs.push_back(dir);
      for (int f = 0; f < payload.filesPerFolder; ++f) files.push_back(dir + "\\file" + std::to_string(f) + ".dat");
    }
    for (int v = 0; v < payload.values; ++v) values.push_back("value" + std::to_string(v));
    if (!onDisk) return;
    for (const std::string& dir : dirs) CreateDirectoryA(dir.c_str(), nullptr);
    for (const std::string& file : files) WriteFileBytes(file, "installed content");
    if (values.empty()) return;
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
    text += std::string("[Comm]\r\nAppName=") + kCaption + "\r\nUnInstallFolder=" + root + "\\Uninstall\r\nDescPath=" +
            root + "\r\n";
    const std::string record = root + "\\Uninstall\\Setup.qxf";
    WriteFileBytes(record, text);
    MakeOld(record);
    CopyFileTo(BinDir() + "\\UnInstall.exe", root + "\\Uninstall\\UnInstall.exe");
  }

  // An installed record was written long before the uninstall. Wine's
  // profile reader parses a file anew on every call while its last change
  // is less than about two seconds old: a record just written would cost
  // the program parses that it never meets.
  static void MakeOld(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart -= 24ULL * 3600 * 10000000;  // a day, in units of 100 ns
    FILETIME dayBefore{time.LowPart, time.HighPart};
    SetFileTime(file, nullptr, nullptr, &dayBefore);
    CloseHandle(file);
  }

  size_t Items() const { return files.size() + dirs.size() + values.size(); }
  bool Gone() const { return !PathExists(root + "\\files") && !RegKeyHasValues(); }
  bool RegKeyHasValues() const { return RegValueExists(HKEY_CURRENT_USER, key, values.front()); }

  std::string root;
  std::string key;
  std::vector<std::string> files;
  std::vector<std::string> dirs;  // parents first
  std::vector<std::string> values;
};

// The working set of a process, as Wine reports it (the Unix process's
// resident size and its high-water mark), in bytes.
struct MemoryFigures {
  double current = 0;
  double peak = 0;
};

MemoryFigures ReadMemory(HANDLE process) {
  MemoryFigures figures;
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    figures.current = static_cast<double>(memory.WorkingSetSize);
    figures.peak = static_cast<double>(memory.PeakWorkingSetSize);
  }
  return figures;
}

// WaitForDialog, looking every pollMs with one call each time, so that the
// looking costs the program under test as little as it can.
HWND WaitForCaption(DWORD processId, const char* caption, double timeoutSeconds, DWORD pollMs) {
  double until = Now() + timeoutSeconds;
  while (Now() < until) {
    HWND window = FindWindowA("#32770", caption);
    DWORD owner = 0;
    if (window && GetWindowThreadProcessId(window, &owner) && owner == processId && IsWindowVisible(window))
      return window;
    Sleep(pollMs);
  }
  return nullptr;
}

// A program started and waiting at its question.
struct Question {
  HWND window = nullptr;
  double seconds = 0;  // from the start of the process to the question on screen
};

// Starting takes a fraction of a second: looking every 2 ms keeps the
// figure within a few per cent.
Question StartToQuestion(ChildProcess& child, const std::string& commandLine, const std::string& folder) {
  Question question;
  double started = Now();
  if (!child.Start(commandLine, folder)) return question;
  question.window = WaitForCaption(child.Id(), kCaption, 60, 2);
  question.seconds = Now() - started;
  return question;
}

// Answers No to the question and waits for the program to end.
void AnswerNo(ChildProcess& child, const Question& question) {
  ClickButton(question.window, IDNO);
  if (!child.Wait(60000)) child.Kill();
}

struct StartFigures {
  double plain = 0;       // plainbox.exe
  double program = 0;     // UnInstall.exe with a record of no items
  double idlePeak = 0;    // UnInstall.exe at its question, record of no items: bytes
  double idleCurrent = 0;
  bool complete = false;
};

// The start of plainbox.exe, up to its question on screen; 0 when no
// question appeared.
double PlainStart() {
  ChildProcess child;
  Question question = StartToQuestion(child, "\"" + BinDir() + "\\plainbox.exe\" " + kCaption, "");
  if (!question.window) return 0;
  AnswerNo(child, question);
  return question.seconds;
}

// The two programs take turns, each started kStartRounds times.
StartFigures MeasureStart(const std::string& base) {
  StartFigures figures;
  std::vector<double> plain, program, peaks, currents;
  Installation inst(base, kNoItems, 0);
  inst.WriteRecord();
  for (int round = 0; round < kStartRounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      if ((round + turn) % 2 == 0) {
        double seconds = PlainStart();
        if (seconds == 0) return figures;
        plain.push_back(seconds);
      } else {
        ChildProcess child;
        Question question = StartToQuestion(child, "\"" + inst.root + "\\Uninstall\\UnInstall.exe\"",
                                            inst.root + "\\Uninstall");
        if (!question.window) return figures;
        program.push_back(question.seconds);
        MemoryFigures memory = ReadMemory(child.Handle());
        peaks.push_back(memory.peak);
        currents.push_back(memory.current);
        AnswerNo(child, question);
      }
    }
  }
  RemoveTree(inst.root);
  figures.plain = Median(plain);
  figures.program = Median(program);
  figures.idlePeak = Median(peaks);
  figures.idleCurrent = Median(currents);
  figures.complete = true;
  return figures;
}

struct ProgramRun {
  bool complete = false;
  double start = 0;  // from the start of the process to its question
  double run = 0;    // from Yes to the finish dialog
  double peak = 0;   // bytes
};

// Drives the program in uninstallFolder from its question to its end; the
// run's figures, complete when the finish dialog appeared.
ProgramRun DriveProgram(const std::string& uninstallFolder) {
  ProgramRun result;
  ChildProcess child;
  Question question = StartToQuestion(child, "\"" + uninstallFolder + "\\UnInstall.exe\"", uninstallFolder);
  if (!question.window) {
    child.Kill();
    return result;
  }
  double asked = Now();
  ClickButton(question.window, IDYES);
  // The small run takes a fraction of a second: looking every 10 ms.
  HWND finish = WaitForCaption(child.Id(), "Setup Bench", 600, 10);
  double finished = Now();
  if (!finish) {
    child.Kill();
    return result;
  }
  result.peak = ReadMemory(child.Handle()).peak;
  ClickButton(finish, IDOK);
  child.Wait(60000);
  result.start = question.seconds;
  result.run = finished - asked;
  result.complete = true;
  return result;
}

ProgramRun RunProgram(const Installation& inst) {
  inst.WriteRecord();
  ProgramRun result = DriveProgram(inst.root + "\\Uninstall");
  result.complete = result.complete && inst.Gone();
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
  InstallationView View() const override { return InstallationView::Own; }
  // The system's own folders, asked as the program asks them.
  const CSystemFolders& SystemFolders() const override { return m_systemFolders; }
  DWORD Attributes(const CString&, DWORD& attributes) override {
    attributes = FILE_ATTRIBUTE_NORMAL;
    return ERROR_SUCCESS;
  }
  DWORD LastWriteTime(const CString&, CTime&) override { return ERROR_FILE_NOT_FOUND; }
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
  LONG QueryValue(HKEY, const CString&, const CString&, DWORD&, std::string&) override { return ERROR_FILE_NOT_FOUND; }
  LONG SetNumber(HKEY, const CString&, const CString&, DWORD) override { return ERROR_SUCCESS; }
  BOOL HasSubkeys(HKEY, const CString&) override { return FALSE; }
  LONG RemoveValue(HKEY, const CString&, const CString&) override { return ERROR_SUCCESS; }
  LONG RemoveKey(HKEY, const CString&, const CString&) override { return ERROR_SUCCESS; }
  RemovalResult UnregisterComponent(const CString&, UINT) override { return RemovalResult::Of(Outcome::Removed); }
  void NotifyShell(LONG, UINT, LPCSTR) override {}

 private:
  const CSystemFolders m_systemFolders;
};

// Bytes in use in all heaps of this process: the C run-time library's and
// the system's own (where the profile reader keeps what it parsed).
double HeapBytesInUse() {
  HANDLE heaps[64];
  DWORD count = GetProcessHeaps(64, heaps);
  double bytes = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    PROCESS_HEAP_ENTRY entry{};
    if (!HeapLock(heaps[i])) continue;
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += static_cast<double>(entry.cbData);
    }
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

// Time, and memory kept, of each step of the run, per item.
class CStepMeter {
 public:
  explicit CStepMeter(size_t items) : m_items(static_cast<double>(items)) { Restart(); }
  void Restart() {
    m_heap = HeapBytesInUse();
    m_workingSet = ReadMemory(GetCurrentProcess()).current;
    m_started = Now();
  }
  void Report(const char* step) {
    double seconds = Now() - m_started;
    double heap = HeapBytesInUse();
    double workingSet = ReadMemory(GetCurrentProcess()).current;
    std::printf("  %-40s %7.3f s %6.2f us/item   kept: heap %+6.0f, working set %+6.0f bytes/item%s\n", step,
                seconds, seconds * 1e6 / m_items, (heap - m_heap) / m_items, (workingSet - m_workingSet) / m_items,
                kNotComparable);
    Restart();
  }

 private:
  double m_items;
  double m_heap = 0;
  double m_workingSet = 0;
  double m_started = 0;
};

// The run's own work on the large payload's record: reading it, the lists
// and the phases, with nothing removed and nothing shown; and before it the
// program's reading of [Comm] for its question. With the memory each step
// keeps.
void MeasureTheRunsOwnWork(const std::string& base) {
  Installation inst(base, kPayloads[0], 99, false);
  inst.WriteRecord();
  const std::string record = inst.root + "\\Uninstall\\Setup.qxf";
  std::printf("the run's own work on the %s payload's record (%zu items), with a machine that removes at once:\n",
              kPayloads[0].name, inst.Items());
  CStepMeter meter(inst.Items());
  CUninstallInfo info;
  info.m_strPath = record.c_str();
  // As the program does before its question: the [Comm] values it takes
  // from the profile reader, AppName among them, in one parse then freed.
  info.ReadCommValues();
  meter.Report("before the question: [Comm] (profile)");
  CNullSystem system;
  CQuietObserver observer;
  CUninstallRun run(info, system, observer);
  meter.Restart();
  double started = Now();
  info.LoadSetupInfo();
  meter.Report("reading the record (Load)");
  run.BuildLists();
  meter.Report("the lists");
  run.RemoveFiles();
  meter.Report("the files");
  run.RemoveDirectories();
  run.RemoveRegItems();
  meter.Report("the other phases");
  run.DeleteUninstallKey();
  run.RemoveDescFolder();
  meter.Report("the final steps");
  double seconds = Now() - started;
  std::printf("  the run in all (from Load on): %.3f s, %.1f us per item%s\n", seconds,
              seconds * 1e6 / static_cast<double>(inst.Items()), kNotComparable);
  RemoveTree(inst.root);
}

// A record of kLibraries [CopyFile] items, each in a folder of its own:
// self-registering libraries (the fixture regcomponent.dll, RegType 1), or
// plain files of the same size in their place. Returns the uninstall folder.
const int kLibraries = 20;

std::string WriteComponentRecord(const std::string& root, bool libraries) {
  const std::string uninstall = root + "\\Uninstall";
  MakeDirs(uninstall);
  std::string text = "[CopyFile]\r\n";
  for (int i = 1; i <= kLibraries; ++i) {
    const std::string folder = root + "\\lib" + std::to_string(i);
    MakeDirs(folder);
    const std::string path = folder + "\\comp.dll";
    CopyFileTo(BinDir() + "\\regcomponent.dll", path);
    text += "Item" + std::to_string(i) + "=" + path + "\r\n";
    if (libraries) text += "Item" + std::to_string(i) + "_RegType=1\r\n";
  }
  text += std::string("[Comm]\r\nAppName=") + kCaption + "\r\nUnInstallFolder=" + uninstall + "\r\n";
  WriteFileBytes(uninstall + "\\Setup.qxf", text);
  Installation::MakeOld(uninstall + "\\Setup.qxf");
  CopyFileTo(BinDir() + "\\UnInstall.exe", uninstall + "\\UnInstall.exe");
  return uninstall;
}

// kLibraries starts of the program, one after the other, each under a name
// that chooses no stage, so that it loads as it always does and ends at
// once: the seconds of one start.
double ProgramStart(const std::string& root) {
  MakeDirs(root);
  const std::string copy = root + "\\started.exe";
  CopyFileTo(BinDir() + "\\UnInstall.exe", copy);
  double started = Now();
  for (int i = 0; i < kLibraries; ++i) {
    ChildProcess child;
    if (!child.Start("\"" + copy + "\"", root) || !child.Wait(60000)) return 0;
  }
  return (Now() - started) / kLibraries;
}

// The run that unregisters the libraries, the same run with plain files,
// and the program's start, taking turns.
bool MeasureComponents(const std::string& base) {
  std::vector<double> withLibraries, withFiles, starts;
  bool complete = true;
  for (int round = 0; round < kRounds; ++round) {
    for (int turn = 0; turn < 3; ++turn) {
      const std::string root = base + "\\components" + std::to_string(round) + "-" + std::to_string(turn);
      switch ((round + turn) % 3) {
        case 0:
        case 1: {
          const bool libraries = (round + turn) % 3 == 0;
          ProgramRun run = DriveProgram(WriteComponentRecord(root, libraries));
          complete = complete && run.complete && !PathExists(root + "\\lib1\\comp.dll");
          if (libraries) complete = complete && PathExists(root + "\\lib1\\calls.log");
          (libraries ? withLibraries : withFiles).push_back(run.run);
          break;
        }
        default:
          starts.push_back(ProgramStart(root));
          break;
      }
      RemoveTree(root);
    }
  }
  const double libraries = Median(withLibraries), files = Median(withFiles), start = Median(starts);
  std::printf("components: %d self-registering libraries, each in a folder of its own (medians of %d rounds)\n",
              kLibraries, kRounds);
  std::printf("  UnInstall.exe, from Yes to the finish dialog, %d libraries:        %8.3f s%s%s\n", kLibraries,
              libraries, complete ? "" : " (INCOMPLETE)", kNotComparable);
  std::printf("  the same run with %d plain files in their place:                  %8.3f s%s\n", kLibraries, files,
              kNotComparable);
  std::printf("  the unregistration's cost per library:                            %8.1f ms%s\n",
              (libraries - files) * 1000 / kLibraries, kNotComparable);
  std::printf("  one start of UnInstall.exe that ends at once (%d in a row):       %8.1f ms%s\n", kLibraries,
              start * 1000, kNotComparable);
  return complete;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  ScratchDir base("bench");
  if (only == "components") return MeasureComponents(base.Path()) ? 0 : 1;
  if (only.empty() || only == "own") MeasureTheRunsOwnWork(base.Path());
  if (only == "own") return 0;

  StartFigures start = MeasureStart(base.Path());
  if (!start.complete) {
    std::printf("the start-up could not be measured: no question appeared\n");
    return 1;
  }
  std::printf("start-up, from the start of the process to its question on screen (medians of %d rounds):\n",
              kStartRounds);
  std::printf("  a program that only shows a message box (plainbox.exe): %6.3f s\n", start.plain);
  if (kEmulated)
    std::printf("  UnInstall.exe, record of no items:                      %6.3f s%s\n", start.program, kNotComparable);
  else
    std::printf("  UnInstall.exe, record of no items:                      %6.3f s  (%.2f x the plain program; "
                "target %.1f)\n",
                start.program, start.program / start.plain, kTargetStartRatio);
  std::printf("  UnInstall.exe's size at its question, record of no items: peak working set %.1f MB (now %.1f MB)\n",
              Megabytes(start.idlePeak), Megabytes(start.idleCurrent));
  if (only == "start") return 0;

  bool complete = true;
  // Peak and items of each payload measured, in the order of kPayloads.
  std::vector<std::pair<double, size_t>> peakAndItems;
  for (const Payload& payload : kPayloads) {
    if (!only.empty() && only != payload.name) continue;
    std::vector<double> starts, plainStarts, runs, bares, peaks;
    size_t items = 0;
    for (int round = 0; round < kRounds; ++round) {
      // The plain program's start beside the program's, at the same time.
      plainStarts.push_back(PlainStart());
      // The two take turns going first, so that neither always meets a
      // warmer cache.
      for (int turn = 0; turn < 2; ++turn) {
        Installation inst(base.Path(), payload, round * 2 + turn);
        items = inst.Items();
        if ((round + turn) % 2 == 0) {
          ProgramRun run = RunProgram(inst);
          complete = complete && run.complete;
          starts.push_back(run.start);
          runs.push_back(run.run);
          peaks.push_back(run.peak);
        } else {
          bares.push_back(BareLoop(inst));
        }
        RegDeleteTree(HKEY_CURRENT_USER, inst.key);
        RemoveTree(inst.root);
      }
    }
    double run = Median(runs), bare = Median(bares), peak = Median(peaks);
    peakAndItems.emplace_back(peak, items);
    std::printf("%s: %d files in %d folders and %d registry values, %zu items (medians of %d rounds)\n", payload.name,
                payload.folders * payload.filesPerFolder, payload.folders, payload.values, items, kRounds);
    std::printf("  UnInstall.exe, from Yes to the finish dialog: %8.3f s%s%s\n", run, complete ? "" : " (INCOMPLETE)",
                kNotComparable);
    std::printf("  bare DeleteFileA/RemoveDirectoryA/RegDeleteValueA loop:    %8.3f s%s\n", bare, kNotComparable);
    // Each round's two contestants ran one right after the other, on a
    // machine about as busy for both: their ratio is steadier than the
    // ratio of the medians when the load changes from round to round.
    std::vector<double> ratios;
    for (size_t i = 0; i < runs.size() && i < bares.size(); ++i) ratios.push_back(runs[i] / bares[i]);
    if (!kEmulated) {
      std::printf("  ratio run/bare: %.2f (rounds: %.2f to %.2f; target %.1f)\n", Median(ratios),
                  *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                  payload.targetRatio);
      std::printf("  UnInstall.exe's start up to its question: %.3f s, plainbox.exe's %.3f s: %.2f x the plain "
                  "program (target %.1f)\n",
                  Median(starts), Median(plainStarts), Median(starts) / Median(plainStarts), kTargetStartRatio);
    }
    std::printf("  UnInstall.exe's peak memory (working set): %.1f MB, %.1f MB above idle: %.0f bytes per item "
                "(target %.0f)\n",
                Megabytes(peak), Megabytes(peak - start.idlePeak), (peak - start.idlePeak) / static_cast<double>(items),
                kTargetBytesPerItem);
  }
  if (peakAndItems.size() == 2) {
    // The dialogs of a run cost the same for any record; between the two
    // payloads only the items differ.
    double bytes = peakAndItems[0].first - peakAndItems[1].first;
    double items = static_cast<double>(peakAndItems[0].second) - static_cast<double>(peakAndItems[1].second);
    std::printf("peak memory per item, between the two payloads: %.0f bytes\n", bytes / items);
  }
  return complete ? 0 : 1;
}

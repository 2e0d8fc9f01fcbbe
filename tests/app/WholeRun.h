// Whole uninstalls for the tests: a prepared installation of "Run Demo"
// with the real UnInstall.exe in its uninstall folder, and a user who drives
// the program's windows and reports what they showed.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "removal/ModifyTime.h"
#include "res/resource.h"

namespace whole_run {

using namespace testing_support;


constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

inline std::string PathDirOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

inline std::string ScreenshotDir() {
  std::string dir = BinDir() + "\\..\\screenshots";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// The pending file operations for the next restart, as one text.
inline std::string PendingRenames() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return std::string();
  std::string text(65536, '\0');
  DWORD size = static_cast<DWORD>(text.size());
  if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(&text[0]),
                       &size) != ERROR_SUCCESS)
    size = 0;
  RegCloseKey(key);
  text.resize(size);
  for (char& c : text)
    if (c == '\0') c = '|';
  return text;
}

// path is among the pending file operations, whatever its case.
inline bool IsPending(const std::string& path) {
  std::string upper = PendingRenames(), wanted = path;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  for (char& c : wanted) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return upper.find(wanted + "|") != std::string::npos;
}

// Takes every pending operation whose source lies in folder out of the
// list, so that a test leaves nothing of its own scheduled.
inline void DropPendingOperationsUnder(const std::string& folder) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  std::string text(65536, '\0');
  DWORD size = static_cast<DWORD>(text.size());
  if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(&text[0]),
                       &size) == ERROR_SUCCESS) {
    std::vector<std::string> strings;
    for (size_t at = 0; at < size;) {
      std::string one = text.c_str() + at;
      strings.push_back(one);
      at += one.size() + 1;
    }
    std::string prefix = "\\??\\" + folder + "\\";
    std::string kept;
    for (size_t i = 0; i + 1 < strings.size(); i += 2) {
      if (_strnicmp(strings[i].c_str(), prefix.c_str(), prefix.size()) == 0) continue;
      kept += strings[i] + '\0' + strings[i + 1] + '\0';
    }
    if (kept.empty()) {
      RegDeleteValueA(key, "PendingFileRenameOperations");
    } else {
      kept += '\0';
      RegSetValueExA(key, "PendingFileRenameOperations", 0, REG_MULTI_SZ,
                     reinterpret_cast<const BYTE*>(kept.data()), static_cast<DWORD>(kept.size()));
    }
  }
  RegCloseKey(key);
}

inline void Touch(const std::string& path, int secondsLater) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME time;
  GetFileTime(file, nullptr, nullptr, &time);
  ULARGE_INTEGER value{{time.dwLowDateTime, time.dwHighDateTime}};
  value.QuadPart += static_cast<ULONGLONG>(secondsLater) * 10000000ULL;
  time.dwLowDateTime = value.LowPart;
  time.dwHighDateTime = value.HighPart;
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}

// A prepared installation of "Run Demo": files, folders, registry items,
// a program group with shortcuts, an Uninstall entry and the uninstall
// folder with the program and its record file.
class Installation {
 public:
  // The uninstall folder inside the application's folder, as the README
  // asks, or the application's folder itself, as many installers do.
  enum UninstallFolder { kInsideApp, kAppItself };

  explicit Installation(UninstallFolder where = kInsideApp)
      : app(root / "App"),
        uninst(where == kInsideApp ? app + "\\Uninst" : app),
        menu(root / "Menu\\Run Demo"),
        desc(root / "Desc"),
        guid("UninstallTest-Run-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount())),
        uninstInRecord(uninst),
        descInRecord(desc) {
    MakeDirs(uninst);
    MakeDirs(app + "\\data\\cache");
    MakeDirs(app + "\\docs");
    MakeDirs(menu);
    MakeDirs(desc + "\\empty\\branch");
    MakeDirs(desc + "\\kept");
    WriteFileBytes(desc + "\\kept\\user.txt", "u");
    CopyFileTo(BinDir() + "\\UnInstall.exe", uninst + "\\UnInstall.exe");
  }

  // Adds a [CopyFile] item for a new file with the given extra lines.
  void File(const std::string& name, const std::string& extra = "", bool recordDate = false) {
    std::string path = app + "\\" + name;
    WriteFileBytes(path, "content of " + name);
    int n = ++m_files;
    m_copy += "Item" + std::to_string(n) + "=" + path + "\r\n";
    std::string lines = extra;
    CTime written;
    CString date;
    if (recordDate && GetFileModifyTime(path.c_str(), written, InstallationView::Own) &&
        FormatModifyDate(written, date))
      lines += "_ModifyDate=" + date.Str() + "\r\n";
    m_copy += Numbered(lines, n);
  }
  // Installs a copy of a component fixture and records it with its kind.
  std::string Component(const std::string& fixture, const std::string& relative, int regType) {
    std::string path = app + "\\" + relative;
    MakeDirs(PathDirOf(path));
    CopyFileTo(BinDir() + "\\" + fixture, path);
    int n = ++m_files;
    m_copy += "Item" + std::to_string(n) + "=" + path + "\r\n";
    m_copy += Numbered("_RegType=" + std::to_string(regType) + "\r\n", n);
    return path;
  }
  // A server that takes most of a second keeps the progress dialog up long
  // enough to be seen, and then ends well within its time-out of two
  // seconds, also where a process takes a while to start (emulated 32-bit
  // code on a busy machine).
  void SlowComponent() {
    std::string server = Component("regserver.exe", "slow\\server.exe", 1);
    WriteFileBytes(PathDirOf(server) + "\\exitcode.txt", "sleep900");
  }
  void Dir(const std::string& path) { m_dirs += "Item" + std::to_string(++m_dirCount) + "=" + path + "\r\n"; }
  void Reg(const std::string& main, const std::string& extra = "") {
    int n = ++m_regs;
    m_reg += "Item" + std::to_string(n) + "=" + main + "\r\n";
    m_reg += Numbered(extra, n);
  }
  void Shell(const std::string& main) { m_shell += "Item" + std::to_string(++m_shells) + "=" + main + "\r\n"; }

  void WriteRecord(bool withUninstallFolder = true) {
    std::string text = "[CopyFile]\r\n" + m_copy + "Count=" + std::to_string(m_files) + "\r\n";
    text += "[CreateDir]\r\n" + m_dirs + "Count=" + std::to_string(m_dirCount) + "\r\n";
    text += "[RegItem]\r\n" + m_reg + "Count=" + std::to_string(m_regs) + "\r\n";
    text += "[ShellObj]\r\n" + m_shell + "Count=" + std::to_string(m_shells) + "\r\n";
    text += "[Comm]\r\n";
    if (withUninstallFolder) text += "UnInstallFolder=" + uninstInRecord + "\r\n";
    text += "AppName=Run Demo\r\nGUID=" + guid + "\r\nDescPath=" + descInRecord +
            "\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n";
    WriteFileBytes(uninst + "\\Setup.qxf", text);
  }
  // Moves the application's folder to appFolder and the uninstall folder,
  // with the program in it, to uninstallFolder; before the items are added.
  void PlaceAt(const std::string& appFolder, const std::string& uninstallFolder) {
    app = appFolder;
    uninst = uninstInRecord = uninstallFolder;
    MakeDirs(uninst);
    CopyFileTo(BinDir() + "\\UnInstall.exe", uninst + "\\UnInstall.exe");
  }
  // A [CopyFile] item as the record names it, for a path of any form.
  void RecordFile(const std::string& path, const std::string& extra = "") {
    int n = ++m_files;
    m_copy += "Item" + std::to_string(n) + "=" + path + "\r\n" + Numbered(extra, n);
  }

  ScratchDir root{"run"};
  std::string app, uninst, menu, desc, guid;
  // What the record's [Comm] names, the real folders unless a case says
  // otherwise.
  std::string uninstInRecord, descInRecord;

 private:
  // "_Key=value" lines become "Item<n>_Key=value".
  static std::string Numbered(const std::string& lines, int n) {
    std::string out;
    size_t start = 0;
    while (start < lines.size()) {
      size_t end = lines.find('\n', start);
      end = end == std::string::npos ? lines.size() : end + 1;
      out += "Item" + std::to_string(n) + lines.substr(start, end - start);
      start = end;
    }
    return out;
  }

  std::string m_copy, m_dirs, m_reg, m_shell;
  int m_files = 0, m_dirCount = 0, m_regs = 0, m_shells = 0;
};

// A silent run of the installation's uninstaller with a log: its exit code
// (-1 when it did not end) and the log.
struct Logged {
  long exitCode = -1;
  std::string log;
};
Logged RunSilentlyWithLog(const Installation& inst);
// The log's line that starts with start (an item's: "[CopyFile 2]
// C:\\...: gone: deleted"), without its line end; empty when there is none.
std::string LogLine(const std::string& log, const std::string& start);

// An installation whose uninstall folder lies on a volume reached through a
// folder of the application itself, as a volume mounted in a folder (here a
// Unix link app\mounted to the mount point /dev/shm): there is no place on
// that volume outside the folders the run removes, and the temporary folder
// lies on another. Made before the record is written; the link and the
// folder on that volume go with the object.
class VolumeInApp {
 public:
  explicit VolumeInApp(Installation& inst) : m_link(inst.app + "\\mounted") {
    if (!MakeUnixLink("Z:\\dev\\shm", m_link)) {
      m_why = "no Unix link to /dev/shm can be made here";
      return;
    }
    char volume[MAX_PATH] = "";
    if (!GetVolumePathNameA((m_link + "\\").c_str(), volume, MAX_PATH) || lstrcmpiA(volume, "C:\\") == 0) {
      m_why = "/dev/shm is no mount point of its own here";
      return;
    }
    m_volume = volume;
    m_own = "volume-in-app-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    inst.PlaceAt(inst.app, m_link + "\\" + m_own + "\\Uninst");
  }
  ~VolumeInApp() {
    if (!m_own.empty()) RemoveTree(m_volume + m_own);
    RemoveUnixLink(m_link);
  }
  VolumeInApp(const VolumeInApp&) = delete;
  VolumeInApp& operator=(const VolumeInApp&) = delete;

  // Empty when it was made; otherwise why it cannot be made here.
  const std::string& Why() const { return m_why; }
  // The volume's root as the system names it ("Z:\dev\shm\").
  const std::string& Volume() const { return m_volume; }

 private:
  std::string m_link, m_volume, m_own, m_why;
};

// What the user saw.
struct UserSaw {
  bool questionShown = false;
  bool progressShown = false;
  bool cancelLockedWhileRunning = true;
  std::string finishCaption;
  std::vector<std::string> finishTexts;
  // The finish dialog offered the list of what stayed; what its Copy put
  // on the clipboard, and its rows as shown (the item, why it stayed).
  bool detailsOffered = false;
  std::string stayedList;
  std::vector<std::vector<std::string>> stayedRows;
  bool ended = false;
  // How often the dialog naming running programs was shown.
  int runningDialogs = 0;
  // The process ended, and how.
  DWORD exitCode = STILL_ACTIVE;
  // A pixel near the top-left corner of each picture strip.
  COLORREF topBarPixel = CLR_INVALID;
  COLORREF leftBarPixel = CLR_INVALID;
};

// How the user goes about it.
struct DriveOptions {
  std::string shots;       // names the screenshots (empty: none)
  std::string currentDir;  // where the program starts (empty: its own folder)
  std::string arguments;   // the command line after the program's name
  // Environment variables the program starts with, "NAME=value", on top of
  // the test's own.
  std::vector<std::string> environment;
  // Answers the dialog that names the installation's running programs:
  // the button to press (IDRETRY, IDIGNORE, IDCANCEL).
  std::function<int(HWND)> onRunningPrograms;
};

// Answers Yes, watches the progress dialog, reads the finish dialog and its
// list of what stayed, and presses Finish.
UserSaw DriveUninstall(const std::string& program, const std::string& appName, const DriveOptions& options);
UserSaw DriveUninstall(const std::string& program, const std::string& appName, const std::string& shots = "",
                       const std::string& currentDir = "");

}  // namespace whole_run

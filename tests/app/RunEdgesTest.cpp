// Whole uninstalls at the edges of the run: an installation on another
// volume than the temporary folder, whose uninstall folder still goes before
// the process ends; a volume that lies in a folder the run removes, where a
// copy of the program finishes the clean-up and takes back the deletions it
// made unnecessary; components that load helpers of their own folder, or
// have no extension in a folder whose name holds a dot; and a progress
// window that cannot open.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "WholeRun.h"
#include "res/resource.h"

namespace {

using namespace testing_support;
using namespace whole_run;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

// A drive letter of the prefix mapped to a fresh folder on another file
// system than the prefix's own (a tmpfs such as /dev/shm): a second volume,
// on which a running program's file cannot move to C: and back. Unmapped
// and emptied when the object goes, unless it is kept for a later phase.
class SecondVolume {
 public:
  // name: the folder's name under the other file system's root.
  explicit SecondVolume(const std::string& name) {
    const std::string folder = "Z:\\dev\\shm\\" + name;
    MakeDirs(folder);
    if (!IsDirectory(folder)) {
      m_why = "no folder can be made in /dev/shm here";
      return;
    }
    m_folder = folder;
    // Another volume only where a file cannot move there from C:.
    ScratchDir probe("volprobe");
    WriteFileBytes(probe / "probe.txt", "p");
    if (MoveFileExA((probe / "probe.txt").c_str(), (folder + "\\probe.txt").c_str(), 0)) {
      m_why = "/dev/shm lies on the prefix's own file system here";
      return;
    }
    // The prefix's drive links: "<prefix>/dosdevices/c:/" for C:.
    std::string drives = UnixPath("C:\\");
    size_t cut = drives.rfind("/c:");
    if (cut == std::string::npos) {
      m_why = "the prefix's drive links cannot be found (" + drives + ")";
      return;
    }
    drives.resize(cut);
    for (char letter = 'D'; letter < 'Z' && m_root.empty(); ++letter) {
      std::string root = std::string(1, letter) + ":\\";
      if (GetDriveTypeA(root.c_str()) != DRIVE_NO_ROOT_DIR) continue;
      m_link = drives + "/" + static_cast<char>(tolower(letter)) + ":";
      ChildProcess ln;
      if (!ln.Start("/bin/ln -s \"" + UnixPath(folder) + "\" \"" + m_link + "\"")) break;
      if (WaitUntil([&] { return GetDriveTypeA(root.c_str()) == DRIVE_FIXED; }, 10000)) m_root = root;
    }
    if (m_root.empty()) m_why = "no drive letter could be mapped to /dev/shm";
  }
  ~SecondVolume() {
    if (m_keep) return;
    if (!m_root.empty()) {
      ChildProcess rm;
      if (rm.Start("/bin/rm -f \"" + m_link + "\""))
        WaitUntil([&] { return GetDriveTypeA(m_root.c_str()) == DRIVE_NO_ROOT_DIR; }, 10000);
    }
    if (!m_folder.empty()) {
      DropPendingOperationsUnder(m_root.empty() ? m_folder : m_root.substr(0, 2));
      RemoveTree(m_folder);
    }
  }
  SecondVolume(const SecondVolume&) = delete;
  SecondVolume& operator=(const SecondVolume&) = delete;

  // "D:\"; empty when no second volume can be made here, and Why() says why.
  const std::string& Root() const { return m_root; }
  const std::string& Why() const { return m_why; }
  // Leaves the mapping and its folder for a later phase of the test.
  void Keep() { m_keep = true; }

 private:
  std::string m_folder, m_link, m_root, m_why;
  bool m_keep = false;
};

// The folders the program made at root to leave its own folder in:
// "UnInstall-<process>-<number>".
std::vector<std::string> ProgramFoldersAt(const std::string& root) {
  std::vector<std::string> found;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((root + "UnInstall-*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return found;
  do {
    // Named "UnInstall-<process id>-<8 hex digits>"; the pattern matches
    // without regard to case, and a test's own folders may start alike.
    unsigned long id = 0, stamp = 0;
    char end = 0;
    const bool programs = std::strncmp(data.cFileName, "UnInstall-", 10) == 0 &&
                          std::sscanf(data.cFileName + 10, "%lu-%8lx%c", &id, &stamp, &end) == 2;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && programs) found.push_back(root + data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return found;
}

// The program's processes still running under the name of its copy.
int CopiesRunning() {
  int count = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, "strQXTemp.exe") == 0) ++count;
  CloseHandle(snapshot);
  return count;
}

// Runs the program unattended and waits for it; its exit code, or
// STILL_ACTIVE when it did not end in two minutes.
DWORD RunUnattended(const std::string& program, const std::string& arguments) {
  ChildProcess child;
  DWORD exitCode = STILL_ACTIVE;
  if (!child.Start(Quoted(program) + " " + arguments, PathDirOf(program))) return exitCode;
  if (!child.Wait(120000, &exitCode)) child.Kill();
  return exitCode;
}

std::string Unique(const std::string& hint) {
  return hint + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
}

// An application on a second volume (D:, the temporary folder on C:): the
// program moves its own file to a hidden folder of its own at that volume's
// root, and the uninstall folder and the application's folder are gone
// when the process ends, with or without windows. Only the moved program
// and its folder wait for the next restart; the code is 0.
TEST(SecondVolumeTest, AnInstallationOnAnotherVolumeIsGoneWhenTheProcessEnds) {
  for (bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent" : "with dialogs");
    SecondVolume volume(Unique("uninstall-volume"));
    if (volume.Root().empty()) GTEST_SKIP() << volume.Why();
    Installation inst;
    inst.PlaceAt(volume.Root() + "Run Demo", volume.Root() + "Run Demo\\Uninstall");
    MakeDirs(inst.app + "\\docs");
    inst.File("one.txt");
    inst.File("docs\\manual.txt");
    inst.Dir(inst.app);
    inst.Dir(inst.app + "\\docs");
    inst.WriteRecord();
    const std::string log = inst.root / "uninstall.log";
    const std::string arguments = "\"/LOG=" + log + "\"";

    const int copiesBefore = CopiesRunning();
    DWORD exitCode = STILL_ACTIVE;
    if (silent) {
      exitCode = RunUnattended(inst.uninst + "\\UnInstall.exe", "/S " + arguments);
    } else {
      DriveOptions options;
      options.arguments = arguments;
      UserSaw saw = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", options);
      ASSERT_TRUE(saw.ended);
      ASSERT_EQ(3u, saw.finishTexts.size());
      EXPECT_EQ("Uninstall is successfully!", saw.finishTexts[1]);
      exitCode = saw.exitCode;
    }
    EXPECT_EQ(0u, exitCode);
    // At once, as a deployment tool looks.
    EXPECT_FALSE(PathExists(inst.uninst));
    EXPECT_FALSE(PathExists(inst.app));
    // No copy was needed.
    EXPECT_LE(CopiesRunning(), copiesBefore);

    const std::vector<std::string> left = ProgramFoldersAt(volume.Root());
    ASSERT_EQ(1u, left.size());
    const std::string moved = left[0] + "\\strQXTemp.exe";
    EXPECT_TRUE(PathExists(moved));
    EXPECT_TRUE(GetFileAttributesA(left[0].c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(IsPending(moved));
    EXPECT_TRUE(IsPending(left[0]));
    // Nothing of the installation waits for the restart.
    EXPECT_EQ(std::string::npos, Upper(PendingRenames()).find(Upper(inst.app)));

    const std::string text = ReadFileBytes(log);
    for (const std::string& piece : {"[Clean-up] uninstall folder " + inst.uninst + ": gone",
                                     "the uninstaller left it as " + moved + ", deleted at the next restart",
                                     std::string("exit code 0")})
      EXPECT_NE(std::string::npos, text.find(piece)) << piece << "\n" << text;
  }
}

// The application's volume is reached through a folder of the application
// itself (here a link to a mount point, as a volume mounted in a folder):
// a folder at that volume's root would keep the application's folder, so
// the program starts a copy of itself instead, which deletes the uninstall
// folder once the program has ended. The code says what holds when the
// program ends: a restart completes it, the uninstall folder being
// scheduled. The copy then takes those deletions back for what it removed,
// so that an installation made again into the same folder before the
// restart keeps its files; only the copy itself waits for the restart.
TEST(SecondVolumeTest, AVolumeInAFolderTheRunRemovesLeavesTheFolderToACopy) {
  Installation inst;
  VolumeInApp volume(inst);
  if (!volume.Why().empty()) GTEST_SKIP() << volume.Why();
  inst.File("one.txt");
  inst.Dir(inst.app);
  inst.WriteRecord();
  const std::string log = inst.root / "uninstall.log";

  EXPECT_EQ(3010u, RunUnattended(inst.uninst + "\\UnInstall.exe", "/S \"/LOG=" + log + "\""));
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  // Scheduled as well, in case the copy never runs.
  EXPECT_NE(std::string::npos, ReadFileBytes(log).find("the copy that runs once this program has ended removes it, "
                                                       "the next restart at the latest"))
      << ReadFileBytes(log);
  EXPECT_TRUE(ProgramFoldersAt(volume.Volume()).empty());

  EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return !IsPending(inst.uninst) && !IsPending(inst.uninst + "\\Setup.qxf") &&
               !IsPending(inst.uninst + "\\UnInstall.exe");
      },
      30000))
      << PendingRenames();
  EXPECT_NE(std::string::npos, Upper(PendingRenames()).find("\\STRQXTEMP.EXE|"));
}

// The two halves of a restart (restart-test.sh): an application on a
// second volume is uninstalled, and installed again into the same folder
// before the restart. The restart takes the moved program with its folder,
// and the new installation keeps its uninstaller and its record.
const char kRestartVolume[] = "uninstall-restart-volume";

TEST(SecondVolumeRestartPhase, DISABLED_Before) {
  SecondVolume volume(kRestartVolume);
  if (volume.Root().empty()) GTEST_SKIP() << volume.Why();
  Installation inst;
  inst.PlaceAt(volume.Root() + "App", volume.Root() + "App\\Uninst");
  inst.File("one.txt");
  inst.Dir(inst.app);
  inst.WriteRecord();
  ASSERT_EQ(0u, RunUnattended(inst.uninst + "\\UnInstall.exe", "/S"));
  ASSERT_FALSE(PathExists(inst.app));
  ASSERT_EQ(1u, ProgramFoldersAt(volume.Root()).size());

  // Installed again.
  WriteFileBytes(volume.Root() + kRestartVolume + ".txt", "the second volume of the restart test");
  MakeDirs(inst.uninst);
  CopyFileTo(BinDir() + "\\UnInstall.exe", inst.uninst + "\\UnInstall.exe");
  inst.WriteRecord();
  volume.Keep();
}

TEST(SecondVolumeRestartPhase, DISABLED_After) {
  std::string root;
  for (char letter = 'D'; letter < 'Z' && root.empty(); ++letter) {
    std::string candidate = std::string(1, letter) + ":\\";
    if (PathExists(candidate + kRestartVolume + ".txt")) root = candidate;
  }
  if (root.empty()) GTEST_SKIP() << "the first half made no second volume";
  EXPECT_TRUE(PathExists(root + "App\\Uninst\\UnInstall.exe"));
  EXPECT_TRUE(PathExists(root + "App\\Uninst\\Setup.qxf"));
  EXPECT_TRUE(ProgramFoldersAt(root).empty());
  RemoveTree("Z:\\dev\\shm\\" + std::string(kRestartVolume));
  std::string drives = UnixPath("C:\\");
  drives.resize(drives.rfind("/c:"));
  ChildProcess rm;
  if (rm.Start("/bin/rm -f \"" + drives + "/" + static_cast<char>(tolower(root[0])) + ":\""))
    WaitUntil([&] { return GetDriveTypeA(root.c_str()) == DRIVE_NO_ROOT_DIR; }, 10000);
}

// A component without an extension in a folder whose name holds a dot is
// unregistered as its version resource says, as a library or as a server.
// The run says success. (What a library finds of its helpers:
// ComponentHostTest.cpp.)
TEST(ComponentEdgesTest, ComponentsAreUnregisteredWhateverTheirFolder) {
  struct Case {
    const char* name;
    const char* fixture;
    const char* relative;  // below the application's folder
    const char* logPiece;  // what calls.log beside it then holds
  } const cases[] = {
      {"a server without an extension in a dotted folder", "regserver_app.exe", "Acme.Tools\\srvhost",
       "\\Acme.Tools\\srvhost\" /UNREGSERVER"},
      {"a library without an extension in a dotted folder", "regcomponent.dll", "Acme.Tools\\comphost",
       "call=DllUnregisterServer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    const std::string component = inst.Component(c.fixture, c.relative, 1);
    const std::string folder = PathDirOf(component);
    inst.WriteRecord();
    const std::string log = inst.root / "uninstall.log";

    EXPECT_EQ(0u, RunUnattended(inst.uninst + "\\UnInstall.exe", "/S \"/LOG=" + log + "\""));
    // Unregistered once, and then deleted.
    const std::string calls = ReadFileBytes(folder + "\\calls.log");
    EXPECT_NE(std::string::npos, calls.find(c.logPiece)) << calls;
    EXPECT_EQ(calls.find("Unregister"), calls.rfind("Unregister")) << calls;
    EXPECT_FALSE(PathExists(component));
    const std::string text = ReadFileBytes(log);
    EXPECT_NE(std::string::npos, text.find("[CopyFile 1] " + component + ": gone")) << text;
  }
}

// A dialog template whose one control has a class that no one registered:
// the system cannot make the dialog.
std::vector<WORD> DialogOfAMissingClass() {
  std::vector<WORD> words;
  auto add = [&](const void* data, size_t bytes) {
    const WORD* word = static_cast<const WORD*>(data);
    words.insert(words.end(), word, word + bytes / sizeof(WORD));
  };
  auto text = [&](const wchar_t* chars) {
    for (; *chars; ++chars) words.push_back(static_cast<WORD>(*chars));
    words.push_back(0);
  };
  DLGTEMPLATE dialog{};
  dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  dialog.cdit = 1;
  dialog.cx = 100;
  dialog.cy = 50;
  add(&dialog, sizeof dialog);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  text(L"Uninstall");
  if (words.size() % 2) words.push_back(0);  // items start on a DWORD
  DLGITEMTEMPLATE item{};
  item.style = WS_CHILD | WS_VISIBLE;
  item.cx = 10;
  item.cy = 10;
  item.id = 1;
  add(&item, sizeof item);
  text(L"UninstallTestNoSuchClass");
  words.push_back(0);  // no title
  words.push_back(0);  // no creation data
  return words;
}

// A copy of the built program whose progress dialog names a control class
// that does not exist, so that the dialog cannot be made, as where a class
// or a resource it needs is missing. Empty when the program's resources
// cannot be changed here. (Wine does not delete a resource through
// UpdateResource; it replaces one.)
std::string ProgramWhoseProgressDialogCannotOpen(const std::string& folder) {
  const std::string path = folder + "\\UnInstall.exe";
  if (!CopyFileTo(BinDir() + "\\UnInstall.exe", path)) return std::string();
  const std::vector<WORD> broken = DialogOfAMissingClass();
  const DWORD bytes = static_cast<DWORD>(broken.size() * sizeof(WORD));
  HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
  if (!update) return std::string();
  BOOL replaced = UpdateResourceA(update, RT_DIALOG, MAKEINTRESOURCEA(IDD_PROGRESS),
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                  const_cast<WORD*>(broken.data()), bytes);
  if (!EndUpdateResourceA(update, !replaced) || !replaced) return std::string();
  HMODULE image = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!image) return std::string();
  HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(IDD_PROGRESS), RT_DIALOG);
  const bool changed = found && SizeofResource(image, found) == bytes &&
                       FindResourceA(image, MAKEINTRESOURCEA(IDD_FINISH), RT_DIALOG) != nullptr;
  FreeLibrary(image);
  return changed ? path : std::string();
}

// A progress dialog that cannot open is no cancellation by the user: the
// uninstall fails with 1603, nothing is removed, the log says why, and a
// user at the screen is told.
TEST(ProgressWindowTest, AProgressWindowThatCannotOpenFailsWithNothingRemoved) {
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "with dialogs");
    Installation inst;
    inst.File("one.txt");
    inst.Dir(inst.app);
    inst.WriteRecord();
    ScratchDir build("noprogress");
    const std::string program = ProgramWhoseProgressDialogCannotOpen(build.Path());
    if (program.empty()) GTEST_SKIP() << "the program's resources cannot be changed here";
    ASSERT_TRUE(CopyFileA(program.c_str(), (inst.uninst + "\\UnInstall.exe").c_str(), FALSE));
    const std::string log = inst.root / "uninstall.log";
    const std::string arguments = "\"/LOG=" + log + "\"";

    DWORD exitCode = STILL_ACTIVE;
    if (passive) {
      exitCode = RunUnattended(inst.uninst + "\\UnInstall.exe", "/passive " + arguments);
    } else {
      ChildProcess child;
      ASSERT_TRUE(child.Start(Quoted(inst.uninst + "\\UnInstall.exe") + " " + arguments, inst.uninst));
      HWND question = WaitForDialog(child.Id(), "Run Demo", 30000);
      ASSERT_NE(nullptr, question);
      ClickButton(question, IDYES);
      ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }, 10000));
      HWND told = WaitForDialog(child.Id(), "Run Demo", 30000);
      ASSERT_NE(nullptr, told);
      EXPECT_EQ("The uninstall cannot show its progress window, so nothing was removed.", ControlText(told, 0xFFFF));
      ClickButton(told, IDOK);
      EXPECT_TRUE(child.Wait(30000, &exitCode));
    }
    EXPECT_EQ(1603u, exitCode);
    for (const std::string& path : {inst.app + "\\one.txt", inst.uninst + "\\Setup.qxf", inst.uninst + "\\UnInstall.exe"})
      EXPECT_TRUE(PathExists(path)) << path;
    const std::string text = ReadFileBytes(log);
    for (const char* piece : {"nothing was removed: the progress window could not be shown (error ", "exit code 1603"})
      EXPECT_NE(std::string::npos, text.find(piece)) << piece << "\n" << text;
  }
}

}  // namespace

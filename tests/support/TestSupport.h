// Helpers shared by the test programs: scratch folders and registry keys
// that clean up after themselves, file contents, child processes, and the
// windows of another process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// Folder of the running test program; the product and the fixtures are
// built into the same folder.
std::string BinDir();

// A fresh folder under the temporary folder, deleted with everything in it
// (read-only files included) when the object goes.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& hint = "t");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return m_path; }
  // Path of a name inside the folder.
  std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

 private:
  std::string m_path;
};

// Deletes a tree without using the code under test. Never follows links.
void RemoveTree(const std::string& path);

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
void MakeDirs(const std::string& path);
bool CopyFileTo(const std::string& from, const std::string& to);

// A scratch key below root with a unique name, deleted with everything
// below it when the object goes.
class ScratchRegKey {
 public:
  explicit ScratchRegKey(HKEY root, const std::string& hint = "UninstallTest");
  ~ScratchRegKey();
  ScratchRegKey(const ScratchRegKey&) = delete;
  ScratchRegKey& operator=(const ScratchRegKey&) = delete;

  HKEY Root() const { return m_root; }
  // Path below the root, e.g. "Software\\UninstallTest-1234".
  const std::string& Path() const { return m_path; }

 private:
  HKEY m_root;
  std::string m_path;
};

bool RegKeyExists(HKEY root, const std::string& path);
bool RegValueExists(HKEY root, const std::string& path, const std::string& name);
void RegSetString(HKEY root, const std::string& path, const std::string& name, const std::string& value);
void RegSetDword(HKEY root, const std::string& path, const std::string& name, DWORD value);
// A value of any type with raw bytes, as another program may have written it.
void RegSetRaw(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& bytes);
void RegSetBinary(HKEY root, const std::string& path, const std::string& name, const std::string& bytes);
void RegCreateKeyPath(HKEY root, const std::string& path);
// Everyone may read the key and no one may change it; the test, as its
// owner, may still delete it afterwards. False when that cannot be set.
bool RegMakeKeyReadOnly(HKEY root, const std::string& path);
void RegDeleteTree(HKEY root, const std::string& path);

// A started child process.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts commandLine in currentDir (empty: ours); false when it fails.
  bool Start(const std::string& commandLine, const std::string& currentDir = "");
  // Waits up to timeoutMs; true and the exit code when the process ended.
  bool Wait(DWORD timeoutMs, DWORD* exitCode = nullptr);
  void Kill();
  DWORD Id() const { return m_info.dwProcessId; }
  HANDLE Handle() const { return m_info.hProcess; }

 private:
  PROCESS_INFORMATION m_info{};
};

// While the object lives, ReadFile as this program imports it reads
// normally until bytesBefore bytes have been read, and then fails with
// ERROR_IO_DEVICE, as a failing disk or network drive would make it fail
// in the middle of a file. Only the calls of this program's own code are
// affected.
class FailingReads {
 public:
  explicit FailingReads(DWORD bytesBefore);
  ~FailingReads();
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;
  // The import was found and replaced.
  bool Active() const { return m_slot != nullptr; }

 private:
  void** m_slot = nullptr;
  void* m_original = nullptr;
};

// A file that another process (the holdfile fixture) keeps open without
// sharing, as a program that still uses it would, for the object's life;
// or, with a cue, only for a moment, as a virus scanner would: it lets go
// releaseMs after the file cue is gone.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path, const std::string& cue = "", DWORD releaseMs = 0);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  // True once the file is open.
  bool Holding() const;
  // True once a holder with a cue has let go.
  bool Released() const;

 private:
  ScratchDir m_scratch{"held"};
  std::string m_ready;
  ChildProcess m_child;
};

// Runs commandLine and waits for it; returns its exit code, or -1 when it
// cannot be started or does not end within timeoutMs (it is then killed).
long RunAndWait(const std::string& commandLine, DWORD timeoutMs = 30000,
                const std::string& currentDir = "");

// Visible top-level windows of a process, optionally of one class.
std::vector<HWND> TopLevelWindows(DWORD processId, const char* className = nullptr);
// Waits up to timeoutMs for a visible top-level dialog (class #32770) of the
// process whose caption is caption (any caption when NULL).
HWND WaitForDialog(DWORD processId, const char* caption, DWORD timeoutMs);
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int controlId);
// Presses a button of a dialog as a click would.
void ClickButton(HWND dialog, int controlId);
// The cells of a report-view list view of any process, row by row: the
// list keeps its texts in its own process, so they are read through a
// buffer there.
std::vector<std::vector<std::string>> ListViewCells(HWND list, int columns);
// The clipboard's text (CF_TEXT); empty when it holds none.
std::string ClipboardText();

void WriteBmpPixels(const std::string& path, int width, int height, const std::vector<COLORREF>& pixels);
// Writes a 24-bit .bmp file of width x height whose pixel (x, y), counted
// from the top-left corner, is colour(x, y).
template <typename Colour>
void WriteBmpFile(const std::string& path, int width, int height, Colour colour) {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(colour(x, y));
  WriteBmpPixels(path, width, height, pixels);
}

// The colour on the screen at client point (x, y) of a window (of any
// process); the window must not be covered.
COLORREF ClientPixel(HWND window, int x, int y);
// What a window shows on the screen, frame included, row by row from its
// top-left corner, and its size; empty when it has no rectangle.
std::vector<COLORREF> WindowPixels(HWND window, int* width = nullptr, int* height = nullptr);
// Saves what a window shows, frame included, as a 24-bit .bmp file.
bool SaveWindowImage(HWND window, const std::string& path);

// Wine only: the Unix path of a Windows path, or "" outside Wine.
std::string UnixPath(const std::string& path);
// Wine only: creates a Unix symbolic link at link pointing at target (both
// Windows paths). Wine shows a link to a folder as a directory with the
// reparse-point attribute; it cannot create junctions itself.
bool MakeUnixLink(const std::string& target, const std::string& link);
// Wine only: removes a Unix symbolic link, also one the system cannot
// follow, never what it leads to (RemoveDirectoryA would remove an empty
// target instead).
bool RemoveUnixLink(const std::string& link);

// text as an editor saves it in "Unicode": UTF-16, little-endian or
// big-endian, after its byte order mark.
std::string Utf16WithMark(const std::wstring& text, bool bigEndian);

// Waits until condition() is true, polling, up to timeoutMs.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(50);
  }
}

}  // namespace testing_support

/*
 * Sets up what a test needs and looks at what the program did to it, using direct Win32 calls for
 * files, registry keys, processes, windows and pixels. Scratch objects take their names from
 * UniqueName and hand them to RemoveTree or RegDeleteTree when they go. Anything done by another
 * process is awaited by polling through WaitUntil, for a file, a window or a link to appear or
 * vanish. Helpers report trouble as false, an empty result, null or -1, and those returning void
 * stay silent, so a test has to check the state it relies on. FailingReads works through globals
 * of the whole program, unlike the other helpers.
 */
#include "TestSupport.h"

#include <sddl.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>

#include "platform/CWnd.h"
#include "platform/ModulePath.h"
#include "platform/PathParts.h"

namespace testing_support {

std::string BinDir() { return PathDirPart(GetModulePath()).Str(); }

namespace {

// Process id, counter and tick count together keep names apart: the counter within one program,
// the id between programs running at once, the ticks when an id is used again. The hint "t" may
// give "t-1234-0-567890". snprintf cuts at 127 characters, and the unique part is at the end, so
// hints must be short.
std::string UniqueName(const std::string& hint) {
  static std::atomic<unsigned> counter{0};
  char name[128];
  std::snprintf(name, sizeof name, "%s-%lu-%u-%lu", hint.c_str(), GetCurrentProcessId(),
                counter.fetch_add(1), GetTickCount());
  return name;
}

}  // namespace

ScratchDir::ScratchDir(const std::string& hint) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // GetTempPathA returns the folder with its closing backslash, so none is added here.
  m_path = std::string(temp) + UniqueName(hint);
  CreateDirectoryA(m_path.c_str(), nullptr);
}

ScratchDir::~ScratchDir() { RemoveTree(m_path); }

// Depth first, as RemoveDirectoryA takes only an empty folder. A path that does not exist is no
// error, so a test may have deleted its scratch folder itself.
void RemoveTree(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::string name = data.cFileName;
        // The pattern * also yields the folder itself and its parent; following them would recurse
        // without end or climb out of the tree.
        if (name != "." && name != "..") RemoveTree(path + "\\" + name);
      } while (FindNextFileA(find, &data));
      // The search handle keeps the folder open, so it has to be closed before the folder can be
      // removed.
      FindClose(find);
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(path.c_str());
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    // A link to a folder (Wine shows a Unix link so): RemoveDirectoryA
    // would remove its target where that is empty, such as a system folder
    // a test links to. The link alone goes.
    RemoveUnixLink(path);
  } else {
    // DeleteFileA refuses a file with the read-only attribute, so the attributes are reset first.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
  }
}

// Replaces an existing file completely. A file that cannot be opened is left as it is without any
// report.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// A missing file and an empty one both give an empty string; PathExists tells them apart. Sharing
// for writing lets a file be read while another process still has it open to write. A failed read
// ends the loop just as the end of the file does, and the bytes read until then are returned.
std::string ReadFileBytes(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Also true for a link to a folder, which carries the directory attribute too; RemoveTree
// therefore looks at the reparse-point attribute as well.
bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Expects a full path with a drive: the walk starts at index 3, behind "C:\". For "C:\a\b" the
// backslash at index 4 creates "C:\a", and the call after the loop creates "C:\a\b". Folders that
// exist already make CreateDirectoryA fail, which is ignored.
void MakeDirs(const std::string& path) {
  // Character by character: the trail byte of a double-byte character may
  // be a backslash's.
  for (size_t at = 3; at < path.size(); ++at) {
    if (IsDBCSLeadByte(static_cast<BYTE>(path[at]))) {
      // Together with the loop's own step this passes over both bytes of the character.
      ++at;
    } else if (path[at] == '\\') {
      CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    }
  }
  CreateDirectoryA(path.c_str(), nullptr);
}

// FALSE lets the copy replace an existing target.
bool CopyFileTo(const std::string& from, const std::string& to) {
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

ScratchRegKey::ScratchRegKey(HKEY root, const std::string& hint)
    : m_root(root), m_path("Software\\" + UniqueName(hint)) {
  RegCreateKeyPath(m_root, m_path);
}

ScratchRegKey::~ScratchRegKey() { RegDeleteTree(m_root, m_path); }

bool RegKeyExists(HKEY root, const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool RegValueExists(HKEY root, const std::string& path, const std::string& name) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // With no buffers given, the query only answers whether the value is there, whatever its type or
  // size. An empty name asks for the key's default value.
  LONG result = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

namespace {

void SetValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
              const void* data, DWORD size) {
  HKEY key;
  // Opens the key or creates it with any missing parents, so the setters below need no
  // RegCreateKeyPath before them.
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
}

}  // namespace

void RegSetString(HKEY root, const std::string& path, const std::string& name, const std::string& value) {
  // The size of a REG_SZ value counts its terminating zero: "abc" is stored as 4 bytes.
  SetValue(root, path, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void RegSetDword(HKEY root, const std::string& path, const std::string& name, DWORD value) {
  SetValue(root, path, name, REG_DWORD, &value, sizeof value);
}

// Stores exactly the bytes given and adds no terminator, so a test can write a string value that
// lacks one or has an odd length.
void RegSetRaw(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& bytes) {
  SetValue(root, path, name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

void RegSetBinary(HKEY root, const std::string& path, const std::string& name, const std::string& bytes) {
  RegSetRaw(root, path, name, REG_BINARY, bytes);
}

void RegCreateKeyPath(HKEY root, const std::string& path) {
  HKEY key;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS)
    RegCloseKey(key);
}

bool RegMakeKeyReadOnly(HKEY root, const std::string& path) {
  PSECURITY_DESCRIPTOR readOnly = nullptr;
  // The descriptor's one entry grants Everyone key read (KR) and delete (SD). The P protects the
  // list, so entries inherited from the parent key cannot bring write access back.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;KRSD;;;WD)", SDDL_REVISION_1, &readOnly, nullptr))
    return false;
  HKEY key;
  bool set = false;
  // Replacing the access list needs WRITE_DAC and nothing more, so no other right is asked for.
  if (RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
    set = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  LocalFree(readOnly);
  return set;
}

void RegDeleteTree(HKEY root, const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  char name[256];
  // A subkey that cannot be deleted (no access to it) ends the walk.
  for (DWORD index = 0; RegEnumKeyA(key, index, name, sizeof name) == ERROR_SUCCESS;) {
    RegDeleteTree(root, path + "\\" + name);
    if (RegEnumKeyA(key, index, name, sizeof name) == ERROR_SUCCESS && RegKeyExists(root, path + "\\" + name)) ++index;
  }
  // Closed before the deletion, because a deleted key does not fully go while a handle to it is
  // open.
  RegCloseKey(key);
  RegDeleteKeyA(root, path.c_str());
}

// Closing the handles does not end the process; an owner that wants it gone calls Kill first, as
// HeldFile does.
ChildProcess::~ChildProcess() {
  if (m_info.hThread) CloseHandle(m_info.hThread);
  if (m_info.hProcess) CloseHandle(m_info.hProcess);
}

// To be called once per object: a second start would overwrite m_info and lose the first pair of
// handles.
bool ChildProcess::Start(const std::string& commandLine, const std::string& currentDir) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // CreateProcess takes its command line as a writable buffer, so it gets a copy with a terminator
  // of its own.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentDir.empty() ? nullptr : currentDir.c_str(), &startup, &m_info) != FALSE;
}

// False means either that nothing was started or that the time ran out; exitCode is left untouched
// in both cases.
bool ChildProcess::Wait(DWORD timeoutMs, DWORD* exitCode) {
  if (!m_info.hProcess) return false;
  if (WaitForSingleObject(m_info.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(m_info.hProcess, exitCode);
  return true;
}

void ChildProcess::Kill() {
  if (m_info.hProcess) {
    TerminateProcess(m_info.hProcess, 1);
    // TerminateProcess returns before the process is really gone. The wait, at most 5 seconds,
    // lets its open files close, so that the caller can delete them next.
    WaitForSingleObject(m_info.hProcess, 5000);
  }
}

// m_ready is built from m_scratch, which works because m_scratch is declared before it and so is
// constructed first.
HeldFile::HeldFile(const std::string& path, const std::string& cue, DWORD releaseMs) : m_ready(m_scratch / "ready") {
  std::string command = "\"" + BinDir() + "\\holdfile.exe\" \"" + path + "\" \"" + m_ready + "\"";
  if (!cue.empty()) command += " \"" + cue + "\" " + std::to_string(releaseMs);
  m_child.Start(command);
  // Returns after 20 seconds even when the ready file has not appeared, so a test asks Holding()
  // before it relies on the lock.
  WaitUntil([&] { return PathExists(m_ready); }, 20000);
}

// The kill comes before the members go, so the holder has ended when m_scratch deletes the folder
// with the ready file.
HeldFile::~HeldFile() { m_child.Kill(); }

bool HeldFile::Holding() const { return PathExists(m_ready); }

bool HeldFile::Released() const { return PathExists(m_ready + ".released"); }

// An exit code of 0xFFFFFFFF also comes out as -1, as long has 32 bits on Windows.
long RunAndWait(const std::string& commandLine, DWORD timeoutMs, const std::string& currentDir) {
  ChildProcess child;
  if (!child.Start(commandLine, currentDir)) return -1;
  DWORD code = 0;
  if (!child.Wait(timeoutMs, &code)) {
    child.Kill();
    return -1;
  }
  return static_cast<long>(code);
}

namespace {

struct EnumContext {
  DWORD processId;
  const char* className;
  std::vector<HWND> windows;
};

// Returns TRUE for skipped windows as well, since FALSE would end the enumeration before the
// remaining windows were seen.
BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto* context = reinterpret_cast<EnumContext*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != context->processId || !IsWindowVisible(window)) return TRUE;
  if (context->className) {
    char name[64];
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != context->className) return TRUE;
  }
  context->windows.push_back(window);
  return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindows(DWORD processId, const char* className) {
  EnumContext context{processId, className, {}};
  // EnumWindows returns only after its last callback, so the context can live on this stack.
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&context));
  return context.windows;
}

HWND WaitForDialog(DWORD processId, const char* caption, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        // The list is taken anew at each poll, so a dialog that opens during the wait is found.
        // The caption has to match in full, and null comes back when the time runs out.
        for (HWND window : TopLevelWindows(processId, "#32770")) {
          if (!caption || WindowText(window) == caption) {
            found = window;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

std::string WindowText(HWND window) { return WindowTextOf(window).Str(); }

// A missing control and one without text both give an empty string.
std::string ControlText(HWND dialog, int controlId) {
  HWND control = GetDlgItem(dialog, controlId);
  return control ? WindowText(control) : std::string();
}

void ClickButton(HWND dialog, int controlId) {
  HWND button = GetDlgItem(dialog, controlId);
  // Posted, not sent: a click that opens a modal dialog would otherwise hold the test until that
  // dialog closed. The click has not yet taken effect on return, so the caller has to wait for its
  // result.
  if (button) PostMessageA(button, BM_CLICK, 0, 0);
}

std::vector<std::vector<std::string>> ListViewCells(HWND list, int columns) {
  std::vector<std::vector<std::string>> cells;
  DWORD processId = 0;
  ::GetWindowThreadProcessId(list, &processId);
  HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (!process) return cells;
  const SIZE_T textSize = 1024;
  // One block in the list's process holds the LVITEMA and, right behind it, the text buffer.
  // pszText must be an address in that process, as the list writes the text there.
  char* remote = static_cast<char*>(
      ::VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + textSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (remote) {
    LRESULT rows = 0;
    DWORD_PTR answer = 0;
    if (::SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer)) rows = answer;
    for (LRESULT row = 0; row < rows; ++row) {
      std::vector<std::string> line;
      for (int column = 0; column < columns; ++column) {
        LVITEMA cell{};
        cell.iSubItem = column;
        cell.pszText = remote + sizeof(LVITEMA);
        cell.cchTextMax = static_cast<int>(textSize);
        // The array starts zeroed and at most 1023 bytes are read into it, so the last byte stays
        // zero and ends the text.
        char text[1024] = "";
        ::WriteProcessMemory(process, remote, &cell, sizeof cell, nullptr);
        ::SendMessageTimeoutA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote),
                              SMTO_ABORTIFHUNG, 10000, &answer);
        ::ReadProcessMemory(process, remote + sizeof(LVITEMA), text, sizeof text - 1, nullptr);
        line.push_back(text);
      }
      cells.push_back(line);
    }
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  ::CloseHandle(process);
  return cells;
}

std::string ClipboardText() {
  std::string text;
  if (!::OpenClipboard(nullptr)) return text;
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(::GlobalLock(data))) {
      // Copied while locked: the memory belongs to the clipboard, so it is unlocked but not freed,
      // and may change once the clipboard is closed.
      text = bytes;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

void WriteBmpPixels(const std::string& path, int width, int height, const std::vector<COLORREF>& pixels) {
  // Rows of a .bmp file are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes, and (15
  // + 3) & ~3 gives 16; a width of 4 needs 12 and stays at 12.
  int stride = (width * 3 + 3) & ~3;
  std::string bytes;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  bytes.append(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  // pixels runs from the top row down and the file from the bottom row up, so the rows are written
  // last to first. pixels must hold at least width * height entries.
  for (int y = height - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
      COLORREF c = pixels[static_cast<size_t>(y * width + x)];
      row[static_cast<size_t>(x * 3)] = static_cast<char>(GetBValue(c));
      row[static_cast<size_t>(x * 3 + 1)] = static_cast<char>(GetGValue(c));
      row[static_cast<size_t>(x * 3 + 2)] = static_cast<char>(GetRValue(c));
    }
    bytes += row;
  }
  WriteFileBytes(path, bytes);
}

COLORREF ClientPixel(HWND window, int x, int y) {
  // Read from the screen: Wine gives no pixels through the DC of another
  // process's window. Nothing covers the window under Xvfb.
  POINT point{x, y};
  // CLR_INVALID is also GetPixel's answer for a point outside the screen, so a test has one value
  // to check for.
  if (!ClientToScreen(window, &point)) return CLR_INVALID;
  HDC screen = GetDC(nullptr);
  COLORREF colour = GetPixel(screen, point.x, point.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

std::vector<COLORREF> WindowPixels(HWND window, int* widthOut, int* heightOut) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return {};
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // What is on the screen where the window is: the window is on top, as no
  // window manager reorders anything under Xvfb.
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // A bitmap still selected into a device context cannot be deleted, so the old one goes back
  // before DeleteObject.
  SelectObject(memory, old);
  std::vector<COLORREF> pixels;
  const auto* p = static_cast<const unsigned char*>(bits);
  // At 32 bits a pixel rows need no padding, so one index runs through the whole image. The bytes
  // lie in the order blue, green, red, unused.
  for (int i = 0; i < width * height; ++i) pixels.push_back(RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4]));
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (widthOut) *widthOut = width;
  if (heightOut) *heightOut = height;
  return pixels;
}

// True says that pixels were captured; WriteBmpPixels does not report whether the file was
// written.
bool SaveWindowImage(HWND window, const std::string& path) {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels = WindowPixels(window, &width, &height);
  if (pixels.empty()) return false;
  WriteBmpPixels(path, width, height, pixels);
  return true;
}

std::string UnixPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  // Only Wine's kernel32 exports this function, so its absence is how the helpers notice that they
  // run on Windows.
  if (!toUnix) return std::string();
  wchar_t wide[MAX_PATH * 2];
  if (!MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 2)) return std::string();
  char* unixPath = toUnix(wide);
  if (!unixPath) return std::string();
  std::string result = unixPath;
  // Wine allocates the returned path on the process heap and leaves freeing it to the caller.
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

bool MakeUnixLink(const std::string& target, const std::string& link) {
  std::string unixTarget = UnixPath(target);
  std::string unixLink = UnixPath(link);
  if (unixTarget.empty() || unixLink.empty()) return false;
  // Wine starts a Unix program named by its Unix path, but hands back no
  // process handle to wait on: watch for the link instead.
  ChildProcess ln;
  if (!ln.Start("/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"")) return false;
  return WaitUntil([&] { return PathExists(link); }, 10000);
}

bool RemoveUnixLink(const std::string& link) {
  std::string unixLink = UnixPath(link);
  if (unixLink.empty()) return false;
  ChildProcess rm;
  if (!rm.Start("/bin/rm -f \"" + unixLink + "\"")) return false;
  // Looked at through the long form, so that a link past MAX_PATH is seen
  // too; a link the system cannot follow (one that loops) answers another
  // error than "not found" while it is there.
  std::wstring wide(link.size(), L'\0');
  // A path has no more UTF-16 units than bytes, so link.size() is room enough. The result is cut
  // to the units really written: a double-byte character takes two bytes but one unit.
  wide.resize(static_cast<size_t>(
      MultiByteToWideChar(CP_ACP, 0, link.data(), static_cast<int>(link.size()), &wide[0], static_cast<int>(wide.size()))));
  std::wstring longForm = L"\\\\?\\" + wide;
  return WaitUntil(
      [&] {
        if (GetFileAttributesW(longForm.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
        // Read right after the failed call, before another call can replace it.
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
      },
      10000);
}

// The letter A (0x0041) becomes the bytes 41 00 in little-endian and 00 41 in big-endian order. A
// character outside the basic plane is already two units in wchar_t, and both are written in turn.
std::string Utf16WithMark(const std::wstring& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (wchar_t ch : text) {
    const char high = static_cast<char>(ch >> 8), low = static_cast<char>(ch & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

namespace {

// Globals, because the replacement must have ReadFile's exact signature and so has no parameter
// through which an object could reach it.
DWORD g_bytesBeforeFailure = 0;
using ReadFileFunction = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
ReadFileFunction g_readFile = nullptr;

BOOL WINAPI FailingReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped) {
  if (g_bytesBeforeFailure == 0) {
    if (read) *read = 0;
    SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  // Cuts the read that would cross the limit, so it succeeds with fewer bytes and the next one
  // fails. With 100 bytes allowed, two reads of 60 return 60 and 40, and the third fails. A file
  // that ends before the limit is read without an error.
  if (count > g_bytesBeforeFailure) count = g_bytesBeforeFailure;
  DWORD done = 0;
  BOOL ok = g_readFile(file, buffer, count, &done, overlapped);
  g_bytesBeforeFailure -= done;
  if (read) *read = done;
  return ok;
}

// The slot of this program's import address table through which its code
// calls function of dll; null when it imports no such function.
void** ImportSlot(const char* dll, const char* function) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name;
       ++module) {
    if (lstrcmpiA(reinterpret_cast<char*>(base + module->Name), dll) != 0) continue;
    // The loader overwrites the FirstThunk table with addresses, while the OriginalFirstThunk
    // table keeps the names. Both have the same order, so they are walked in step: the name is
    // found in one, the slot to patch is in the other.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

// The import table may lie in read-only memory, so the page is made writable for the one store and
// then gets its former protection back.
void Patch(void** slot, void* value) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  *slot = value;
  VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace

// The limit and the real function are set before the slot is patched, since the replacement uses
// both from its first call. Only one object may live at a time: a second would take
// FailingReadFile for the original, which would then call itself.
FailingReads::FailingReads(DWORD bytesBefore) : m_slot(ImportSlot("kernel32.dll", "ReadFile")) {
  if (!m_slot) return;
  g_bytesBeforeFailure = bytesBefore;
  m_original = *m_slot;
  g_readFile = reinterpret_cast<ReadFileFunction>(m_original);
  Patch(m_slot, reinterpret_cast<void*>(&FailingReadFile));
}

FailingReads::~FailingReads() {
  if (m_slot) Patch(m_slot, m_original);
}

}  // namespace testing_support

// Files and folders past MAX_PATH for the tests, made and looked at as an
// installer that writes with the long-path prefix makes them: through the
// wide calls and the long form of the path ("\\?\" and the full path). The
// ANSI calls of TestSupport.h cannot reach them (ERROR_FILENAME_EXCED_RANGE).
// Paths are full, in the ANSI code page; Unix links are for Wine only.
#pragma once

#include <windows.h>

#include <string>

#include "TestSupport.h"

namespace long_paths {

inline std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

// "\\?\C:\...": the system takes it as it stands, of any length.
inline std::wstring LongForm(const std::string& path) { return L"\\\\?\\" + Wide(path); }

// A path below base, at least atLeast characters long, of folder names of
// 60 letters each ("aaa...\bbb...\...").
inline std::string PathBelow(const std::string& base, size_t atLeast = 300) {
  std::string path = base;
  for (char letter = 'a'; path.size() < atLeast; ++letter) path += "\\" + std::string(60, letter);
  return path;
}

inline DWORD AttributesW(const std::string& path) { return GetFileAttributesW(LongForm(path).c_str()); }
inline bool ExistsW(const std::string& path) { return AttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Makes path and every folder above it that is missing.
inline bool MakeDirsW(const std::string& path) {
  if (ExistsW(path)) return true;
  size_t cut = path.rfind('\\');
  if (cut != std::string::npos && cut > 2 && !MakeDirsW(path.substr(0, cut))) return false;
  return CreateDirectoryW(LongForm(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

inline bool WriteFileW(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

// Something is at path, whether or not the system can look at it (a link
// that loops): anything but "no such file or folder".
inline bool IsAnythingAt(const std::string& path) {
  if (AttributesW(path) != INVALID_FILE_ATTRIBUTES) return true;
  DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// Deletes path with everything below it; never follows a link.
inline void RemoveTreeW(const std::string& path) {
  DWORD attributes = AttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((LongForm(path) + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        char narrow[MAX_PATH];
        if (WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr) > 0)
          RemoveTreeW(path + "\\" + narrow);
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    RemoveDirectoryW(LongForm(path).c_str());
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    RemoveDirectoryW(LongForm(path).c_str());
  } else {
    SetFileAttributesW(LongForm(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(LongForm(path).c_str());
  }
}

// Runs a Unix program of the machine under Wine and waits until done()
// holds: Wine hands back no handle to wait on for it.
template <typename Done>
bool RunUnix(const std::string& commandLine, Done done) {
  testing_support::ChildProcess child;
  return child.Start(commandLine) && testing_support::WaitUntil(done, 10000);
}

// A Unix symbolic link at link to target (a Windows path, or any text for
// a link that leads nowhere), made with ln; Wine cannot make one itself.
inline bool MakeUnixLinkW(const std::string& target, const std::string& link, bool targetIsText = false) {
  std::string unixTarget = targetIsText ? target : testing_support::UnixPath(target);
  std::string unixLink = testing_support::UnixPath(link);
  if (unixTarget.empty() || unixLink.empty()) return false;
  return RunUnix("/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"", [&] { return IsAnythingAt(link); });
}

// Removes a tree made past MAX_PATH when the test ends, before the scratch
// folder that holds it, which the ANSI calls of TestSupport.h cannot empty.
class TreeW {
 public:
  explicit TreeW(std::string path) : m_path(std::move(path)) {}
  ~TreeW() { RemoveTreeW(m_path); }
  TreeW(const TreeW&) = delete;
  TreeW& operator=(const TreeW&) = delete;

 private:
  std::string m_path;
};

}  // namespace long_paths

// SampleUser.exe: what a user of Sample Notes does after the installation,
// so that the uninstall meets the cases its rules are made for. It edits
// the installed settings file, changes a setting in the registry, saves a
// document of their own into the application's Documents folder, and lets
// the application make an (empty) backup folder on its first start.
#include <windows.h>

#include <cstdio>
#include <string>

#include "demo/SampleNames.h"

namespace {

bool Fail(const char* what, const std::string& subject) {
  printf("SampleUser: could not %s %s (error %lu)\n", what, subject.c_str(), GetLastError());
  return false;
}

ULONGLONG ToUlong(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::string InstallFolder() {
  char path[MAX_PATH] = "";
  DWORD size = sizeof path;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, sample::kMachineKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  DWORD type = 0;
  LONG result = RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS && type == REG_SZ ? std::string(path) : std::string();
}

bool AppendText(const std::string& path, const std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  return CloseHandle(file) && ok;
}

// The record keeps a file's time in whole seconds, so an edit within the
// second of the installation would look like no edit at all. A person takes
// longer than that; the wait makes sure of it. The file system stamps a
// write with a clock that may run a few milliseconds behind the system
// time, hence the wait goes a tenth of a second past the next second.
bool EditSettings(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return Fail("find", path);
  const ULONGLONG second = 10000000ULL;
  const ULONGLONG installedSecond = ToUlong(data.ftLastWriteTime) / second;
  const ULONGLONG secondLater = (installedSecond + 1) * second + second / 10;
  for (;;) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    if (ToUlong(now) >= secondLater) break;
    Sleep(50);
  }
  if (!AppendText(path, "[Recent]\r\nFile1=My notes.txt\r\n")) return Fail("edit", path);
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return Fail("find", path);
  if (ToUlong(data.ftLastWriteTime) / second == installedSecond) {
    printf("SampleUser: the edit of %s kept the file's time of the installation\n", path.c_str());
    return false;
  }
  printf("  edited the settings file          %s\n", path.c_str());
  return true;
}

bool ChangeTheme() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, sample::kUserSettingsKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return Fail("open", sample::kUserSettingsKey);
  }
  LONG result = RegSetValueExA(key, sample::kThemeValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(sample::kUserTheme),
                               sizeof sample::kUserTheme);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return Fail("change", sample::kThemeValue);
  printf("  changed a setting                 HKEY_CURRENT_USER\\%s\\%s: \"%s\" -> \"%s\"\n", sample::kUserSettingsKey,
         sample::kThemeValue, sample::kInstalledTheme, sample::kUserTheme);
  return true;
}

}  // namespace

int main() {
  std::string folder = InstallFolder();
  if (folder.empty()) {
    printf("SampleUser: %s is not installed\n", sample::kAppName);
    return 1;
  }
  printf("What the user does after the installation:\n");
  std::string document = folder + "\\" + sample::kDocumentsFolderName + "\\" + sample::kUserDocument;
  std::string backups = folder + "\\" + sample::kBackupsFolderName;
  bool ok = EditSettings(folder + "\\" + sample::kSettingsFile) && ChangeTheme();
  if (ok) {
    ok = AppendText(document, "Things to remember: uninstalling must not take this file away.\r\n");
    if (ok)
      printf("  saved a document of their own     %s\n", document.c_str());
    else
      Fail("save", document);
  }
  if (ok) {
    ok = CreateDirectoryA(backups.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
    if (ok)
      printf("  the application made a folder     %s (empty)\n", backups.c_str());
    else
      Fail("create", backups);
  }
  fflush(stdout);
  return ok ? 0 : 1;
}

// Benchmark: a whole uninstall run (the real driver in the real progress
// dialog) against a bare loop of the same deletions, on 20,000 files in
// 200 folders with their folders and 2,000 registry values. Prints both
// times and their ratio.
#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "ui/ProgressDlg.h"

using namespace testing_support;

namespace {

const int kFolders = 200;
const int kFilesPerFolder = 100;
const int kValues = 2000;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Items {
  std::vector<std::string> files;
  std::vector<std::string> dirs;  // parents first
  std::string key;
  std::vector<std::string> values;
};

Items Prepare(const std::string& root, const std::string& key) {
  Items items;
  items.dirs.push_back(root + "\\files");
  CreateDirectoryA(items.dirs.back().c_str(), nullptr);
  for (int d = 0; d < kFolders; ++d) {
    std::string dir = root + "\\files\\d" + std::to_string(d);
    CreateDirectoryA(dir.c_str(), nullptr);
    items.dirs.push_back(dir);
    for (int f = 0; f < kFilesPerFolder; ++f) {
      std::string file = dir + "\\file" + std::to_string(f) + ".dat";
      WriteFileBytes(file, "installed content");
      items.files.push_back(file);
    }
  }
  items.key = key;
  HKEY handle;
  RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
  for (int v = 0; v < kValues; ++v) {
    std::string name = "value" + std::to_string(v);
    RegSetValueExA(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("data"), 5);
    items.values.push_back(name);
  }
  RegCloseKey(handle);
  return items;
}

std::string Record(const Items& items) {
  std::string text = "[CopyFile]\r\n";
  for (size_t i = 0; i < items.files.size(); ++i) text += "Item" + std::to_string(i + 1) + "=" + items.files[i] + "\r\n";
  text += "[CreateDir]\r\n";
  for (size_t i = 0; i < items.dirs.size(); ++i) text += "Item" + std::to_string(i + 1) + "=" + items.dirs[i] + "\r\n";
  text += "[RegItem]\r\n";
  for (size_t i = 0; i < items.values.size(); ++i) {
    text += "Item" + std::to_string(i + 1) + "=Value,HKEY_CURRENT_USER," + items.key + "," + items.values[i] + "\r\n";
  }
  text += "[Comm]\r\nAppName=Bench\r\n";
  return text;
}

}  // namespace

int main() {
  ScratchDir root("bench");
  std::string key = "Software\\UninstallBench-" + std::to_string(GetCurrentProcessId());
  CUninstallInfo info;

  // The whole run.
  Items items = Prepare(root.Path(), key);
  WriteFileBytes(root / "Setup.qxf", Record(items));
  info.m_strPath = (root / "Setup.qxf").c_str();
  CProgressDlg dialog;
  dialog.m_pInfo = &info;
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  INT_PTR result = dialog.DoModal();
  QueryPerformanceCounter(&end);
  double whole = Seconds(start, end);
  bool complete = result == IDOK && !PathExists(root / "files");

  // The bare loop over the same items.
  items = Prepare(root.Path(), key);
  QueryPerformanceCounter(&start);
  for (const std::string& file : items.files) DeleteFileA(file.c_str());
  for (auto dir = items.dirs.rbegin(); dir != items.dirs.rend(); ++dir) RemoveDirectoryA(dir->c_str());
  HKEY handle;
  RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &handle);
  for (const std::string& value : items.values) RegDeleteValueA(handle, value.c_str());
  RegCloseKey(handle);
  QueryPerformanceCounter(&end);
  double bare = Seconds(start, end);
  RegDeleteTree(HKEY_CURRENT_USER, key);

  std::printf("uninstall of %d files in %d folders and %d registry values\n", kFolders * kFilesPerFolder,
              kFolders, kValues);
  std::printf("  whole run (driver in the progress dialog): %8.3f s%s\n", whole, complete ? "" : " (INCOMPLETE)");
  std::printf("  bare DeleteFileA/RemoveDirectoryA/RegDeleteValueA loop: %8.3f s\n", bare);
  std::printf("  ratio whole/bare: %.2f (target at most 1.5)\n", whole / bare);
  return complete ? 0 : 1;
}

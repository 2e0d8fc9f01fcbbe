/*
 * Builds a sample installation on disk and in the registry whose real state partly disagrees with
 * its own record, which gives matching, altered and absent entries to tell apart. The constructor
 * makes folders and files, sets times and attributes, fills the registry and last writes the
 * record from the same paths. Two recursive walkers turn the current state into text, so that a
 * test can compare the state before and after a run. The destructor handles the entry outside the
 * scratch registry key and the read-only file.
 */
#include "InstallationFixture.h"

#include <cstdio>
#include <vector>

#include "platform/CTime.h"

namespace recordtool_testing {

using namespace testing_support;

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The file time of a local calendar time.
FILETIME LocalFileTime(int year, int month, int day, int hour, int minute, int second) {
  // FILETIME counts 100-nanosecond ticks from 1601, while the CTime value counts seconds from
  // 1970. The seconds are therefore shifted by the distance between the two epochs before being
  // scaled to ticks, in 64 bits because the product does not fit in 32.
  CTime time(year, month, day, hour, minute, second);
  ULONGLONG ticks = (static_cast<ULONGLONG>(time.GetTime()) + 11644473600ULL) * 10000000ULL;
  FILETIME result;
  result.dwLowDateTime = static_cast<DWORD>(ticks);
  result.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return result;
}

// The null arguments leave the creation and access times as they are. FILE_WRITE_ATTRIBUTES is all
// the access SetFileTime needs, so the content is not opened for writing.
void SetWriteTime(const std::string& path, const FILETIME& time) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}

// Appends a line for each entry of the folder, then descends into the subfolders. A folder that
// cannot be listed adds nothing.
void SnapshotFolder(const std::string& folder, std::string& out) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> subfolders;
  do {
    std::string name = data.cFileName;
    // Following these two entries would make the recursion endless.
    if (name == "." || name == "..") continue;
    std::string path = folder + "\\" + name;
    char line[128];
    std::snprintf(line, sizeof line, " attributes=%lx time=%lx:%lx", data.dwFileAttributes,
                  data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A folder is recorded by path alone, so a change of its attributes or write time does not
      // make two snapshots differ.
      out += "folder " + path + "\n";
      subfolders.push_back(path);
    } else {
      out += "file " + path + line + " content=" + ReadFileBytes(path) + "\n";
    }
  } while (FindNextFileA(find, &data));
  // The search is closed before the recursion, so only one find handle is open at a time however
  // deep the tree is.
  FindClose(find);
  for (const std::string& sub : subfolders) SnapshotFolder(sub, out);
}

// A key that cannot be opened still leaves a line, so a key deleted between two snapshots shows up
// as a difference.
void SnapshotKey(HKEY root, const std::string& path, std::string& out) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    out += "no key " + path + "\n";
    return;
  }
  out += "key " + path + "\n";
  for (DWORD i = 0;; ++i) {
    char name[256];
    // RegEnumValueA overwrites both lengths with the sizes it returned, so they are set back to
    // the full buffer sizes on every pass.
    DWORD nameLength = sizeof name;
    BYTE data[1024];
    DWORD dataLength = sizeof data;
    DWORD type = 0;
    if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS) break;
    out += "  value " + std::string(name, nameLength) + " type=" + std::to_string(type) + " data=" +
           std::string(reinterpret_cast<char*>(data), dataLength) + "\n";
  }
  std::vector<std::string> subkeys;
  for (DWORD i = 0;; ++i) {
    char name[256];
    if (RegEnumKeyA(key, i, name, sizeof name) != ERROR_SUCCESS) break;
    subkeys.push_back(path + "\\" + name);
  }
  RegCloseKey(key);
  for (const std::string& sub : subkeys) SnapshotKey(root, sub, out);
}

}  // namespace

// dir and reg are declared before the strings and so exist when the paths are built from them. The
// process id and tick count in guid keep the entry under HKEY_LOCAL_MACHINE apart from that of
// another run.
CPreparedInstallation::CPreparedInstallation()
    : app(dir / "App"),
      menu(dir / "Menu\\Plan Demo"),
      desc(dir / "Desc"),
      guid("RecordToolTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount())),
      record(dir / "App\\Uninst\\Setup.qxf") {
  MakeDirs(app + "\\Uninst");
  MakeDirs(app + "\\data\\cache");
  MakeDirs(app + "\\empty");
  MakeDirs(menu);
  MakeDirs(desc + "\\kept");
  MakeDirs(desc + "\\empty\\branch");
  WriteFileBytes(desc + "\\kept\\user.txt", "the user's own notes");
  WriteFileBytes(desc + "\\notes.txt", "installed notes");
  WriteFileBytes(menu + "\\Demo.lnk", "shortcut");

  // This must stay the same moment as InstalledDate and InstalledTime in the header, since the
  // record is written with that text. The second time is one hour later and matches ChangedTime.
  const FILETIME installed = LocalFileTime(2021, 3, 4, 5, 6, 7);
  const FILETIME changed = LocalFileTime(2021, 3, 4, 6, 6, 7);
  for (const char* name : {"readme.txt", "settings.ini", "same.dat", "changed.dat", "shared.dll", "locked.txt",
                           "data\\cache\\tmp.bin"}) {
    // The content goes first, because writing it would replace the time set on the next line.
    // gone.dat is left out of the list on purpose: the record names it, but it never exists.
    WriteFileBytes(File(name), std::string("content of ") + name);
    SetWriteTime(File(name), installed);
  }
  SetWriteTime(File("changed.dat"), changed);
  // The attribute comes after the content and the time, as a read-only file could not be written
  // again.
  SetFileAttributesA(File("locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  CopyFileTo(BinDir() + "\\regcomponent.dll", File("comp.dll"));
  WriteFileBytes(File("svc.exe"), "not a program");

  RegCreateKeyPath(HKEY_CURRENT_USER, Reg("Empty"));
  RegSetString(HKEY_CURRENT_USER, Reg("Full"), "keep", "the user's");
  // Against the record below, Version and Count hold the recorded data, while Mode holds "slow"
  // where the record says "fast". The value Gone and the subkey Missing are recorded but never
  // created.
  RegSetString(HKEY_CURRENT_USER, Reg(), "Version", "1.0");
  RegSetString(HKEY_CURRENT_USER, Reg(), "Mode", "slow");
  RegSetDword(HKEY_CURRENT_USER, Reg(), "Count", 5);
  RegSetString(HKEY_CURRENT_USER, Reg(), "UserSetting", "on");
  RegSetString(HKEY_LOCAL_MACHINE, UninstallEntry(), "DisplayName", "Plan Demo");

  // The text starts at the underscore so that it can follow any item name: "Item3" + date gives
  // "Item3_ModifyDate=2021-3-4 5:6:7".
  const std::string date = std::string("_ModifyDate=") + InstalledDate() + "\r\n";
  const std::string hkcu = "HKEY_CURRENT_USER," + Reg();
  std::string text =
      "[CopyFile]\r\n"
      "Item1=" + File("readme.txt") + "\r\n"
      "Item2=" + File("settings.ini") + "\r\nItem2_Uninstall=1\r\n"
      "Item3=" + File("same.dat") + "\r\nItem3_Uninstall=3\r\nItem3" + date +
      "Item4=" + File("changed.dat") + "\r\nItem4_Uninstall=3\r\nItem4" + date +
      "Item5=" + File("gone.dat") + "\r\nItem5_Uninstall=5\r\nItem5" + date +
      "Item6=" + File("shared.dll") + "\r\nItem6_Uninstall=0\r\nItem6_UpdateType=3\r\n"
      "Item7=" + File("locked.txt") + "\r\nItem7_Uninstall=2\r\n"
      "Item8=" + File("comp.dll") + "\r\nItem8_RegType=1\r\nItem8_Uninstall=2\r\n"
      "Item9=" + File("svc.exe") + "\r\nItem9_RegType=2\r\nItem9_Uninstall=1\r\n"
      "Item10=" + File("data\\cache\\tmp.bin") + "\r\n"
      "Item11=" + desc + "\\notes.txt\r\n"
      "Count=11\r\n"
      "[CreateDir]\r\n"
      "Item1=" + app + "\r\nItem2=" + app + "\\data\r\nItem3=" + app + "\\data\\cache\r\n"
      "Item4=\r\nItem5=" + app + "\\empty\r\nCount=5\r\n"
      "[RegItem]\r\n"
      "Item1=Key," + hkcu + ",Empty\r\n"
      "Item2=Key," + hkcu + ",Full\r\n"
      "Item3=Value," + hkcu + ",Version\r\nItem3_DataType=0\r\nItem3_Data=1.0\r\nItem3_Uninstall=3\r\n"
      "Item4=Value," + hkcu + ",Mode\r\nItem4_DataType=0\r\nItem4_Data=fast\r\nItem4_Uninstall=3\r\n"
      "Item5=Value," + hkcu + ",Count\r\nItem5_DataType=1\r\nItem5_Data=5\r\nItem5_Uninstall=5\r\n"
      "Item6=Value," + hkcu + "\\Missing,X\r\nItem6_DataType=0\r\nItem6_Data=x\r\nItem6_Uninstall=3\r\n"
      "Item7=Value," + hkcu + ",UserSetting\r\nItem7_DataType=0\r\nItem7_Data=on\r\nItem7_Uninstall=1\r\n"
      "Item8=Value," + hkcu + ",Gone\r\nItem8_DataType=0\r\nItem8_Data=\r\nItem8_Uninstall=2\r\n"
      "Count=8\r\n"
      "[ShellObj]\r\n"
      "Item1=Group," + menu + "\r\nItem2=Shortcut," + menu + "\\Demo.lnk\r\nItem3=Other," + menu + "\\x\r\n"
      "Item4=Shortcut\r\nCount=4\r\n"
      "[Comm]\r\n"
      "UnInstallFolder=" + app + "\\Uninst\r\nAppName=Plan Demo\r\nGUID=" + guid + "\r\n"
      "DescPath=" + desc + "\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n";
  WriteFileBytes(record, text);
}

// This body runs before the members are destroyed, so the attribute is cleared while dir still
// exists. The entry under HKEY_LOCAL_MACHINE lies outside the scratch key and has to be deleted
// here. If a test has already removed locked.txt, the attribute call just fails without effect.
CPreparedInstallation::~CPreparedInstallation() {
  RegDeleteTree(HKEY_LOCAL_MACHINE, UninstallEntry());
  // The read-only file would keep its folder.
  SetFileAttributesA(File("locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

std::string CPreparedInstallation::UninstallEntry() const { return std::string(kUninstallKey) + "\\" + guid; }

// The parts are always appended in the same order, so equal states compare as equal strings. The
// walk starts at the scratch folder and therefore covers App, Menu and Desc, including the record
// file itself.
std::string CPreparedInstallation::Snapshot() const {
  std::string out;
  SnapshotFolder(dir.Path(), out);
  SnapshotKey(HKEY_CURRENT_USER, Reg(), out);
  SnapshotKey(HKEY_LOCAL_MACHINE, UninstallEntry(), out);
  return out;
}

}  // namespace recordtool_testing

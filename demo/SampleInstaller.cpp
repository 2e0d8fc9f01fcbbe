/*
 * Puts the sample application on the machine step by step and builds the uninstall record in
 * memory as it goes. Install settles the target folders, checks that no Uninstall entry exists
 * yet, then runs the phases in a fixed order, and the first one that fails ends the run. The
 * phases use small helpers that perform one action, print it and, where it belongs in the record,
 * append an item to a list in m_record. Items keep the order of the calls, and the uninstall
 * depends on that order. SaveRecord comes last, because it writes out what the earlier phases
 * collected.
 */
#include "demo/SampleInstaller.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>

#include "demo/SampleNames.h"
#include "demo/SetupPictures.h"
#include "recordfile/RecordNames.h"
#include "removal/ModifyTime.h"

namespace {

// These texts go into the record and the printed steps, while the HKEY passed beside them does the
// actual writing. Both must name the same root, or the record would point at a key that was never
// touched.
const char kMachineRoot[] = "HKEY_LOCAL_MACHINE";
const char kUserRoot[] = "HKEY_CURRENT_USER";

// A dozen help pages, so that the uninstall has a file phase worth watching.
const int kHelpPages = 12;

// CSIDL_FLAG_CREATE makes the folder if it is missing. An empty result stands for failure, which
// FindFolders tests for.
std::string ShellFolder(int csidl) {
  char path[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))) return "";
  return path;
}

// Puts in exactly one backslash without looking at either part, so the folder must not end in one.
// It serves registry paths as well as file paths.
std::string Join(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// The item is in the list before it has any values; the caller fills it in through the returned
// pointer and does not delete it.
CSetupItem* NewItem(CSetupItemList& list) {
  auto* item = new CSetupItem;
  list.AddTail(item);
  return item;
}

void Step(const char* what, const std::string& subject) { printf("  %-22s %s\n", what, subject.c_str()); }

// Returns false in every case, so that a caller can report and give up in one return statement.
bool Fail(const char* what, const std::string& subject) {
  printf("SampleSetup: could not %s %s (error %lu)\n", what, subject.c_str(), GetLastError());
  return false;
}

// The number appears in both the title and the heading. snprintf would cut the text at the
// buffer's size rather than run past it, and a page is well below 512 characters.
std::string HelpPage(int number) {
  char text[512];
  snprintf(text, sizeof text,
           "<html><head><title>Sample Notes help, topic %d</title></head>\r\n"
           "<body><h1>Topic %d</h1><p>Sample Notes is the sample application of the UnInstall.exe "
           "demonstration.</p></body></html>\r\n",
           number, number);
  return text;
}

}  // namespace

// A mask of 0 adds nothing to the access rights, so the registry calls then use the process's
// default view. SaveRecord also reads m_view as the sign of a 64-bit installation.
CSampleInstaller::CSampleInstaller(std::string sourceDir, bool view64)
    : m_sourceDir(std::move(sourceDir)), m_view(view64 ? KEY_WOW64_64KEY : 0) {}

bool CSampleInstaller::Install() {
  if (!FindFolders()) return false;
  HKEY existing;
  std::string entry = Join(kUninstallKey, sample::kUninstallGuid);
  // Only the key's existence matters here, so it is closed at once. The view must be the one
  // WriteUninstallEntry uses, or an installed 64-bit copy could be missed.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, entry.c_str(), 0, KEY_READ | m_view, &existing) == ERROR_SUCCESS) {
    RegCloseKey(existing);
    printf("SampleSetup: %s is installed already; uninstall it first.\n", sample::kAppName);
    return false;
  }
  printf("Installing %s %s into %s\n", sample::kAppName, sample::kAppVersion, m_appFolder.c_str());
  // MakeShortcut creates COM objects and needs this. The phases hand back a result instead of
  // returning from here, so CoUninitialize is reached after a failure too.
  CoInitialize(nullptr);
  // The order matters: components must be on disk before they can register, and the uninstall
  // folder must exist before the record is saved in it. Each && keeps the later phases from
  // starting after a failure.
  bool ok = InstallFiles() && RegisterComponents() && WriteSettings() && InstallUninstaller() && MakeStartMenu() &&
            WriteUninstallEntry() && SaveRecord();
  CoUninitialize();
  if (ok) printf("%s is installed.\n", sample::kAppName);
  return ok;
}

bool CSampleInstaller::InstallFiles() {
  // The fields are the Uninstall flag, the UpdateType, the file group and the registration kind.
  // The component rule differs from this one in the last field only, which makes RecordFile add a
  // RegType entry.
  const FileRule program{"0", "1", "Program", 0};
  const FileRule component{"0", "1", "Program", 1};
  // Flag 3: removed only if unchanged since the installation (its date).
  const FileRule ownedIfUnchanged{"3", "1", "Program", 0};
  // The group names used in these rules are the ones SaveRecord lists in m_strFileGroup; a new
  // group has to be added there as well.
  const FileRule help{"2", "1", "Help", 0};
  // Flag 1: a file shared with other programs stays.
  const FileRule shared{"1", "1", "Shared", 0};

  const std::string documents = Join(m_appFolder, sample::kDocumentsFolderName);
  const std::string helpFolder = Join(m_appFolder, sample::kHelpFolderName);
  // Parents come before their children, since CreateDirectoryA makes only the last level of a
  // path. The application folder must therefore precede Documents and Help, and all folders
  // precede the files.
  bool ok = MakeFolder(m_appFolder, true) && MakeFolder(documents, true) && MakeFolder(helpFolder, true) &&
            MakeFolder(m_sharedFolder, true) &&
            CopyIn(sample::kServerProgram, Join(m_appFolder, sample::kServerProgram), component) &&
            CopyIn(sample::kFilterLibrary, Join(m_appFolder, sample::kFilterLibrary), component) &&
            WriteIn(Join(m_appFolder, "License.txt"),
                    "Sample Notes may be installed and uninstalled as often as you like.\r\n", program, true) &&
            WriteIn(Join(m_appFolder, "Readme.txt"),
                    "Sample Notes 1.0\r\n\r\nThe sample application of the UnInstall.exe demonstration.\r\n",
                    ownedIfUnchanged) &&
            WriteIn(Join(m_appFolder, sample::kSettingsFile), "[Editor]\r\nWordWrap=1\r\nFont=Tahoma\r\n",
                    ownedIfUnchanged) &&
            WriteIn(Join(documents, "Welcome.txt"), "Welcome to Sample Notes.\r\n", program);
  // Pages run from topic01.htm to topic12.htm. Testing ok in the condition stops the loop at the
  // first page that cannot be written.
  for (int page = 1; ok && page <= kHelpPages; ++page) {
    char name[32];
    snprintf(name, sizeof name, "topic%02d.htm", page);
    ok = WriteIn(Join(helpFolder, name), HelpPage(page), help);
  }
  return ok && WriteIn(Join(m_sharedFolder, "Spelling.dic"), "color\r\ncolour\r\nnote\r\nnotes\r\n", shared);
}

// Both files must have been copied by InstallFiles. What the components write to the registry gets
// no items of its own; the record knows of it only through the RegType of the two files.
bool CSampleInstaller::RegisterComponents() {
  return RegisterLibrary(Join(m_appFolder, sample::kFilterLibrary)) &&
         RegisterServer(Join(m_appFolder, sample::kServerProgram));
}

// The application's settings. Its keys are recorded before their values:
// the uninstall goes through the registry items backwards, so the values
// are gone before a key is tried, and a key goes only when it is empty.
bool CSampleInstaller::WriteSettings() {
  const std::string settings = sample::kUserSettingsKey;
  // MakeKey takes parent and name apart, SetString and SetNumber the whole path, and the two must
  // agree: "Software" and "Sample Notes" give kMachineKey. Were they to differ, writing a value
  // would create a key that has no item in the record.
  return MakeKey(HKEY_LOCAL_MACHINE, kMachineRoot, sample::kMachineKeyParent, sample::kMachineKeyName) &&
         SetString(HKEY_LOCAL_MACHINE, kMachineRoot, sample::kMachineKey, "InstallDir", m_appFolder, "0") &&
         SetString(HKEY_LOCAL_MACHINE, kMachineRoot, sample::kMachineKey, "Version", sample::kAppVersion, "0") &&
         SetNumber(HKEY_LOCAL_MACHINE, kMachineRoot, sample::kMachineKey, "Build", 100, "3") &&
         MakeKey(HKEY_CURRENT_USER, kUserRoot, "Software", sample::kAppFolderName) &&
         MakeKey(HKEY_CURRENT_USER, kUserRoot, sample::kUserKey, "Settings") &&
         SetString(HKEY_CURRENT_USER, kUserRoot, settings, sample::kThemeValue, sample::kInstalledTheme, "3") &&
         SetNumber(HKEY_CURRENT_USER, kUserRoot, settings, "FontSize", 11, "3") &&
         SetNumber(HKEY_CURRENT_USER, kUserRoot, settings, "WordWrap", 1, "0");
}

// The uninstall folder: the program and its pictures. The record comes last.
bool CSampleInstaller::InstallUninstaller() {
  const std::string program = Join(m_uninstallFolder, kUninstallerFileName);
  const std::string topBar = Join(m_uninstallFolder, kTopBarFileName);
  const std::string leftBar = Join(m_uninstallFolder, kLeftBarFileName);
  // Passing false keeps the folder out of [CreateDir]. It lies inside the application folder,
  // which InstallFiles has made by now.
  if (!MakeFolder(m_uninstallFolder, false)) return false;
  // FALSE lets the copy replace a file of the same name left in the folder.
  if (!CopyFileA(Join(m_sourceDir, kUninstallerFileName).c_str(), program.c_str(), FALSE)) return Fail("copy", program);
  Step("copied", program);
  if (!sample::WriteTopBar(topBar, sample::kAppName)) return Fail("draw", topBar);
  Step("drew", topBar);
  if (!sample::WriteLeftBar(leftBar, sample::kAppName)) return Fail("draw", leftBar);
  Step("drew", leftBar);
  return true;
}

// The program group is recorded before its shortcuts: they are removed
// backwards, so the group is tried once they are gone.
bool CSampleInstaller::MakeStartMenu() {
  // The group folder must also exist on disk before a shortcut can be saved in it.
  return MakeGroup(m_groupFolder) &&
         MakeShortcut(Join(m_groupFolder, "Sample Notes.lnk"), Join(m_appFolder, sample::kServerProgram),
                      "Start Sample Notes") &&
         MakeShortcut(Join(m_groupFolder, "Read Me.lnk"), Join(m_appFolder, "Readme.txt"), "Read about Sample Notes") &&
         MakeShortcut(Join(m_groupFolder, "Uninstall Sample Notes.lnk"), Join(m_uninstallFolder, kUninstallerFileName),
                      "Remove Sample Notes from this computer");
}

bool CSampleInstaller::FindFolders() {
  std::string programFiles = ShellFolder(CSIDL_PROGRAM_FILES);
  std::string commonFiles = ShellFolder(CSIDL_PROGRAM_FILES_COMMON);
  std::string programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  if (programFiles.empty() || commonFiles.empty() || programs.empty()) {
    printf("SampleSetup: the system's Program Files and Start menu folders are unknown\n");
    return false;
  }
  // With Program Files at C:\Program Files, the application folder becomes C:\Program Files\Sample
  // Notes and the uninstall folder C:\Program Files\Sample Notes\Uninstall. The second is built
  // from the first, so their order counts.
  m_appFolder = Join(programFiles, sample::kAppFolderName);
  m_sharedFolder = Join(commonFiles, sample::kSharedFolderName);
  m_uninstallFolder = Join(m_appFolder, sample::kUninstallFolderName);
  m_groupFolder = Join(programs, sample::kGroupName);
  return true;
}

bool CSampleInstaller::MakeFolder(const std::string& path, bool record) {
  if (!CreateDirectoryA(path.c_str(), nullptr)) {
    // A folder that was there before is not the installation's to remove.
    if (GetLastError() == ERROR_ALREADY_EXISTS) return true;
    return Fail("create the folder", path);
  }
  Step("created folder", path);
  // Reached only when the folder was really created by this run.
  if (record) NewItem(m_record.m_lstCreateDir)->SetValue(item_key::kDirName, path.c_str());
  return true;
}

// The file is recorded after the copy because RecordFile reads the date from the target on disk.
// CopyFileA keeps the source's last-write time, so that is the date recorded.
bool CSampleInstaller::CopyIn(const std::string& sourceName, const std::string& target, const FileRule& rule) {
  if (!CopyFileA(Join(m_sourceDir, sourceName).c_str(), target.c_str(), FALSE)) return Fail("copy", target);
  Step("copied", target);
  RecordFile(target, rule);
  return true;
}

bool CSampleInstaller::WriteIn(const std::string& target, const std::string& text, const FileRule& rule,
                               bool readOnly) {
  HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail("write", target);
  DWORD written = 0;
  // A write that succeeds but stores fewer bytes than asked counts as a failure too.
  bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  // CloseHandle stands first in the condition so that the handle is closed even when the write
  // failed.
  if (!CloseHandle(file) || !ok) return Fail("write", target);
  // The attribute is set only after the content is written and the handle closed. RecordFile
  // follows later still, when the last-write time is final.
  if (readOnly && !SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY)) return Fail("protect", target);
  Step(readOnly ? "wrote (read-only)" : "wrote", target);
  RecordFile(target, rule);
  return true;
}

void CSampleInstaller::RecordFile(const std::string& path, const FileRule& rule) {
  CSetupItem* item = NewItem(m_record.m_lstCopyFile);
  item->SetValue(item_key::kFileName, path.c_str());
  // An ordinary file gets no RegType entry at all, rather than one with the value 0.
  if (rule.regType > 0) {
    CString kind;
    kind.Format("%d", rule.regType);
    item->SetValue(item_key::kRegType, kind);
  }
  item->SetValue(item_key::kUninstall, rule.uninstall);
  item->SetValue(item_key::kFileGroup, rule.fileGroup);
  // The uninstaller compares the file's last-write time with this one.
  CTime written;
  CString date;
  // If the time cannot be read or formatted, the item is still recorded, only without a
  // ModifyDate.
  if (GetFileModifyTime(path.c_str(), written, InstallationView::Own) && FormatModifyDate(written, date))
    item->SetValue(item_key::kModifyDate, date);
  item->SetValue(item_key::kUpdateType, rule.updateType);
}

bool CSampleInstaller::RegisterLibrary(const std::string& path) {
  // The flag makes Windows look for the library's own dependencies in the library's folder instead
  // of the installer's. It calls for a full path, which Join on m_appFolder supplies.
  HMODULE library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) return Fail("load", path);
  using Entry = HRESULT(STDAPICALLTYPE*)();
  auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer")));
  // A library without the entry point is treated like one whose registration failed. The call must
  // be over before FreeLibrary unloads its code.
  HRESULT result = entry ? entry() : E_FAIL;
  FreeLibrary(library);
  if (FAILED(result)) return Fail("register", path);
  Step("registered library", path);
  return true;
}

bool CSampleInstaller::RegisterServer(const std::string& path) {
  // The quotes are needed because the path contains spaces; without them the program name could
  // end at the first one.
  std::string commandLine = "\"" + path + "\" /REGSERVER";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return Fail("start", path);
  }
  // Starting from 1 makes failure the default: a server that has not finished within 30 seconds,
  // or whose exit code cannot be read, counts as not registered. Only an exit code of 0 is
  // success.
  DWORD code = 1;
  if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (code != 0) return Fail("register", path);
  Step("registered server", path);
  return true;
}

bool CSampleInstaller::MakeKey(HKEY root, const char* rootName, const std::string& parent, const std::string& name) {
  std::string path = Join(parent, name);
  HKEY key;
  DWORD disposition = 0;
  // RegCreateKeyExA opens the key if it is there already, and disposition tells the two cases
  // apart.
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE | View(root), nullptr, &key, &disposition) != ERROR_SUCCESS) {
    return Fail("create the registry key", path);
  }
  RegCloseKey(key);
  // A key that existed before is a success but gets no item, so the uninstall does not take it for
  // the installation's own.
  if (disposition != REG_CREATED_NEW_KEY) return true;
  Step("created key", std::string(rootName) + "\\" + path);
  CSetupItem* item = NewItem(m_record.m_lstRegItem);
  item->SetValue(item_key::kType, "Key");
  item->SetValue(item_key::kRoot, rootName);
  item->SetValue(item_key::kPath, parent.c_str());
  item->SetValue(item_key::kName, name.c_str());
  return true;
}

bool CSampleInstaller::SetString(HKEY root, const char* rootName, const std::string& path, const char* name,
                                 const std::string& value, const char* uninstall) {
  HKEY key;
  // Creating rather than opening means the call also works when the key is missing, but a key made
  // this way is not recorded. WriteSettings therefore calls MakeKey first.
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE | View(root), nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return Fail("open the registry key", path);
  }
  // The size of a REG_SZ value includes the terminating zero: "1.0" is stored as 4 bytes.
  LONG result = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return Fail("write the value", name);
  Step("wrote value", std::string(rootName) + "\\" + path + "\\" + name + " = \"" + value + "\"");
  // The record marks text data with "0"; SetNumber passes "1" for numbers.
  RecordValue(rootName, path, name, "0", value, uninstall);
  return true;
}

bool CSampleInstaller::SetNumber(HKEY root, const char* rootName, const std::string& path, const char* name,
                                 DWORD value, const char* uninstall) {
  HKEY key;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE | View(root), nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return Fail("open the registry key", path);
  }
  LONG result = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return Fail("write the value", name);
  // The registry receives the four bytes of the DWORD, the record its decimal text: Build is
  // stored as the number 100 and recorded as "100".
  std::string number = std::to_string(value);
  Step("wrote value", std::string(rootName) + "\\" + path + "\\" + name + " = " + number);
  RecordValue(rootName, path, name, "1", number, uninstall);
  return true;
}

// For FontSize the item reads: Type Value, Root HKEY_CURRENT_USER, Path Software\Sample
// Notes\Settings, Name FontSize, DataType 1, Data 11, Uninstall 3. Callers come here only after
// the value has been written.
void CSampleInstaller::RecordValue(const char* rootName, const std::string& path, const char* name,
                                   const char* dataType, const std::string& data, const char* uninstall) {
  CSetupItem* item = NewItem(m_record.m_lstRegItem);
  item->SetValue(item_key::kType, "Value");
  item->SetValue(item_key::kRoot, rootName);
  item->SetValue(item_key::kPath, path.c_str());
  item->SetValue(item_key::kName, name);
  item->SetValue(item_key::kDataType, dataType);
  item->SetValue(item_key::kData, data.c_str());
  item->SetValue(item_key::kUninstall, uninstall);
  item->SetValue(item_key::kUpdateType, "1");
}

bool CSampleInstaller::MakeGroup(const std::string& path) {
  // A group folder that is there already is accepted and recorded just like a new one.
  if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return Fail("create the program group", path);
  }
  Step("created group", path);
  CSetupItem* item = NewItem(m_record.m_lstShellObj);
  item->SetValue(item_key::kType, "Group");
  item->SetValue(item_key::kPath, path.c_str());
  return true;
}

// Needs COM to be initialized on this thread, which Install does before the phases start.
bool CSampleInstaller::MakeShortcut(const std::string& link, const std::string& target,
                                    const std::string& description) {
  IShellLinkA* shellLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&shellLink)))) {
    return Fail("create the shortcut", link);
  }
  // The shortcut starts its target in the target's own folder: for C:\Program Files\Sample
  // Notes\Readme.txt that is C:\Program Files\Sample Notes.
  std::string folder = target.substr(0, target.rfind('\\'));
  shellLink->SetPath(target.c_str());
  shellLink->SetWorkingDirectory(folder.c_str());
  shellLink->SetDescription(description.c_str());
  IPersistFile* file = nullptr;
  HRESULT result = shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) {
    wchar_t wide[MAX_PATH];
    // IPersistFile takes only wide characters, so the path is converted together with its
    // terminating zero. A conversion that fails, for instance because the path does not fit, gives
    // 0, and Save is then not called.
    result = MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH) ? file->Save(wide, TRUE) : E_FAIL;
    file->Release();
  }
  // Released before the result is looked at, so that the failing path gives up the object too. The
  // file interface is released only where QueryInterface delivered it.
  shellLink->Release();
  if (FAILED(result)) return Fail("save the shortcut", link);
  Step("created shortcut", link);
  CSetupItem* item = NewItem(m_record.m_lstShellObj);
  item->SetValue(item_key::kType, "Shortcut");
  item->SetValue(item_key::kPath, link.c_str());
  return true;
}

// The application's entry in the system's list of installed programs. It is
// not in [RegItem]: the uninstaller deletes it by [Comm] GUID at the end.
bool CSampleInstaller::WriteUninstallEntry() {
  // The same path that Install probes at its start, so writing this key is what makes a second
  // installation refuse to run.
  std::string path = Join(kUninstallKey, sample::kUninstallGuid);
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE | m_view, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return Fail("create the registry key", path);
  }
  // Paths in the two command values are quoted because they contain spaces. The ",0" after the
  // icon path picks the first icon in the program file.
  const std::pair<const char*, std::string> texts[] = {
      {"DisplayName", sample::kAppName},
      {"DisplayVersion", sample::kAppVersion},
      {"Publisher", sample::kPublisher},
      {"InstallLocation", m_appFolder},
      {"DisplayIcon", Join(m_appFolder, sample::kServerProgram) + ",0"},
      {"UninstallString", "\"" + Join(m_uninstallFolder, kUninstallerFileName) + "\""},
      // What deployment tools start to remove the application unattended.
      {"QuietUninstallString", "\"" + Join(m_uninstallFolder, kUninstallerFileName) + "\" /S"},
  };
  bool ok = true;
  for (const auto& text : texts) {
    // After one failure ok keeps the remaining writes from being tried, yet the loops run out
    // normally, so the key is closed in every case.
    ok = ok && RegSetValueExA(key, text.first, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.second.c_str()),
                              static_cast<DWORD>(text.second.size() + 1)) == ERROR_SUCCESS;
  }
  const DWORD one = 1;
  // These two values tell Windows to offer no Change or Repair for the application, only its
  // removal.
  for (const char* flag : {"NoModify", "NoRepair"}) {
    ok = ok && RegSetValueExA(key, flag, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one) ==
                   ERROR_SUCCESS;
  }
  RegCloseKey(key);
  if (!ok) return Fail("write the Uninstall entry", path);
  Step("wrote Uninstall entry", "HKEY_LOCAL_MACHINE\\" + path);
  return true;
}

bool CSampleInstaller::SaveRecord() {
  m_record.m_strUnInstallFolder = m_uninstallFolder.c_str();
  m_record.m_strAppName = sample::kAppName;
  m_record.m_strGUID = sample::kUninstallGuid;
  // The application folder: what is left of it once the items are gone
  // loses its empty folders at the very end.
  m_record.m_strDescPath = m_appFolder.c_str();
  m_record.m_strCompent = "";
  m_record.m_strFileGroup = "Program,Help,Shared";
  m_record.m_nSetupType = 0;
  // Set only for a 64-bit installation, so that the record names the view its machine-wide keys
  // were written in.
  if (m_view) m_record.m_strPlatform = "x64";
  std::string path = Join(m_uninstallFolder, kRecordFileName);
  // Must follow every phase that adds items, since anything added to m_record afterwards would be
  // absent from the file.
  if (!m_record.Save(path.c_str())) return Fail("write the record file", path);
  Step("wrote record", path);
  return true;
}

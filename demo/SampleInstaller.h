// The sample installation of "Sample Notes", performed for real and recorded
// item by item in the record file that UnInstall.exe reads.
//
// Every action that the uninstall is to undo goes into the record as it is
// done: a copied or written file into [CopyFile] (with its removal rule and
// its last-write time), a folder the installation created into [CreateDir],
// a registry key it created or a value it wrote into [RegItem], the program
// group and each shortcut into [ShellObj]. What already existed (Program
// Files, Software) is not recorded, so it is never a candidate for removal.
// The uninstall folder and its files are not recorded either: the uninstaller
// runs from there, and deletes that folder whole once it has moved its own
// file out of it.
#pragma once

#include <windows.h>

#include <string>

#include "recordfile/SetupInfo.h"

class CSampleInstaller {
 public:
  // sourceDir holds UnInstall.exe and the two components to install. A
  // 64-bit installation (view64) writes its machine-wide keys and its
  // Uninstall entry in the 64-bit registry view and says so in its record.
  explicit CSampleInstaller(std::string sourceDir, bool view64 = false);

  // Performs the whole installation and writes the record file, printing
  // each step. false at the first step that fails.
  bool Install();

  const std::string& AppFolder() const { return m_appFolder; }
  const std::string& UninstallFolder() const { return m_uninstallFolder; }

 private:
  // How a file is to be treated by the uninstall: the record's "Uninstall"
  // flag and "UpdateType", its file group, and its registration kind (0: not
  // a self-registering component).
  struct FileRule {
    const char* uninstall;
    const char* updateType;
    const char* fileGroup;
    int regType;
  };

  // The view the machine-wide keys are written in.
  REGSAM View(HKEY root) const { return root == HKEY_LOCAL_MACHINE ? m_view : 0; }

  bool FindFolders();
  bool InstallFiles();
  bool RegisterComponents();
  bool WriteSettings();
  bool InstallUninstaller();
  bool MakeStartMenu();
  bool MakeFolder(const std::string& path, bool record);
  bool CopyIn(const std::string& sourceName, const std::string& target, const FileRule& rule);
  bool WriteIn(const std::string& target, const std::string& text, const FileRule& rule, bool readOnly = false);
  void RecordFile(const std::string& path, const FileRule& rule);
  bool RegisterLibrary(const std::string& path);
  bool RegisterServer(const std::string& path);
  bool MakeKey(HKEY root, const char* rootName, const std::string& parent, const std::string& name);
  bool SetString(HKEY root, const char* rootName, const std::string& path, const char* name,
                 const std::string& value, const char* uninstall);
  bool SetNumber(HKEY root, const char* rootName, const std::string& path, const char* name, DWORD value,
                 const char* uninstall);
  void RecordValue(const char* rootName, const std::string& path, const char* name, const char* dataType,
                   const std::string& data, const char* uninstall);
  bool MakeGroup(const std::string& path);
  bool MakeShortcut(const std::string& link, const std::string& target, const std::string& description);
  bool WriteUninstallEntry();
  bool SaveRecord();

  std::string m_sourceDir;
  REGSAM m_view = 0;
  std::string m_appFolder;
  std::string m_sharedFolder;
  std::string m_uninstallFolder;
  std::string m_groupFolder;
  CSetupInfo m_record;
};

// A model of the machine for the preview: the files, folders, registry keys
// and values an uninstall acts on, each read from the machine when first
// asked for, then changed as the uninstall would change them. Nothing on the
// machine is ever changed. Components run no code here, and the shell hears
// nothing.
//
// A program that is running now holds its file: the model refuses to delete
// it, as the system does, and the run schedules it for the next restart. A
// path the machine cannot look at gets the machine's reason for every call,
// and a path of any length is reached as the machine reaches it.
// What the model cannot know: a file held open by another program (it is
// deleted in the model), and what a component's own unregistration code
// removes.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "removal/RemovalSystem.h"
#include "removal/Win32RemovalSystem.h"

class CSystemModel : public CRemovalSystem {
 public:
  // A model of the machine as an installation in view sees it, with the
  // inventory of the machine's own folders (which outlives the model), and
  // HKEY_CURRENT_USER as user's registry.
  CSystemModel(InstallationView view, const CSystemFolders& systemFolders,
               const CRegistryUser& user = CRegistryUser())
      : m_machine(view, systemFolders, user) {}

  InstallationView View() const override { return m_machine.View(); }
  const CRegistryUser& RegistryUser() const override { return m_machine.RegistryUser(); }
  const CSystemFolders& SystemFolders() const override { return m_machine.SystemFolders(); }
  DWORD Attributes(const CString& path, DWORD& attributes) override;
  // The machine's answer: the rules read a file's time before anything is
  // removed.
  DWORD LastWriteTime(const CString& path, CTime& time) override { return m_machine.LastWriteTime(path, time); }
  DWORD ResetAttributes(const CString& path) override;
  DWORD RemoveFile(const CString& path) override;
  DWORD RemoveFolder(const CString& path) override;
  BOOL ListFolder(const CString& folder, const FolderVisitor& visit) override;
  DWORD ScheduleRemoval(const CString& path) override;
  BOOL IsScheduled(const CString& path) override;
  BOOL IsRunningImage(const CString& path) override;

  LONG OpenKeyForWrite(HKEY root, const CString& path) override;
  BOOL KeyExists(HKEY root, const CString& path) override;
  BOOL IsKeyEmpty(HKEY root, const CString& path, bool forWrite) override;
  BOOL ValueExists(HKEY root, const CString& path, const CString& name) override;
  BOOL ListValueNames(HKEY root, const CString& path, std::vector<CString>& names) override;
  LONG QueryNumber(HKEY root, const CString& path, const CString& name, DWORD& value) override;
  LONG QueryValue(HKEY root, const CString& path, const CString& name, DWORD& type, std::string& data) override;
  LONG SetNumber(HKEY root, const CString& path, const CString& name, DWORD value) override;
  BOOL HasSubkeys(HKEY root, const CString& path) override;
  LONG RemoveValue(HKEY root, const CString& path, const CString& name) override;
  LONG RemoveKey(HKEY root, const CString& path, const CString& name) override;

  // The model runs nothing: a component counts as unregistered.
  RemovalResult UnregisterComponent(const CString&, UINT) override { return RemovalResult::Of(Outcome::Removed); }
  void NotifyShell(LONG, UINT, LPCSTR) override {}

  // What a key holds in the model: the names of its values and its
  // subkeys, as the registry spells them.
  void KeyContents(HKEY root, const CString& path, std::vector<CString>& values, std::vector<CString>& subkeys);

 private:
  // What the machine answered when a path was first looked at, then what
  // the run made of it.
  struct Look {
    DWORD error = ERROR_SUCCESS;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
  };
  struct Folder {
    bool listable = false;
    // Upper-case name -> name and attributes.
    std::map<CString, std::pair<CString, DWORD>> entries;
  };
  struct Key {
    // The machine's answer where the key cannot be reached for the registry
    // user: it may be there.
    LONG unreached = ERROR_SUCCESS;
    bool exists = false;
    bool readable = false;
    bool writable = false;
    // Upper-case name -> name.
    std::map<CString, CString> values;
    // Numbers the model wrote, by upper-case name; the rest are read from
    // the machine.
    std::map<CString, DWORD> numbers;
    std::map<CString, CString> subkeys;
  };

  // Upper-case full path: the key of every map.
  static CString PathKey(const CString& path);
  Folder& LoadFolder(const CString& key, const CString& path);
  void Forget(const CString& path);
  Key& LoadKey(HKEY root, const CString& path);

  const std::set<CString>& Running();

  // The machine the model reads, in the model's view.
  CWin32RemovalSystem m_machine;
  std::map<CString, Look> m_looks;
  std::set<CString> m_scheduled;
  std::set<CString> m_running;
  bool m_runningRead = false;
  std::map<CString, Folder> m_folders;
  std::map<CString, Key> m_keys;
};

// The real machine behind the removal interface, as an installation in a
// view (InstallationView.h) sees it: its keys in that registry view, its
// system files in that system folder; and HKEY_CURRENT_USER as the user the
// record means (RegistryUser.h).
#pragma once

#include <set>
#include <vector>

#include "removal/RegistryKey.h"
#include "removal/RemovalSystem.h"

class CWin32RemovalSystem : public CRemovalSystem {
 public:
  // The machine as an installation in view sees it, with the inventory of
  // its own folders, which outlives this object; HKEY_CURRENT_USER is
  // user's registry (by default the program's own HKEY_CURRENT_USER).
  // registrationHost is the program that hosts a library's unregistration
  // (RegistrationHost.h): the uninstaller's own file; without one, no
  // library can be unregistered.
  CWin32RemovalSystem(InstallationView view, const CSystemFolders& systemFolders,
                      const CRegistryUser& user = CRegistryUser(), const CString& registrationHost = CString());
  ~CWin32RemovalSystem() override;
  CWin32RemovalSystem(const CWin32RemovalSystem&) = delete;
  CWin32RemovalSystem& operator=(const CWin32RemovalSystem&) = delete;

  InstallationView View() const override { return m_view; }
  const CRegistryUser& RegistryUser() const override { return m_user; }
  const CSystemFolders& SystemFolders() const override { return m_systemFolders; }

  // Files and folders, of any length (WidePath.h). A file of the
  // installation in the system folder is reached where the installation put
  // it (InstallationView.h).
  DWORD Attributes(const CString& path, DWORD& attributes) override;
  DWORD LastWriteTime(const CString& path, CTime& time) override;
  DWORD ResetAttributes(const CString& path) override;
  DWORD RemoveFile(const CString& path) override;
  DWORD RemoveFolder(const CString& path) override;
  DWORD ScheduleRemoval(const CString& path) override;
  BOOL IsScheduled(const CString& path) override;
  BOOL IsRunningImage(const CString& path) override;
  CString RunningProgramOf(const CString& path) override;
  BOOL ListFolder(const CString& folder, const FolderVisitor& visit) override;

  // Registry, in the installation's view.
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

  // Components and the shell: each component the way ChooseComponentWay
  // gives (ComponentWay.h).
  RemovalResult UnregisterComponent(const CString& path, UINT kind) override;
  void NotifyShell(LONG events, UINT flags, LPCSTR path) override;

  // Where the key path of a root the record names is on this machine: a
  // root the system names, and the key below it that the record's root
  // stands for (empty: the root itself).
  struct CKeyPlace {
    HKEY root = nullptr;
    CString below;
    // The full path below root of the record's key path.
    CString PathOf(const CString& path) const;
  };
  // HKEY_CURRENT_USER as the user's key under HKEY_USERS; HKEY_CLASSES_ROOT,
  // for a user who is not the program's own account, as the user's classes
  // where they hold the key and the machine's otherwise (the machine's
  // alone where no user's registry is reached); any other root as it is.
  // ERROR_SUCCESS, or kErrorUserNotSignedIn for HKEY_CURRENT_USER where no
  // user's registry is reached (place untouched).
  LONG PlaceOf(HKEY root, const CString& path, CKeyPlace& place) const;

 private:
  // Opens a key in the installation's view; result, when given, gets the
  // system's code.
  bool Open(HKEY root, const CString& path, REGSAM access, UniqueRegKey& key, LONG* result = nullptr) const;

  // Read from the registry when first asked, then kept up to date here.
  std::set<CString>& Pending();

  // The key last opened for writing stays open: the registry items of an
  // installation come key by key, and opening a key costs as much as
  // deleting a value. Null when the key does not open.
  HKEY OpenForWrite(HKEY root, const CString& path, LONG* result = nullptr);
  // The same for a key as the system names it (PlaceOf).
  HKEY OpenPlacedForWrite(HKEY root, const CString& path, LONG* result);

  CRegistryKey m_open;
  HKEY m_openRoot = nullptr;
  CString m_openPath;
  std::set<CString> m_pending;
  bool m_pendingRead = false;
  const InstallationView m_view;
  const CSystemFolders& m_systemFolders;
  const CRegistryUser m_user;
  const CString m_registrationHost;
};

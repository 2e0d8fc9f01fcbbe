#include "run/UninstallInfo.h"

#include "removal/FileRemoval.h"

void CUninstallInfo::LoadSetupInfo() {
  if (m_bLoaded) return;
  m_bLoaded = TRUE;
  // The profile reader's parse is done and freed before the document takes
  // its room: the two would otherwise be the process's peak together.
  ReadCommValues();
  // A record whose lines end in line feeds alone reads as a few long
  // lines here, while the profile reader (DescPath, UnInstallFolder) takes
  // its lines apart: the two would not agree on what the record says, so it
  // counts as unreadable.
  m_bReadWhole = m_setupInfo.Load(m_strPath) && !m_setupInfo.m_bJoinedLines;
}

void CUninstallInfo::ReadCommValues() {
  if (m_bCommRead) return;
  m_bCommRead = true;
  m_strDescPath = ReadCommValue("DescPath");
  m_strUnInstallFolder = ReadCommValue("UnInstallFolder");
  ForgetProfileCache(m_strPath);
}

void ForgetProfileCache(const CString& path) {
  // The documented way to have the system flush the file it keeps parsed:
  // nothing is written.
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);
}

CString CUninstallInfo::ReadCommValue(LPCSTR key) const {
  char value[1024] = "";
  ::GetPrivateProfileStringA("Comm", key, "", value, sizeof value, m_strPath);
  return CString(value);
}

CString CUninstallInfo::GetDescPath() const { return m_bCommRead ? m_strDescPath : ReadCommValue("DescPath"); }

CString CUninstallInfo::GetUnInstallFolder() const {
  return m_bCommRead ? m_strUnInstallFolder : ReadCommValue("UnInstallFolder");
}

RemovalResult CUninstallInfo::DeleteUninstallKey(CRemovalSystem& system) {
  const CString& guid = m_setupInfo.m_strGUID;
  // An empty name would name the Uninstall key itself.
  if (guid.IsEmpty()) return RemovalResult::Of(Outcome::PassedOver);
  CString entry;
  entry.Format("%s\\%s", kUninstallKey, static_cast<LPCSTR>(guid));
  if (!system.KeyExists(HKEY_LOCAL_MACHINE, entry)) return RemovalResult::Of(Outcome::NotThere);
  LONG error = system.OpenKeyForWrite(HKEY_LOCAL_MACHINE, kUninstallKey);
  if (error == ERROR_SUCCESS) error = system.RemoveKey(HKEY_LOCAL_MACHINE, kUninstallKey, guid);
  if (error == ERROR_SUCCESS || !system.KeyExists(HKEY_LOCAL_MACHINE, entry)) return RemovalResult::Of(Outcome::Removed);
  // The system deletes no key that has subkeys of its own.
  if (system.HasSubkeys(HKEY_LOCAL_MACHINE, entry)) error = ERROR_DIR_NOT_EMPTY;
  return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(error));
}

void CUninstallInfo::RemoveDescFolder(CRemovalSystem& system, CFolderSweepListener* listener) {
  CString folder = GetDescPath();
  if (!folder.IsEmpty()) SweepEmptyFolders(CCheckedPath(folder), system, listener);
}

BOOL CUninstallInfo::RemoveEmptyFolderTree(CString path, CRemovalSystem& system) {
  return RemoveEmptyFolders(path, system);
}

#include "run/UninstallInfo.h"

#include "removal/FileRemoval.h"

void CUninstallInfo::LoadSetupInfo() {
  if (m_bLoaded) return;
  m_bLoaded = TRUE;
  m_bReadWhole = m_setupInfo.Load(m_strPath);
  m_strDescPath = ReadCommValue("DescPath");
  m_strUnInstallFolder = ReadCommValue("UnInstallFolder");
}

CString CUninstallInfo::ReadCommValue(LPCSTR key) const {
  char value[1024] = "";
  ::GetPrivateProfileStringA("Comm", key, "", value, sizeof value, m_strPath);
  return CString(value);
}

CString CUninstallInfo::GetDescPath() const { return m_bLoaded ? m_strDescPath : ReadCommValue("DescPath"); }

CString CUninstallInfo::GetUnInstallFolder() const {
  return m_bLoaded ? m_strUnInstallFolder : ReadCommValue("UnInstallFolder");
}

BOOL CUninstallInfo::DeleteUninstallKey(CRemovalSystem& system) {
  const CString& guid = m_setupInfo.m_strGUID;
  // An empty name would name the Uninstall key itself.
  if (guid.IsEmpty()) return FALSE;
  if (!system.KeyOpens(HKEY_LOCAL_MACHINE, kUninstallKey)) return FALSE;
  system.EraseKey(HKEY_LOCAL_MACHINE, kUninstallKey, guid);
  return TRUE;
}

void CUninstallInfo::RemoveDescFolder(CRemovalSystem& system, CFolderSweepListener* listener) {
  CString folder = GetDescPath();
  if (!folder.IsEmpty()) SweepEmptyFolders(CCheckedPath(folder), system, listener);
}

BOOL CUninstallInfo::RemoveEmptyFolderTree(CString path, CRemovalSystem& system) {
  return RemoveEmptyFolders(path, system);
}

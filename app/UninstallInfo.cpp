/*
 * Reads the installation's record in two ways, single [Comm] values through the profile reader and
 * the whole document once, and removes two traces of the installation: its key under Uninstall,
 * and the DescPath tree as far as it is empty.
 */
#include "app/UninstallInfo.h"

#include "platform/CFileFind.h"
#include "removal/FileRemoval.h"
#include "removal/RegistryKey.h"

void CUninstallInfo::LoadSetupInfo() {
  if (m_bLoaded) return;
  m_bLoaded = TRUE;
  m_setupInfo.Load(m_strPath);
}

CString CUninstallInfo::ReadCommValue(LPCSTR key) const {
  // A missing key gives an empty string; a longer value is cut to 1023 characters.
  char value[1024] = "";
  ::GetPrivateProfileStringA("Comm", key, "", value, sizeof value, m_strPath);
  return CString(value);
}

CString CUninstallInfo::GetDescPath() const { return ReadCommValue("DescPath"); }

CString CUninstallInfo::GetUnInstallFolder() const { return ReadCommValue("UnInstallFolder"); }

BOOL CUninstallInfo::DeleteUninstallKey() {
  // The GUID comes from the loaded document, so LoadSetupInfo has to come first.
  const CString& guid = m_setupInfo.m_strGUID;
  // An empty name would name the Uninstall key itself.
  if (guid.IsEmpty()) return FALSE;
  CRegistryKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kUninstallKey)) {
    key.Close();
    return FALSE;
  }
  key.DeleteSubKey(guid);
  key.Close();
  return TRUE;
}

void CUninstallInfo::RemoveDescFolder() {
  CString folder = GetDescPath();
  if (!folder.IsEmpty()) RemoveEmptyFolderTree(folder);
}

// Works from the deepest folders up: with a\b empty and a\x.txt present, b is removed and a stays.
// An entry that stays does not end the loop, so the other subfolders are still cleared.
BOOL CUninstallInfo::RemoveEmptyFolderTree(CString path) {
  if (path.IsEmpty()) return TRUE;
  CutOneTrailingBackslash(path);

  bool keep = false;
  CString pattern;
  pattern.Format("%s\\*.*", static_cast<LPCSTR>(path));
  CFileFind find;
  BOOL more = find.FindFile(pattern);
  while (more) {
    more = find.FindNextFile();
    if (find.IsDots()) continue;
    if (find.MatchesMask(FILE_ATTRIBUTE_DIRECTORY) && !find.IsReparsePoint()) {
      CString child;
      child.Format("%s\\%s", static_cast<LPCSTR>(path), static_cast<LPCSTR>(find.GetFileName()));
      if (!RemoveEmptyFolderTree(child)) keep = true;
    } else {
      // A file of any kind, or a junction or directory link, whose target
      // is not part of this tree: it stays, and so does its folder.
      keep = true;
    }
  }
  find.Close();
  if (keep) return FALSE;
  return ::RemoveDirectoryA(path) != FALSE;
}

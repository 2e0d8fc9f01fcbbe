/*
 * Reads the record through two readers, the profile reader and the document, and counts it as read
 * whole only when the document loads and the two agree. The [Comm] getters answer from the one
 * profile reading once it is taken, and from the file before that. The steps that end an uninstall
 * take their key name from the document and their folder from the profile reading, so loading
 * comes before them.
 */
#include "run/UninstallInfo.h"

#include "removal/FileRemoval.h"

namespace {

// Why a load did not read the record whole, in words.
CString LoadFault(const CSetupInfo& info, DWORD error) {
  const RecordTextForm form = info.m_reading.form;
  CString text;
  // The two conversion errors get words of their own only where the text is not in ANSI form; an
  // ANSI record is told with its error number.
  if (form != RecordTextForm::Ansi && error == ERROR_INVALID_DATA)
    text.Format("its text is not valid %s", TextFormName(form));
  else if (form != RecordTextForm::Ansi && error == ERROR_NO_UNICODE_TRANSLATION)
    text.Format("its text, in %s, holds characters that the ANSI code page %u has no form for", TextFormName(form),
                ::GetACP());
  else
    text.Format("it could not be read (error %lu)", static_cast<unsigned long>(error));
  return text;
}

}  // namespace

void CUninstallInfo::LoadSetupInfo() {
  if (m_bLoaded) return;
  // Set before the attempt, so that a failed load is not tried again.
  m_bLoaded = TRUE;
  // The profile reader's parse is done and freed before the document takes
  // its room: the two would otherwise be the process's peak together.
  ReadCommValues();
  if (!m_setupInfo.Load(m_strPath)) {
    m_bReadWhole = FALSE;
    // The error is fetched right after Load, before another call can replace it.
    m_strNotReadWhole = LoadFault(m_setupInfo, ::GetLastError());
    return;
  }
  std::vector<CReaderDisagreement> differences;
  m_bReadWhole = CompareReaders(m_setupInfo, m_profile, differences);
  if (!m_bReadWhole) {
    // Only the first difference is told. CompareReaders has to leave at least one whenever it
    // returns false, since front() needs an element.
    m_strNotReadWhole = DescribeDisagreement(differences.front());
    return;
  }
  TakeProfileValues(m_setupInfo, m_profile);
}

void CUninstallInfo::ReadCommValues() {
  if (m_bCommRead) return;
  m_bCommRead = true;
  ReadThroughProfile(m_strPath, m_profile);
  ForgetProfileCache(m_strPath);
}

CString CUninstallInfo::GetCommValue(LPCSTR key) const {
  return m_bCommRead ? m_profile.Value(key) : ReadProfileCommValue(m_strPath, key);
}

CString CUninstallInfo::GetDescPath() const { return GetCommValue(comm_key::kDescPath); }

CString CUninstallInfo::GetUnInstallFolder() const { return GetCommValue(comm_key::kUnInstallFolder); }

CString CUninstallInfo::GetAppName() const {
  const CString& loaded = m_setupInfo.m_strAppName;
  return loaded.IsEmpty() ? GetCommValue(comm_key::kAppName) : loaded;
}

InstallationView CUninstallInfo::View() const {
  return m_bReadWhole ? ViewOf(m_setupInfo) : InstallationView::Own;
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
  // What counts is that the entry is gone: if another process deleted it in the meantime, the
  // error from RemoveKey does not matter.
  if (error == ERROR_SUCCESS || !system.KeyExists(HKEY_LOCAL_MACHINE, entry)) return RemovalResult::Of(Outcome::Removed);
  // The system deletes no key that has subkeys of its own.
  if (system.HasSubkeys(HKEY_LOCAL_MACHINE, entry)) error = ERROR_DIR_NOT_EMPTY;
  return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(error));
}

void CUninstallInfo::RemoveDescFolder(CRemovalSystem& system, CFolderSweepListener* listener) {
  CString folder = GetDescPath();
  // Without a DescPath nothing is swept and the listener hears nothing.
  if (!folder.IsEmpty()) SweepEmptyFolders(CCheckedPath(folder), system, listener);
}

BOOL CUninstallInfo::RemoveEmptyFolderTree(CString path, CRemovalSystem& system) {
  return RemoveEmptyFolders(path, system);
}

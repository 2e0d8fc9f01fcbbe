#include "removal/SharedFiles.h"

#include "recordfile/RecordNames.h"

namespace {

CString Upper(CString text) {
  text.MakeUpper();
  return text;
}

}  // namespace

CSharedCounts::CSharedCounts(CRemovalSystem& system, const CString& guid) : m_system(system) {
  std::vector<CString> names;
  m_system.ListValueNames(HKEY_LOCAL_MACHINE, kSharedDllsKey, names);
  for (const CString& name : names) m_names.insert(Upper(name));
  if (m_names.empty() || guid.IsEmpty()) return;
  CString entry;
  entry.Format("%s\\%s", kUninstallKey, static_cast<LPCSTR>(guid));
  if (!m_system.KeyExists(HKEY_LOCAL_MACHINE, entry)) return;
  m_markKey = entry;
  names.clear();
  m_system.ListValueNames(HKEY_LOCAL_MACHINE, entry, names);
  const int prefix = ::lstrlenA(kReleasedMarkPrefix);
  for (const CString& name : names) {
    if (name.GetLength() > prefix && name.Left(prefix) == kReleasedMarkPrefix) m_marked.insert(Upper(name.Mid(prefix)));
  }
}

BOOL CSharedCounts::Find(const CCheckedPath& file, const CString& recorded, CSharedCount& found) {
  if (!file.IsUsable() || m_names.empty()) return FALSE;
  for (const CString& name : {file.Path(), recorded}) {
    if (!m_names.count(Upper(name))) continue;
    DWORD count = 0;
    if (m_system.QueryNumber(HKEY_LOCAL_MACHINE, kSharedDllsKey, name, count) == ERROR_SUCCESS) {
      found.valueName = name;
      found.count = count;
      found.markKey = m_markKey;
      found.releasedBefore = m_marked.count(Upper(name)) > 0;
      return TRUE;
    }
  }
  return FALSE;
}

RemovalResult ReleaseSharedFile(const CSharedCount& shared, CRemovalSystem& system) {
  DWORD after = shared.CountLeft();
  if (shared.releasedBefore) return RemovalResult::Of(after > 0 ? Outcome::NotEmpty : Outcome::Removed);
  if (!shared.markKey.IsEmpty()) {
    LONG marked = system.SetNumber(HKEY_LOCAL_MACHINE, shared.markKey, kReleasedMarkPrefix + shared.valueName, 1);
    if (marked != ERROR_SUCCESS) return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(marked));
  }
  LONG error = after > 0 ? system.SetNumber(HKEY_LOCAL_MACHINE, kSharedDllsKey, shared.valueName, after)
                         : system.RemoveValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, shared.valueName);
  if (error != ERROR_SUCCESS) return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(error));
  return RemovalResult::Of(after > 0 ? Outcome::NotEmpty : Outcome::Removed);
}

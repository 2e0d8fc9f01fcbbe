#include "removal/SharedFiles.h"

namespace {

CString Upper(CString text) {
  text.MakeUpper();
  return text;
}

}  // namespace

CSharedCounts::CSharedCounts(CRemovalSystem& system) : m_system(system) {
  std::vector<CString> names;
  m_system.ListValueNames(HKEY_LOCAL_MACHINE, kSharedDllsKey, names);
  for (const CString& name : names) m_names.insert(Upper(name));
}

BOOL CSharedCounts::Find(const CCheckedPath& file, const CString& recorded, CSharedCount& found) {
  if (!file.IsUsable() || m_names.empty()) return FALSE;
  for (const CString& name : {file.Path(), recorded}) {
    if (!m_names.count(Upper(name))) continue;
    DWORD count = 0;
    if (m_system.QueryNumber(HKEY_LOCAL_MACHINE, kSharedDllsKey, name, count) == ERROR_SUCCESS) {
      found.valueName = name;
      found.count = count;
      return TRUE;
    }
  }
  return FALSE;
}

RemovalResult ReleaseSharedFile(const CSharedCount& shared, CRemovalSystem& system) {
  DWORD after = CountAfterRelease(shared.count);
  LONG error = after > 0 ? system.SetNumber(HKEY_LOCAL_MACHINE, kSharedDllsKey, shared.valueName, after)
                         : system.RemoveValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, shared.valueName);
  if (error != ERROR_SUCCESS) return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(error));
  return RemovalResult::Of(after > 0 ? Outcome::NotEmpty : Outcome::Removed);
}

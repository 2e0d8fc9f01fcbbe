/*
 * Finds the usage count of a file and takes one installation's use off it. The constructor reads
 * the count names and this installation's marks once; Find matches files against them and puts the
 * mark key and state into its result, from which ReleaseSharedFile works. Find remembers what it
 * found, so the order of calls matters: a file's first entry gets the count plain, later ones get
 * it flagged namedBefore.
 */
#include "removal/SharedFiles.h"

#include "platform/PathParts.h"
#include "recordfile/RecordNames.h"

namespace {

CString Upper(CString text) {
  text.MakeUpper();
  return text;
}

// Where same(file, count) takes a file found before for this one: that
// file's count again, namedBefore.
template <typename Same>
bool FindEarlier(const std::vector<std::pair<CCheckedPath, CSharedCount>>& earlier, Same same, CSharedCount& found) {
  for (const auto& entry : earlier) {
    if (!same(entry.first, entry.second)) continue;
    found = entry.second;
    found.namedBefore = true;
    return true;
  }
  return false;
}

}  // namespace

CSharedCounts::CSharedCounts(CRemovalSystem& system, const CString& guid) : m_system(system) {
  std::vector<CString> names;
  m_system.ListValueNames(HKEY_LOCAL_MACHINE, kSharedDllsKey, names);
  for (const CString& name : names) m_names.insert(Upper(name));
  // On this return and the next, m_markKey stays empty, and ReleaseSharedFile then lowers the
  // count without writing a mark.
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
  // However the record spells it again: only a file of the same name can be
  // the same file, so few are opened to compare their identities.
  const CString fileName = PathNamePart(file.Path());
  auto sameFile = [&](const CCheckedPath& other, const CSharedCount&) {
    return fileName.CompareNoCase(PathNamePart(other.Path())) == 0 && IsSamePath(file, other);
  };
  if (FindEarlier(m_found, sameFile, found)) return TRUE;
  for (const CString& name : {file.Path(), recorded}) {
    if (!m_names.count(Upper(name))) continue;
    DWORD count = 0;
    // A value that is no REG_DWORD fails here, and the loop goes on to the recorded spelling.
    if (m_system.QueryNumber(HKEY_LOCAL_MACHINE, kSharedDllsKey, name, count) == ERROR_SUCCESS) {
      // Paths not recognised as one file can still lead to the same value, and counting it twice
      // would take off two uses.
      auto sameValue = [&](const CCheckedPath&, const CSharedCount& other) {
        return name.CompareNoCase(other.valueName) == 0;
      };
      if (FindEarlier(m_found, sameValue, found)) return TRUE;
      CSharedCount shared;
      shared.valueName = name;
      shared.count = count;
      shared.markKey = m_markKey;
      shared.releasedBefore = m_marked.count(Upper(name)) > 0;
      m_found.push_back({file, shared});
      found = shared;
      return TRUE;
    }
  }
  return FALSE;
}

// A count of 3 is written back as 2; a count of 1 has its value deleted. With releasedBefore the
// stored count is already the lowered one, so nothing is written. namedBefore is not looked at
// here: the caller must leave such entries out.
RemovalResult ReleaseSharedFile(const CSharedCount& shared, CRemovalSystem& system) {
  DWORD after = shared.CountLeft();
  if (shared.releasedBefore) return RemovalResult::Of(after > 0 ? Outcome::NotEmpty : Outcome::Removed);
  if (!shared.markKey.IsEmpty()) {
    LONG marked = system.SetNumber(HKEY_LOCAL_MACHINE, shared.markKey, kReleasedMarkPrefix + shared.valueName, 1);
    // The count stays untouched when the mark cannot be written, since a later run could not tell
    // it had been lowered.
    if (marked != ERROR_SUCCESS) return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(marked));
  }
  LONG error = after > 0 ? system.SetNumber(HKEY_LOCAL_MACHINE, kSharedDllsKey, shared.valueName, after)
                         : system.RemoveValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, shared.valueName);
  if (error != ERROR_SUCCESS) return RemovalResult::Of(Outcome::Failed, static_cast<DWORD>(error));
  return RemovalResult::Of(after > 0 ? Outcome::NotEmpty : Outcome::Removed);
}

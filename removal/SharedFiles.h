// Files that several installations share. Windows keeps a count for each
// in the key kSharedDllsKey below HKEY_LOCAL_MACHINE: the value's name is
// the file's full path, its data how many installations use it. Every
// common installer adds one on install and takes one off on uninstall; the
// file goes only with its last user.
#pragma once

#include <set>

#include "platform/CString.h"
#include "removal/PathRules.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalSystem.h"

constexpr char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// A file's count, as the system keeps it.
struct CSharedCount {
  CString valueName;  // the value that holds it: the file's path as its installer wrote it
  DWORD count = 0;
};

// The counts of one system, their names read once: an installation of many
// files asks for each.
class CSharedCounts {
 public:
  explicit CSharedCounts(CRemovalSystem& system);
  // TRUE and the count when file has one: a REG_DWORD named by its path as
  // recorded or as the system resolves it (value names ignore case).
  BOOL Find(const CCheckedPath& file, const CString& recorded, CSharedCount& found);

 private:
  CRemovalSystem& m_system;
  std::set<CString> m_names;  // upper case
};

// The count once this installation has let go of the file: one less, and 0
// for a count of 0 or 1.
inline DWORD CountAfterRelease(DWORD count) { return count > 1 ? count - 1 : 0; }

// Takes this installation's use off a count: the value holds one less, or
// is deleted when none is left. Removed when the value was deleted, NotEmpty
// when it holds a lower count (others still use the file), or Failed.
RemovalResult ReleaseSharedFile(const CSharedCount& shared, CRemovalSystem& system);

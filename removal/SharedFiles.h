// Files that several installations share. Windows keeps a count for each
// in the key kSharedDllsKey below HKEY_LOCAL_MACHINE: the value's name is
// the file's full path, its data how many installations use it. Every
// common installer adds one on install and takes one off on uninstall; the
// file goes only with its last user.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "platform/CString.h"
#include "removal/CheckedPath.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalSystem.h"

constexpr char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The count once this installation has let go of the file: one less, and 0
// for a count of 0 or 1.
inline DWORD CountAfterRelease(DWORD count) { return count > 1 ? count - 1 : 0; }

// An installation lets go of each count once. A run that was interrupted
// after it lowered a count, and is run again, must not lower it a second
// time: that would take the count of another installation and delete a file
// it still uses. So before a count is lowered, a mark is written into the
// installation's own entry under the Uninstall key (HKEY_LOCAL_MACHINE),
// which the end of the run deletes with the entry: a value named
// kReleasedMarkPrefix and the count's value name. An installation without
// an entry has nowhere to keep the mark; its counts are lowered as one run
// lowers them.
constexpr char kReleasedMarkPrefix[] = "SharedDLLs released: ";

// A file's count, as the system keeps it.
struct CSharedCount {
  CString valueName;  // the value that holds it: the file's path as its installer wrote it
  DWORD count = 0;
  // The installation's Uninstall entry, where the mark goes; empty: none.
  CString markKey;
  // An earlier run of this installation lowered the count already.
  bool releasedBefore = false;
  // An earlier [CopyFile] entry of the record names the same file: the
  // installation holds one reference to it, released with that entry.
  bool namedBefore = false;

  // The count once this installation has let go of the file, this run or
  // an earlier one.
  DWORD CountLeft() const { return releasedBefore ? count : CountAfterRelease(count); }
};

// The counts of one system, their names read once: an installation of many
// files asks for each.
class CSharedCounts {
 public:
  // guid: the installation's [Comm] GUID, which names its Uninstall entry.
  CSharedCounts(CRemovalSystem& system, const CString& guid);
  // TRUE and the count when file has one: a REG_DWORD named by its path as
  // recorded or as the system resolves it (value names ignore case). Asked
  // for the record's files in their order: a file found before, by its
  // identity (IsSamePath, among the files of the same name) or by the value
  // its count is under, gives that count again, namedBefore.
  BOOL Find(const CCheckedPath& file, const CString& recorded, CSharedCount& found);

 private:
  CRemovalSystem& m_system;
  std::set<CString> m_names;  // upper case
  CString m_markKey;
  std::set<CString> m_marked;  // upper case value names of the marks there
  // The files found with a count so far, each with the count it was found
  // with.
  std::vector<std::pair<CCheckedPath, CSharedCount>> m_found;
};

// Takes this installation's use off a count: the value holds one less, or
// is deleted when none is left. Removed when the value was deleted, NotEmpty
// when it holds a lower count (others still use the file), or Failed. The
// mark goes first, so that an interruption between the two leaves the count
// too high (the file stays) rather than lowered twice.
RemovalResult ReleaseSharedFile(const CSharedCount& shared, CRemovalSystem& system);

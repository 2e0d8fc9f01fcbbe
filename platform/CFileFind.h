// Directory listing in the framework's CFileFind interface. The listing
// looks one match ahead: FindFile finds the first match without making it
// current; each FindNextFile makes the next match current and returns FALSE
// when that match is the last one. The usual walk is
//   BOOL more = find.FindFile(pattern);
//   while (more) { more = find.FindNextFile(); ...current match... }
#pragma once

#include "platform/CString.h"
#include "platform/UniqueHandle.h"

class CFileFind {
 public:
  CFileFind() = default;
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;

  // TRUE when at least one entry matches pattern (wildcards as
  // FindFirstFileA takes them). No match is current yet.
  BOOL FindFile(LPCSTR pattern = "*.*", DWORD unused = 0);
  BOOL FindNextFile();
  void Close();

  BOOL IsDots() const;
  BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
  BOOL MatchesMask(DWORD mask) const { return (m_current.dwFileAttributes & mask) != 0; }
  CString GetFileName() const { return CString(m_current.cFileName); }

 private:
  UniqueFindHandle m_hFind;
  WIN32_FIND_DATAA m_current{};
  WIN32_FIND_DATAA m_next{};
  bool m_hasNext = false;
};

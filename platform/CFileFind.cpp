/*
 * Walks directory matches with two records, the current match and the one read ahead.
 */
#include "platform/CFileFind.h"

#include <cstring>

BOOL CFileFind::FindFile(LPCSTR pattern, DWORD) {
  Close();
  m_hFind.Reset(::FindFirstFileA(pattern, &m_next));
  m_hasNext = m_hFind.IsValid();
  return m_hasNext;
}

BOOL CFileFind::FindNextFile() {
  if (!m_hasNext) return FALSE;
  // Copied before the search advances, so the last match is still current when FALSE is returned.
  m_current = m_next;
  m_hasNext = ::FindNextFileA(m_hFind.Get(), &m_next) != FALSE;
  return m_hasNext;
}

void CFileFind::Close() {
  m_hFind.Close();
  m_hasNext = false;
}

BOOL CFileFind::IsDots() const {
  if (!IsDirectory()) return FALSE;
  const char* name = m_current.cFileName;
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

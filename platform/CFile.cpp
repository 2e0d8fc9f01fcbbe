/*
 * Reads a file through an owned Win32 handle and keeps an error flag that failed reads set and
 * only Open clears.
 */
#include "platform/CFile.h"

BOOL CFile::Open(LPCSTR fileName, UINT openFlags) {
  (void)openFlags;  // modeRead is the only mode the program uses
  Close();
  m_hFile.Reset(::CreateFileA(fileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  m_bReadError = FALSE;
  return m_hFile.IsValid();
}

UINT CFile::Read(void* buffer, UINT count) {
  // Reading without an open file counts as an error, not as the end of the file.
  if (!m_hFile.IsValid()) {
    m_bReadError = TRUE;
    return 0;
  }
  DWORD read = 0;
  if (!::ReadFile(m_hFile.Get(), buffer, count, &read, nullptr)) {
    m_bReadError = TRUE;
    return 0;
  }
  return read;
}

BOOL CFile::SeekToBegin() {
  LARGE_INTEGER zero{};
  return m_hFile.IsValid() && ::SetFilePointerEx(m_hFile.Get(), zero, nullptr, FILE_BEGIN);
}

void CFile::Close() { m_hFile.Close(); }

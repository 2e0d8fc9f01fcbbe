// A file opened for reading, in the framework's CFile interface. Nothing
// throws: a failed Open returns FALSE, and a failed Read returns 0 and is
// told apart from the end of the file by HasReadError().
#pragma once

#include "platform/CString.h"
#include "platform/UniqueHandle.h"

class CFile {
 public:
  enum OpenFlags : UINT {
    // Reading only, the file must exist, and no one else may open it while
    // it is open (the framework's compatibility share mode is exclusive).
    modeRead = 0x0000,
  };

  CFile() = default;
  ~CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  BOOL Open(LPCSTR fileName, UINT openFlags);
  // Up to count bytes into buffer; the number read, 0 at the end or on error.
  UINT Read(void* buffer, UINT count);
  // Back to the first byte, for reading the file once more. FALSE when the
  // file is not open or the system refuses.
  BOOL SeekToBegin();
  void Close();
  BOOL HasReadError() const { return m_bReadError; }

 private:
  UniqueFileHandle m_hFile;
  BOOL m_bReadError = FALSE;
};

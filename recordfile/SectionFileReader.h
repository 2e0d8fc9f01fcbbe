// Reads a record file line by line: skips empty lines, follows section
// headers, and returns every other line trimmed. A line ends at a carriage
// return; a line feed is an ordinary byte (the one after a carriage return
// is trimmed off the next line), and NUL bytes are dropped.
#pragma once

#include <vector>

#include "platform/CFile.h"
#include "platform/CString.h"
#include "recordfile/RecordLoadObserver.h"

// The record file's bytes, read in blocks.
class CRecordFileStream {
 public:
  explicit CRecordFileStream(CFile& file) : m_file(file) {}

  // Up to and not including the next carriage return, appended to out;
  // FALSE when the file ended (or a read failed) before one was found.
  BOOL ReadUntilCarriageReturn(CString& out);
  // Forgets the bytes read ahead, for a file opened anew.
  void Reset() { m_consumed = m_pos = m_end = 0; }
  // Offset in the file of the next byte to be read.
  ULONGLONG Position() const { return m_consumed + m_pos; }

 private:
  BOOL Fill();

  CFile& m_file;
  std::vector<char> m_buffer = std::vector<char>(64 * 1024);
  ULONGLONG m_consumed = 0;  // bytes of the file before the buffer
  size_t m_pos = 0;
  size_t m_end = 0;
};

// Reads one raw line into line. eof becomes TRUE when the file ended before
// a carriage return; line then holds what was read.
void ReadRawLine(CRecordFileStream& file, CString& line, BOOL& eof);

class CSectionFileReader {
 public:
  CSectionFileReader() = default;
  virtual ~CSectionFileReader();
  CSectionFileReader(const CSectionFileReader&) = delete;
  CSectionFileReader& operator=(const CSectionFileReader&) = delete;

  // Opens for reading, exclusively; FALSE when the file cannot be opened.
  BOOL Open(CString path);
  void Close();
  BOOL IsEOF() const { return m_bEOF; }
  // The next line that is neither empty nor a section header, trimmed;
  // FALSE when the file ends first or a read fails.
  BOOL ReadDataLine(CString& line);
  // A read failed (as opposed to the file ending).
  BOOL HasReadError() const { return m_file.HasReadError(); }
  // Offset in the file where the raw text of the line last returned starts.
  ULONGLONG GetLineOffset() const { return m_lineOffset; }
  // A line read held a line feed before a section header or began with a
  // bracket and held one: the file ends its lines with line feeds alone,
  // which this reader does not take as line ends.
  BOOL HasJoinedLines() const { return m_bJoinedLines; }
  // Told of every section header met; none by default.
  void SetObserver(CRecordLoadObserver* observer) { m_pObserver = observer; }

  CFile m_file;
  BOOL m_bEOF = FALSE;
  CString m_strSection;

 private:
  CRecordFileStream m_stream{m_file};
  ULONGLONG m_lineOffset = 0;
  BOOL m_bJoinedLines = FALSE;
  CRecordLoadObserver* m_pObserver = nullptr;
};

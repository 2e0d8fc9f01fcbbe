// Reads a record file line by line: skips empty lines, follows section
// headers, and returns every other line trimmed. A line ends at a carriage
// return; a line feed is an ordinary byte (the one after a carriage return
// is trimmed off the next line), and NUL bytes are dropped. A text with a
// byte order mark, or UTF-8 without one, is read converted to the ANSI code
// page (RecordEncoding.h).
#pragma once

#include <set>
#include <vector>

#include "platform/CFile.h"
#include "platform/CString.h"
#include "recordfile/RecordEncoding.h"
#include "recordfile/RecordLoadObserver.h"

// The record file's bytes, read in blocks.
class CRecordFileStream {
 public:
  explicit CRecordFileStream(CFile& file) : m_file(file) {}

  // Reads the first block and decides the text's form (RecordEncoding.h).
  // Where the file starts with a byte order mark, or is UTF-8 without one,
  // reads all of it and from then on serves its text converted to the ANSI
  // code page, without the mark. FALSE when a read fails, or when the text
  // does not convert (error: see ConvertToAnsi).
  BOOL Start(RecordTextForm& form, DWORD& error);
  // Up to and not including the next carriage return, appended to out;
  // FALSE when the file ended (or a read failed) before one was found.
  BOOL ReadUntilCarriageReturn(CString& out);
  // Forgets the bytes read ahead, for a file opened anew.
  void Reset();
  // Offset in the text of the next byte to be read: in the file itself, or
  // in the converted text of a file with a mark.
  ULONGLONG Position() const { return m_consumed + m_pos; }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;

  BOOL Fill();
  // For a text without a mark: form becomes Utf8NoMark where the text is
  // UTF-8, and the stream is at the text's start again. FALSE, error set,
  // when a read fails.
  BOOL DecideUnmarked(RecordTextForm& form, DWORD& error);

  CFile& m_file;
  std::vector<char> m_buffer = std::vector<char>(kBlockSize);
  ULONGLONG m_consumed = 0;  // bytes of the text before the buffer
  size_t m_pos = 0;
  size_t m_end = 0;
  // The buffer holds the whole converted text; the file is read no more.
  bool m_converted = false;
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

  // Opens for reading, exclusively; FALSE when the file cannot be opened,
  // its first read fails, or its text does not convert to the ANSI code
  // page (GetLastError() as ConvertToAnsi tells it).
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
  // The form of the file's text, known once Open has read its first block.
  RecordTextForm GetTextForm() const { return m_textForm; }
  // The names of the section headers met so far, each once. "[]" names
  // none: the lines under it are in no section.
  const std::set<CString>& GetSectionNames() const { return m_sectionNames; }
  // Told of every section header met; none by default.
  void SetObserver(CRecordLoadObserver* observer) { m_pObserver = observer; }

  CFile m_file;
  BOOL m_bEOF = FALSE;
  CString m_strSection;

 private:
  CRecordFileStream m_stream{m_file};
  ULONGLONG m_lineOffset = 0;
  RecordTextForm m_textForm = RecordTextForm::Ansi;
  std::set<CString> m_sectionNames;
  CRecordLoadObserver* m_pObserver = nullptr;
};

#include "recordfile/SectionFileReader.h"

#include <cstring>

#include "recordfile/RecordText.h"

BOOL CRecordFileStream::Fill() {
  UINT read = m_file.Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
  m_consumed += m_end;
  m_pos = 0;
  m_end = read;
  return read > 0;
}

BOOL CRecordFileStream::ReadUntilCarriageReturn(CString& out) {
  for (;;) {
    if (m_pos == m_end && !Fill()) return FALSE;
    const char* start = m_buffer.data() + m_pos;
    size_t available = m_end - m_pos;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', available));
    size_t take = cr ? static_cast<size_t>(cr - start) : available;
    // NUL bytes are dropped from the line.
    const char* chunk = start;
    const char* stop = start + take;
    while (chunk < stop) {
      const char* nul = static_cast<const char*>(std::memchr(chunk, '\0', static_cast<size_t>(stop - chunk)));
      const char* end = nul ? nul : stop;
      out.Append(chunk, static_cast<int>(end - chunk));
      chunk = nul ? nul + 1 : stop;
    }
    m_pos += take;
    if (cr) {
      ++m_pos;  // the carriage return is not part of the line
      return TRUE;
    }
  }
}

void ReadRawLine(CRecordFileStream& file, CString& line, BOOL& eof) {
  line.Empty();
  eof = !file.ReadUntilCarriageReturn(line);
}

CSectionFileReader::~CSectionFileReader() { Close(); }

BOOL CSectionFileReader::Open(CString path) {
  m_stream.Reset();
  if (!m_file.Open(path, CFile::modeRead)) return FALSE;
  m_bEOF = FALSE;
  return TRUE;
}

void CSectionFileReader::Close() { m_file.Close(); }

BOOL CSectionFileReader::ReadDataLine(CString& line) {
  if (m_bEOF) return FALSE;
  for (;;) {
    ULONGLONG start = m_stream.Position();
    ReadRawLine(m_stream, line, m_bEOF);
    // A line cut short by a failed read is not a line of the file: taking
    // it would store a truncated path or value.
    if (m_bEOF && HasReadError()) {
      line.Empty();
      return FALSE;
    }
    TrimWhiteSpace(line);
    if (!line.IsEmpty()) {
      CString name;
      if (!IsSectionHeader(line, name)) {
        if (line.Find('\n') >= 0 && (line[0] == '[' || line.Find("\n[") >= 0)) m_bJoinedLines = TRUE;
        m_lineOffset = start;
        return TRUE;
      }
      m_strSection = name;
      if (m_pObserver) m_pObserver->OnSectionHeader(start, m_strSection);
    }
    if (m_bEOF) return FALSE;
  }
}

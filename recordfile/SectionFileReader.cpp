#include "recordfile/SectionFileReader.h"

#include <cstring>

#include "recordfile/RecordText.h"

BOOL CRecordFileStream::Fill() {
  UINT read = m_converted ? 0 : m_file.Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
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

void CRecordFileStream::Reset() {
  m_consumed = m_pos = m_end = 0;
  if (!m_converted) return;
  m_converted = false;
  std::vector<char>(kBlockSize).swap(m_buffer);
}

BOOL CRecordFileStream::Start(RecordTextForm& form, DWORD& error) {
  Reset();
  Fill();
  if (m_file.HasReadError()) {
    error = ::GetLastError();
    return FALSE;
  }
  size_t markLength = 0;
  form = DetectMark(m_buffer.data(), m_end, markLength);
  if (form == RecordTextForm::Ansi && !DecideUnmarked(form, error)) return FALSE;
  if (form == RecordTextForm::Ansi) return TRUE;
  // Converted texts are rare and small; the plain one keeps its reading in
  // blocks.
  std::string text(m_buffer.data() + markLength, m_end - markLength);
  while (UINT read = m_file.Read(m_buffer.data(), static_cast<UINT>(m_buffer.size())))
    text.append(m_buffer.data(), read);
  if (m_file.HasReadError()) {
    error = ::GetLastError();
    return FALSE;
  }
  if (!ConvertToAnsi(form, text, error)) return FALSE;
  m_buffer.assign(text.begin(), text.end());
  m_consumed = 0;
  m_pos = 0;
  m_end = m_buffer.size();
  m_converted = true;
  return TRUE;
}

BOOL CRecordFileStream::DecideUnmarked(RecordTextForm& form, DWORD& error) {
  // Whether a text without a mark is UTF-8 takes all of it, unless a byte
  // rules it out first, which in a text of the ANSI code page with a
  // character beyond ASCII comes early. A text longer than the first block
  // is read again from its start once that is told.
  CUtf8Scan scan;
  scan.Feed(m_buffer.data(), m_end);
  const bool readOn = m_end == m_buffer.size() && ScanRestOfFile(m_file, scan);
  if (m_file.HasReadError() || (readOn && !m_file.SeekToBegin())) {
    error = ::GetLastError();
    return FALSE;
  }
  if (readOn) {
    Reset();
    Fill();
  }
  if (scan.IsUtf8()) form = RecordTextForm::Utf8NoMark;
  return TRUE;
}

void ReadRawLine(CRecordFileStream& file, CString& line, BOOL& eof) {
  line.Empty();
  eof = !file.ReadUntilCarriageReturn(line);
}

CSectionFileReader::~CSectionFileReader() { Close(); }

BOOL CSectionFileReader::Open(CString path) {
  m_stream.Reset();
  m_textForm = RecordTextForm::Ansi;
  m_sectionNames.clear();
  if (!m_file.Open(path, CFile::modeRead)) return FALSE;
  DWORD error = ERROR_SUCCESS;
  if (!m_stream.Start(m_textForm, error)) {
    m_file.Close();
    ::SetLastError(error);
    return FALSE;
  }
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
        m_lineOffset = start;
        return TRUE;
      }
      m_strSection = name;
      if (!name.IsEmpty()) m_sectionNames.insert(name);
      if (m_pObserver) m_pObserver->OnSectionHeader(start, m_strSection);
    }
    if (m_bEOF) return FALSE;
  }
}

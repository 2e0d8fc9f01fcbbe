// Writing the document as a record file in canonical form.
#include <charconv>
#include <cstring>

#include "platform/UniqueHandle.h"
#include "recordfile/SetupInfo.h"
#include "recordfile/WriteCheck.h"

namespace {

// Gathers one line on the stack and appends it to out at once. The pieces
// of known length are copied inline; a line costs about a third of what
// appending its pieces one by one costs.
class CLineBuilder {
 public:
  explicit CLineBuilder(CString& out) : m_out(out) {}
  CLineBuilder(const CLineBuilder&) = delete;
  CLineBuilder& operator=(const CLineBuilder&) = delete;

  CLineBuilder& Put(const char* text, int length) {
    if (!MakeRoom(length)) {
      m_out.Append(text, length);
      return *this;
    }
    std::memcpy(m_buffer + m_used, text, static_cast<size_t>(length));
    m_used += length;
    return *this;
  }
  template <int N>
  CLineBuilder& Put(const char (&text)[N]) {
    static_assert(N - 1 <= 64, "for short literals only");
    MakeRoom(N - 1);
    std::memcpy(m_buffer + m_used, text, N - 1);
    m_used += N - 1;
    return *this;
  }
  CLineBuilder& Put(const CString& text) { return Put(text, text.GetLength()); }
  CLineBuilder& PutText(const char* text) { return Put(text, static_cast<int>(std::strlen(text))); }
  CLineBuilder& Put(char ch) {
    MakeRoom(1);
    m_buffer[m_used++] = ch;
    return *this;
  }
  CLineBuilder& PutNumber(int number) {
    MakeRoom(kNumberRoom);
    auto result = std::to_chars(m_buffer + m_used, m_buffer + m_used + kNumberRoom, number);
    m_used = static_cast<int>(result.ptr - m_buffer);
    return *this;
  }
  // Adds the line end and appends the line.
  void End() {
    Put("\r\n");
    Pass();
  }

 private:
  static constexpr int kNumberRoom = 12;

  // Room for length more bytes in the buffer, passing what it holds on if
  // need be. FALSE when length does not fit even in an empty buffer.
  bool MakeRoom(int length) {
    if (m_used + length <= static_cast<int>(sizeof m_buffer)) return true;
    Pass();
    return length <= static_cast<int>(sizeof m_buffer);
  }
  void Pass() {
    m_out.Append(m_buffer, m_used);
    m_used = 0;
  }

  CString& m_out;
  char m_buffer[256];
  int m_used = 0;
};

// "Item<index>=<value>\r\n".
void AppendItemLine(CString& out, int index, const CString& value) {
  CLineBuilder(out).Put("Item").PutNumber(index).Put('=').Put(value).End();
}

// "Item<index>_<suffix>=<value>\r\n".
template <int N>
void AppendItemLine(CString& out, int index, const char (&suffix)[N], const CString& value) {
  CLineBuilder(out).Put("Item").PutNumber(index).Put('_').Put(suffix).Put('=').Put(value).End();
}

// A suffixed line for key, when the item has the key.
template <int N>
void AppendIfPresent(CString& out, const CSetupItem* item, int index, const char (&key)[N]) {
  if (const CString* value = item->FindValue(key)) AppendItemLine(out, index, key, *value);
}

// A suffixed line for key, when the item has the key with a value that is
// not empty.
template <int N>
void AppendIfNotEmpty(CString& out, const CSetupItem* item, int index, const char (&key)[N]) {
  const CString* value = item->FindValue(key);
  if (value && !value->IsEmpty()) AppendItemLine(out, index, key, *value);
}

// Ends a compound main line, with a comma after an empty last field or one
// that ends in white space, so that the field reads back as it stands.
void EndMainLine(CLineBuilder& line, const CString& lastField) {
  if (NeedsClosingComma(lastField)) line.Put(',');
  line.End();
}

void AppendCopyFileItem(CString& out, const CSetupItem* item, int index) {
  const CString* fileName = item->FindValue("FileName");
  if (!fileName) return;
  AppendItemLine(out, index, *fileName);
  AppendIfPresent(out, item, index, "RegType");
  AppendIfPresent(out, item, index, "Uninstall");
  AppendIfPresent(out, item, index, "FileGroup");
  AppendIfNotEmpty(out, item, index, "ModifyDate");
  AppendIfNotEmpty(out, item, index, "UpdateType");
}

void AppendCreateDirItem(CString& out, const CSetupItem* item, int index) {
  if (const CString* dirName = item->FindValue("DirName")) AppendItemLine(out, index, *dirName);
}

void AppendRegItem(CString& out, const CSetupItem* item, int index) {
  const CString* type = item->FindValue("Type");
  const CString* root = item->FindValue("Root");
  const CString* path = item->FindValue("Path");
  const CString* name = item->FindValue("Name");
  // A line whose Path and Name had more than one reading goes back as it
  // was read, so that it keeps all of them.
  const CString* pathAndName = path || name ? nullptr : item->FindValue("PathAndName");
  if (!type || !root || (!pathAndName && (!path || !name))) return;
  CLineBuilder line(out);
  line.Put("Item").PutNumber(index).Put('=');
  line.Put(*type).Put(',').Put(*root).Put(',');
  if (pathAndName) {
    line.Put(*pathAndName).End();
  } else {
    line.Put(*path).Put(',').Put(*name);
    EndMainLine(line, *name);
  }
  // Every registry item gets the suffixed lines it has, a "Key" item too:
  // the removal rule reads "Uninstall" and "UpdateType" of keys as well.
  AppendIfPresent(out, item, index, "DataType");
  AppendIfPresent(out, item, index, "Data");
  AppendIfPresent(out, item, index, "Uninstall");
  AppendIfNotEmpty(out, item, index, "UpdateType");
}

void AppendShellObjItem(CString& out, const CSetupItem* item, int index) {
  const CString* type = item->FindValue("Type");
  const CString* path = item->FindValue("Path");
  if (!type || !path) return;
  CLineBuilder line(out);
  line.Put("Item").PutNumber(index).Put('=').Put(*type).Put(',').Put(*path);
  EndMainLine(line, *path);
}

BOOL WriteBytes(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(file, data, chunk, &written, nullptr)) return FALSE;
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
    data += written;
    size -= written;
  }
  return TRUE;
}

}  // namespace

CString CSetupInfo::FormatCopyFileItem(const CSetupItem* item, int index) {
  CString out;
  AppendCopyFileItem(out, item, index);
  return out;
}

CString CSetupInfo::FormatCreateDirItem(const CSetupItem* item, int index) {
  CString out;
  AppendCreateDirItem(out, item, index);
  return out;
}

CString CSetupInfo::FormatRegItem(const CSetupItem* item, int index) {
  CString out;
  AppendRegItem(out, item, index);
  return out;
}

CString CSetupInfo::FormatShellObjItem(const CSetupItem* item, int index) {
  CString out;
  AppendShellObjItem(out, item, index);
  return out;
}

BOOL CSetupInfo::WriteLine(HANDLE file, const CString& text, BOOL appendLineEnd) {
  LARGE_INTEGER zero{};
  if (!::SetFilePointerEx(file, zero, nullptr, FILE_END)) return FALSE;
  if (!WriteBytes(file, text, static_cast<size_t>(text.GetLength()))) return FALSE;
  return !appendLineEnd || WriteBytes(file, "\r\n", 2);
}

namespace {

// The canonical text goes to the file in pieces of about this size: one
// buffer filled and written again and again costs far less than the whole
// text built in memory.
constexpr int kWriteChunk = 256 * 1024;

class CRecordWriter {
 public:
  explicit CRecordWriter(HANDLE file) : m_file(file) {}
  CRecordWriter(const CRecordWriter&) = delete;
  CRecordWriter& operator=(const CRecordWriter&) = delete;

  CString& Text() { return m_text; }
  void AddLine(const char* key, const CString& value) {
    CLineBuilder(m_text).PutText(key).Put('=').Put(value).End();
  }
  void AddLine(const char* key, int number) { CLineBuilder(m_text).PutText(key).Put('=').PutNumber(number).End(); }
  void AddLine(const char* text) { CLineBuilder(m_text).PutText(text).End(); }

  // Writes the text gathered so far once there is enough of it.
  void WriteWhenFull() {
    if (m_text.GetLength() >= kWriteChunk) WriteRest();
  }
  // Writes the text gathered so far. FALSE when this or any earlier write
  // failed; after a failure nothing more is written.
  BOOL WriteRest() {
    if (m_ok && !m_text.IsEmpty()) m_ok = CSetupInfo::WriteLine(m_file, m_text, FALSE);
    m_text.Empty();
    return m_ok;
  }

 private:
  HANDLE m_file;
  CString m_text;
  BOOL m_ok = TRUE;
};

// One item section: header, items numbered from 1 (an item that cannot be
// written still takes its number), and the count of all items.
void WriteSection(CRecordWriter& writer, const char* header, const CSetupItemList& list,
                  void (*append)(CString&, const CSetupItem*, int)) {
  writer.AddLine(header);
  int index = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    append(writer.Text(), list.GetNext(pos), ++index);
    writer.WriteWhenFull();
  }
  writer.AddLine("Count", static_cast<int>(list.GetCount()));
}

BOOL WriteRecord(const CSetupInfo& info, HANDLE file) {
  CRecordWriter writer(file);
  WriteSection(writer, "[CopyFile]", info.m_lstCopyFile, AppendCopyFileItem);
  WriteSection(writer, "[CreateDir]", info.m_lstCreateDir, AppendCreateDirItem);
  WriteSection(writer, "[RegItem]", info.m_lstRegItem, AppendRegItem);
  WriteSection(writer, "[ShellObj]", info.m_lstShellObj, AppendShellObjItem);
  writer.AddLine("[Comm]");
  for (const CCommKeyFormat& comm : kCommKeys) {
    if (!comm.text) {
      writer.AddLine(comm.key, info.*comm.number);
    } else if (!comm.optional || !(info.*comm.text).IsEmpty()) {
      writer.AddLine(comm.key, info.*comm.text);
    }
  }
  return writer.WriteRest();
}

// A new, empty file beside target, open for writing without sharing.
UniqueFileHandle CreateFileBeside(const CString& target, CString& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    path.Format("%s.%lx-%d.tmp", static_cast<LPCSTR>(target), GetCurrentProcessId(), attempt);
    UniqueFileHandle file(::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsValid()) return file;
    DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return UniqueFileHandle();
}

}  // namespace

BOOL CSetupInfo::Save(CString path) {
  m_strFilePath = path;
  if (m_strFilePath.IsEmpty()) return FALSE;

  // A record that would read back otherwise is not written at all: an
  // installer learns of it at once, and no later item of a section loses
  // its number to an earlier one.
  std::vector<CUnwritableValue> unwritable;
  if (!FindUnwritable(*this, unwritable, 1)) {
    ::SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }

  // Windows refuses to replace a read-only file, but Wine's MoveFileExA
  // replaces it; refuse here so that a read-only record stays on both.
  DWORD attributes = ::GetFileAttributesA(m_strFilePath);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }

  CString tempPath;
  UniqueFileHandle file = CreateFileBeside(m_strFilePath, tempPath);
  if (!file.IsValid()) return FALSE;

  BOOL saved = WriteRecord(*this, file.Get()) && ::FlushFileBuffers(file.Get());
  DWORD error = saved ? ERROR_SUCCESS : ::GetLastError();
  if (!::CloseHandle(file.Release()) && saved) {
    saved = FALSE;
    error = ::GetLastError();
  }
  if (saved && !::MoveFileExA(tempPath, m_strFilePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    saved = FALSE;
    error = ::GetLastError();
  }
  if (!saved) {
    ::DeleteFileA(tempPath);
    ::SetLastError(error);
  }
  return saved;
}

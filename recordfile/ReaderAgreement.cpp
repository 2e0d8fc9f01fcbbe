#include "recordfile/ReaderAgreement.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/CrtScan.h"
#include "platform/UniqueHandle.h"

namespace {

// The run's buffers for a [Comm] value, and for AppName as the question
// shows it; and one that holds any value a record can give, to tell a value
// the run's buffer cut.
constexpr DWORD kCommValueRoom = 1024;
constexpr DWORD kShownValueRoom = 200;
constexpr DWORD kWholeValueRoom = 64 * 1024;

// What the profile reader gives for a key it finds no line for. No value
// can hold it: a line feed ends every line to the profile reader.
constexpr char kNoLine[] = "\n\x01";

// The keys the profile reader reads, in their profileOrder.
const CCommKeyFormat* const* ProfileKeys() {
  static const auto keys = [] {
    std::array<const CCommKeyFormat*, kProfileKeyCount> ordered{};
    for (const CCommKeyFormat& comm : kCommKeys) {
      if (comm.profileOrder > 0) ordered[static_cast<size_t>(comm.profileOrder - 1)] = &comm;
    }
    return ordered;
  }();
  return keys.data();
}

// The place of key's value in a reading; -1 for a key the profile reader
// does not read.
int ProfileSlot(LPCSTR key) {
  const CCommKeyFormat* const* keys = ProfileKeys();
  for (int i = 0; i < kProfileKeyCount; ++i) {
    if (std::strcmp(keys[i]->key, key) == 0) return i;
  }
  return -1;
}

// key's value through the profile reader, in room characters; found tells
// whether a line gives it.
CString ReadCommValue(const CString& file, LPCSTR key, DWORD room, bool& found) {
  std::vector<char> value(room, '\0');
  ::GetPrivateProfileStringA(kCommSection, key, kNoLine, value.data(), room, file);
  found = std::strcmp(value.data(), kNoLine) != 0;
  return found ? CString(value.data()) : CString();
}

void ReadSectionNames(const CString& file, std::set<CString>& names) {
  std::vector<char> buffer(4096);
  DWORD length = 0;
  for (;;) {
    length = ::GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), file);
    // A list that does not fit comes back cut, its length two short of the
    // buffer's.
    if (length + 2 < buffer.size() || buffer.size() >= (64u << 20)) break;
    buffer.resize(buffer.size() * 4);
  }
  const char* name = buffer.data();
  const char* end = buffer.data() + length;
  while (name < end) {
    CString text(name);
    name += text.GetLength() + 1;
    if (!text.IsEmpty()) names.insert(text);
  }
}

// The file the profile reader reads for a record: the record itself, or,
// for a text the record reader reads converted, a copy of the converted
// text in the temporary folder, which no one else may change while it is
// read and which goes with the object.
class CProfileSource {
 public:
  explicit CProfileSource(const CString& record) : m_file(record) {}
  ~CProfileSource() {
    if (m_copy.IsEmpty()) return;
    ForgetProfileCache(m_copy);
    m_hold.Close();
    ::DeleteFileA(m_copy);
  }
  CProfileSource(const CProfileSource&) = delete;
  CProfileSource& operator=(const CProfileSource&) = delete;

  // Decides the record's form and, for a converted one, makes the copy.
  // FALSE where the text does not convert or no copy can be made: then
  // the profile reader reads nothing.
  BOOL Prepare(RecordTextForm& form) {
    // A record that cannot be read is not the profile reader's to read
    // either: it reads what it finds, as before.
    DWORD error = ERROR_SUCCESS;
    if (!DecideFileTextForm(m_file, form, error) || form == RecordTextForm::Ansi) return TRUE;
    std::string text;
    BOOL readFailed = FALSE;
    if (!ReadRecordText(m_file, text, form, error, readFailed)) return readFailed;
    return MakeCopy(text);
  }
  const CString& File() const { return m_file; }

 private:
  BOOL MakeCopy(const std::string& text) {
    char temp[MAX_PATH];
    const DWORD length = ::GetTempPathA(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH) return FALSE;
    CString path;
    for (int attempt = 0; attempt < 100 && path.IsEmpty(); ++attempt) {
      CString candidate;
      candidate.Format("%sSetup-%lx-%d.qxf", temp, ::GetCurrentProcessId(), attempt);
      UniqueFileHandle file(::CreateFileA(candidate, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY,
                                          nullptr));
      if (!file) {
        if (::GetLastError() != ERROR_FILE_EXISTS) return FALSE;
        continue;
      }
      path = candidate;
      DWORD written = 0;
      const BOOL wrote = text.empty() || (::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()),
                                                      &written, nullptr) &&
                                          written == text.size());
      file.Close();
      if (!wrote) {
        ::DeleteFileA(path);
        return FALSE;
      }
    }
    if (path.IsEmpty()) return FALSE;
    m_copy = path;
    // Held open for reading only, so that no one writes, renames or
    // deletes it while the profile reader reads it; what it holds is what
    // was written.
    m_hold.Reset(::CreateFileA(m_copy, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!m_hold || !HoldsText(text)) return FALSE;
    m_file = m_copy;
    return TRUE;
  }
  bool HoldsText(const std::string& text) {
    std::string held(text.size() + 1, '\0');
    DWORD read = 0;
    if (!::ReadFile(m_hold.Get(), &held[0], static_cast<DWORD>(held.size()), &read, nullptr)) return false;
    held.resize(read);
    return held == text;
  }

  CString m_file;
  CString m_copy;
  UniqueFileHandle m_hold;
};

// A name or value as a message shows it: control characters made visible,
// and a text that holds a file's worth of lines cut short.
CString Shown(const CString& text) {
  constexpr int kShown = 80;
  CString shown;
  for (int i = 0; i < text.GetLength() && i < kShown; ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\r')
      shown += "\\r";
    else if (ch == '\n')
      shown += "\\n";
    else if (ch < 0x20) {
      CString escape;
      escape.Format("\\x%02X", ch);
      shown += escape;
    } else
      shown += text[i];
  }
  if (text.GetLength() > kShown) shown += "...";
  return shown;
}

CString Quote(const CString& text) { return "\"" + Shown(text) + "\""; }

// A character the profile reader trims from the ends of a value: white
// space, Ctrl-Z, and beyond ASCII what the system calls a space.
bool IsTrimmedByProfileReader(const CString& text, bool last) {
  const unsigned char ch = static_cast<unsigned char>(text[last ? text.GetLength() - 1 : 0]);
  if (ch < 0x80) return IsCSpace(static_cast<char>(ch)) || ch == 0x1A;
  std::vector<wchar_t> wide(static_cast<size_t>(text.GetLength()) + 1);
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), wide.data(), static_cast<int>(wide.size()));
  if (length <= 0) return true;
  WORD type = 0;
  if (!::GetStringTypeW(CT_CTYPE1, &wide[last ? static_cast<size_t>(length - 1) : 0], 1, &type)) return true;
  return (type & C1_SPACE) != 0;
}

}  // namespace

void ForgetProfileCache(const CString& path) {
  // The documented way to have the system flush the file it keeps parsed:
  // nothing is written.
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);
}

const CString& CProfileReading::Value(LPCSTR key) const {
  static const CString kNone;
  const int slot = ProfileSlot(key);
  return slot >= 0 ? values[slot] : kNone;
}

bool CProfileReading::Found(LPCSTR key) const {
  const int slot = ProfileSlot(key);
  return slot >= 0 && found[slot];
}

void CProfileReading::SetValue(LPCSTR key, const CString& value) {
  const int slot = ProfileSlot(key);
  if (slot < 0) return;
  values[slot] = value;
  found[slot] = true;
}

CString ReadProfileCommValue(const CString& path, LPCSTR key) {
  CProfileSource source(path);
  RecordTextForm form = RecordTextForm::Ansi;
  if (!source.Prepare(form)) return CString();
  bool found = false;
  return ReadCommValue(source.File(), key, kCommValueRoom, found);
}

void ReadThroughProfile(const CString& path, CProfileReading& reading) {
  reading = CProfileReading();
  CProfileSource source(path);
  reading.converted = source.Prepare(reading.form);
  if (!reading.converted) return;
  ReadSectionNames(source.File(), reading.sections);
  const CCommKeyFormat* const* keys = ProfileKeys();
  for (int i = 0; i < kProfileKeyCount; ++i) {
    const bool shown = keys[i]->profile == ProfileRead::Shown;
    bool found = false;
    reading.values[i] = ReadCommValue(source.File(), keys[i]->key, shown ? kShownValueRoom : kCommValueRoom, found);
    reading.found[i] = found;
    // A value that filled the run's buffer may go on beyond it.
    if (found && !shown && reading.values[i].GetLength() == static_cast<int>(kCommValueRoom) - 1)
      reading.cut[i] = ReadCommValue(source.File(), keys[i]->key, kWholeValueRoom, found).GetLength() >
                       reading.values[i].GetLength();
  }
}

void TakeProfileValues(CSetupInfo& info, const CProfileReading& profile) {
  const CCommKeyFormat* const* keys = ProfileKeys();
  for (int i = 0; i < kProfileKeyCount; ++i) {
    if (keys[i]->profile == ProfileRead::Taken && profile.found[i]) info.*keys[i]->text = profile.values[i];
  }
}

BOOL CompareReaders(const CSetupInfo& info, const CProfileReading& profile, std::vector<CReaderDisagreement>& found) {
  using Kind = CReaderDisagreement::Kind;
  const size_t before = found.size();
  const std::set<CString>& ours = info.m_reading.sections;
  for (const CString& name : ours) {
    if (!profile.sections.count(name)) found.push_back({Kind::SectionOnlyInRecordReader, name, CString(), CString()});
  }
  for (const CString& name : profile.sections) {
    if (!ours.count(name)) found.push_back({Kind::SectionOnlyInProfileReader, name, CString(), CString()});
  }
  const CCommKeyFormat* const* keys = ProfileKeys();
  for (int i = 0; i < kProfileKeyCount; ++i) {
    const CCommKeyFormat& key = *keys[i];
    const CString& record = info.*key.text;
    switch (key.profile) {
      case ProfileRead::No:
      case ProfileRead::Shown:
        break;
      case ProfileRead::Compared:
        if (profile.cut[i])
          found.push_back({Kind::CommValueCut, key.key, record, profile.values[i]});
        else if (record != profile.values[i])
          found.push_back({Kind::CommValue, key.key, record, profile.values[i]});
        break;
      case ProfileRead::Taken:
        if (profile.cut[i])
          found.push_back({Kind::CommValueCut, key.key, record, profile.values[i]});
        else if (!profile.found[i] && !record.IsEmpty())
          found.push_back({Kind::CommLineMissed, key.key, record, CString()});
        break;
    }
  }
  return found.size() == before;
}

CString DescribeDisagreement(const CReaderDisagreement& disagreement) {
  switch (disagreement.kind) {
    case CReaderDisagreement::Kind::SectionOnlyInRecordReader:
      return "the record reader sees a section [" + Shown(disagreement.name) +
             "], the system's profile reader does not";
    case CReaderDisagreement::Kind::SectionOnlyInProfileReader:
      return "the system's profile reader sees a section [" + Shown(disagreement.name) +
             "], the record reader does not";
    case CReaderDisagreement::Kind::CommValue:
      return "[Comm] " + disagreement.name + " reads " + Quote(disagreement.record) + " to the record reader and " +
             Quote(disagreement.profile) + " to the system's profile reader";
    case CReaderDisagreement::Kind::CommLineMissed:
      return "[Comm] " + disagreement.name + " reads " + Quote(disagreement.record) +
             " to the record reader, but the system's profile reader, which the uninstaller takes it from, finds "
             "no line for it";
    case CReaderDisagreement::Kind::CommValueCut: {
      CString text;
      text.Format("[Comm] %s is longer than the %lu characters the uninstaller reads of it",
                  static_cast<LPCSTR>(disagreement.name), static_cast<unsigned long>(kCommValueRoom - 1));
      return text;
    }
  }
  return CString();
}

BOOL ProfileReadsAsWritten(const CString& value) {
  const int length = value.GetLength();
  if (length == 0) return TRUE;
  if (length >= static_cast<int>(kCommValueRoom)) return FALSE;
  if (IsTrimmedByProfileReader(value, false) || IsTrimmedByProfileReader(value, true)) return FALSE;
  const char first = value[0];
  return !(length >= 2 && (first == '"' || first == '\'') && value[length - 1] == first);
}

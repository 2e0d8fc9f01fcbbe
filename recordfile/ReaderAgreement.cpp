#include "recordfile/ReaderAgreement.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// The run's buffers for a [Comm] value, and for AppName as the question
// shows it.
constexpr DWORD kCommValueRoom = 1024;
constexpr DWORD kShownValueRoom = 200;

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

CString ReadCommValue(const CString& path, LPCSTR key, DWORD room) {
  char value[kCommValueRoom] = "";
  ::GetPrivateProfileStringA(kCommSection, key, "", value, room, path);
  return CString(value);
}

void ReadSectionNames(const CString& path, std::set<CString>& names) {
  std::vector<char> buffer(4096);
  DWORD length = 0;
  for (;;) {
    length = ::GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), path);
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

}  // namespace

const CString& CProfileReading::Value(LPCSTR key) const {
  static const CString kNone;
  const int slot = ProfileSlot(key);
  return slot >= 0 ? values[slot] : kNone;
}

void CProfileReading::SetValue(LPCSTR key, const CString& value) {
  const int slot = ProfileSlot(key);
  if (slot >= 0) values[slot] = value;
}

CString ReadProfileCommValue(const CString& path, LPCSTR key) { return ReadCommValue(path, key, kCommValueRoom); }

void ReadThroughProfile(const CString& path, CProfileReading& reading) {
  reading = CProfileReading();
  ReadSectionNames(path, reading.sections);
  const CCommKeyFormat* const* keys = ProfileKeys();
  for (int i = 0; i < kProfileKeyCount; ++i) {
    const DWORD room = keys[i]->profile == ProfileRead::Shown ? kShownValueRoom : kCommValueRoom;
    reading.values[i] = ReadCommValue(path, keys[i]->key, room);
  }
}

BOOL CompareReaders(const CSetupInfo& info, const CProfileReading& profile, std::vector<CReaderDisagreement>& found) {
  using Kind = CReaderDisagreement::Kind;
  const size_t before = found.size();
  const std::set<CString>& ours = info.m_reading.sections;
  for (const CString& name : ours) {
    if (profile.sections.count(name)) continue;
    if (info.m_reading.form == RecordTextForm::Utf8 && name == info.m_reading.headerAfterMark) continue;
    found.push_back({Kind::SectionOnlyInRecordReader, name, CString(), CString()});
  }
  for (const CString& name : profile.sections) {
    if (!ours.count(name)) found.push_back({Kind::SectionOnlyInProfileReader, name, CString(), CString()});
  }
  const CCommKeyFormat* const* keys = ProfileKeys();
  for (int i = 0; i < kProfileKeyCount; ++i) {
    if (keys[i]->profile != ProfileRead::Compared) continue;
    const CString& record = info.*keys[i]->text;
    if (record != profile.values[i]) found.push_back({Kind::CommValue, keys[i]->key, record, profile.values[i]});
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
  }
  return CString();
}

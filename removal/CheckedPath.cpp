#include "removal/CheckedPath.h"

#include <vector>

#include "platform/Mbcs.h"
#include "platform/PathParts.h"
#include "platform/UniqueHandle.h"
#include "removal/WidePath.h"

namespace {

bool IsAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// The length of the text up to the next separator from start (or its end).
int PartLength(const CString& path, int start) {
  int end = start;
  while (end < path.GetLength() && !IsSeparator(path[end])) ++end;
  return end - start;
}

bool StartsWithNoCase(const CString& text, LPCSTR prefix) {
  int length = ::lstrlenA(prefix);
  return text.GetLength() >= length && text.Left(length).CompareNoCase(prefix) == 0;
}

// Names by which a computer reaches its own shares.
bool IsLoopbackHost(const CString& host) {
  for (LPCSTR name : {"localhost", "127.0.0.1", "[::1]", "0--1.ipv6-literal.net"}) {
    if (host.CompareNoCase(name) == 0) return true;
  }
  // The whole 127.0.0.0/8 network is the computer itself.
  if (StartsWithNoCase(host, "127.")) return true;
  char computer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof computer;
  return ::GetComputerNameA(computer, &size) && host.CompareNoCase(computer) == 0;
}

// The first length bytes of text are name, without regard to the case of
// ASCII letters. Device names are ASCII: a byte of a double-byte character
// matches none of their letters where it stands, so bytes compare safely.
bool IsAsciiNameNoCase(const char* text, int length, LPCSTR name) {
  int i = 0;
  for (; i < length && name[i]; ++i) {
    char a = text[i], b = name[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (a != b) return false;
  }
  return i == length && name[i] == '\0';
}

// A part that Windows reads as a device, whatever folder it stands in:
// "NUL", "nul.txt", "COM1 .log". Asked of every part of every path of the
// record, so it looks at the bytes as they stand.
bool IsReservedName(const char* part, int length) {
  int base = 0;
  while (base < length && part[base] != '.') ++base;
  while (base > 0 && part[base - 1] == ' ') --base;
  if (base == 3) {
    for (LPCSTR name : {"CON", "PRN", "AUX", "NUL"}) {
      if (IsAsciiNameNoCase(part, 3, name)) return true;
    }
    return false;
  }
  if (base == 4 && part[3] >= '0' && part[3] <= '9')
    return IsAsciiNameNoCase(part, 3, "COM") || IsAsciiNameNoCase(part, 3, "LPT");
  return (base == 6 && IsAsciiNameNoCase(part, 6, "CONIN$")) || (base == 7 && IsAsciiNameNoCase(part, 7, "CONOUT$"));
}

bool HasReservedPart(const CString& path) {
  int start = 0;
  while (start < path.GetLength()) {
    int length = PartLength(path, start);
    if (length > 0 && IsReservedName(static_cast<LPCSTR>(path) + start, length)) return true;
    start += length + 1;
  }
  return false;
}

// The long name the system gives for path, from the wide text given it;
// FALSE when it gives none or one without an ANSI spelling.
bool LongNameOf(const std::wstring& path, CString& name) {
  DWORD size = ::GetLongPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return false;
  std::wstring buffer(size, L'\0');
  DWORD length = ::GetLongPathNameW(path.c_str(), &buffer[0], size);
  if (length == 0 || length >= size) return false;
  buffer.resize(length);
  return NarrowPath(buffer, name);
}

// The path with long names for short 8.3 ones, as far as its folders
// exist. Short names always hold a tilde, so only those paths are asked.
CString ExpandShortNames(const CString& path) {
  if (path.Find('~') < 0) return path;
  // A long path in its long form, where the system takes it only so; Wine
  // expands its short names only without the prefix.
  CString expanded;
  if (LongNameOf(WideText(path), expanded) || LongNameOf(WidePath(path), expanded)) return expanded;
  // The whole path does not exist: expand what does.
  CString dir = PathDirPart(path);
  if (dir.GetLength() <= 2 || dir.GetLength() >= path.GetLength()) return path;
  return ExpandShortNames(dir) + path.Mid(dir.GetLength());
}

// A drive path that Windows resolves to itself: a drive, then names that
// are neither "." nor "..", end in no blank or dot, hold no colon, tilde or
// forward slash, and are no device names, one backslash between them. Most
// paths of a record are such, and need no call of the system.
bool IsCanonicalDrivePath(const CString& path) {
  const int length = path.GetLength();
  if (length < 3 || length >= MAX_PATH || !IsAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\') return false;
  if (length == 3) return true;
  int partStart = 3;
  for (int i = 3; i <= length; ++i) {
    char ch = i < length ? path[i] : '\\';
    if (ch == '/' || ch == ':' || ch == '~') return false;
    if (ch != '\\') continue;
    int partLength = i - partStart;
    if (partLength == 0) return false;
    char last = path[i - 1];
    if (last == ' ' || last == '.') return false;
    if (IsReservedName(static_cast<LPCSTR>(path) + partStart, partLength)) return false;
    partStart = i + 1;
  }
  // A byte 0x5C that trails a double-byte character is no separator: such
  // paths take the system's way.
  for (int i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(path[i]) >= 0x80) return false;
  }
  return true;
}

// Cuts the blanks and dots that end the last name of a full path, unless
// a backslash ends the path before them. Walks characters from the start: a
// trail byte 0x5C of a double-byte character is no backslash.
void CutTrailingBlanksAndDots(CString& full) {
  const size_t length = static_cast<size_t>(full.GetLength());
  size_t keep = 0;
  bool endsWithSeparator = false;
  for (size_t i = 0; i < length;) {
    size_t size = mbcs::CharLength(full, length, i);
    char ch = full[static_cast<int>(i)];
    if (size > 1 || (ch != ' ' && ch != '.')) {
      keep = i + size;
      endsWithSeparator = size == 1 && ch == '\\';
    }
    i += size;
  }
  // "C:\" stays a root.
  if (!endsWithSeparator && keep < length) full = full.Left(static_cast<int>(keep < 3 ? 3 : keep));
}

// Makes text the path Windows resolves it to; the verdict says whether
// there is one.
PathVerdict Canonicalise(const CString& text, CString& canonical) {
  if (text.IsEmpty()) return PathVerdict::Empty;
  // A forward slash is never the trail byte of a double-byte character.
  CString path = text;
  for (int i = 0; i < path.GetLength(); ++i) {
    if (path[i] == '/') path.SetAt(i, '\\');
  }

  // "\\?\" and "\\.\" hand the rest to the object manager as it stands:
  // a drive path or a share below them is an ordinary path, anything else
  // (a volume, a disk, a pipe, the global root) is no folder of a drive.
  if (path.Left(4) == "\\\\?\\" || path.Left(4) == "\\\\.\\") {
    CString rest = path.Mid(4);
    if (rest.GetLength() >= 3 && IsAsciiLetter(rest[0]) && rest[1] == ':' && rest[2] == '\\') {
      path = rest;
    } else if (StartsWithNoCase(rest, "UNC\\")) {
      path = "\\\\" + rest.Mid(4);
    } else {
      return PathVerdict::DeviceNamespace;
    }
  }
  if (!IsAbsolutePath(path)) return PathVerdict::NotAbsolute;

  // "\\localhost\C$\x" is "C:\x".
  if (path.Left(2) == "\\\\") {
    int hostLength = PartLength(path, 2);
    int shareStart = 2 + hostLength + 1;
    int shareLength = PartLength(path, shareStart);
    CString share = path.Mid(shareStart, shareLength);
    if (share.GetLength() == 2 && IsAsciiLetter(share[0]) && share[1] == '$' &&
        IsLoopbackHost(path.Mid(2, hostLength))) {
      CString below = path.Mid(shareStart + shareLength);
      path.Format("%c:%s", share[0], static_cast<LPCSTR>(below.IsEmpty() ? CString("\\") : below));
    }
  }

  // A colon after the drive's names a stream: "file.txt:stream", or
  // "C:\Windows::$INDEX_ALLOCATION", the folder itself.
  if (path.Find(':', path[1] == ':' ? 2 : 0) >= 0) return PathVerdict::StreamName;
  if (HasReservedPart(path)) return PathVerdict::ReservedName;
  // Longer than MAX_PATH is a path all the same: the wide calls take it in
  // its long form (WidePath.h), up to their own limit.
  if (WideText(path).size() >= kLongestPath) return PathVerdict::TooLong;

  CString full = FullPath(path);
  if (full.IsEmpty() || !IsAbsolutePath(full)) return PathVerdict::NotAbsolute;
  // Without its trailing backslash, the system drops the blanks and dots at
  // the end of the last name: "C:\Windows \" becomes "C:\Windows" for every
  // call that is given the path so.
  CutTrailingBlanksAndDots(full);
  full = ExpandShortNames(full);
  if (WidePath(full).size() >= kLongestPath) return PathVerdict::TooLong;
  canonical = full;
  return PathVerdict::Usable;
}

// folder, which ends in no backslash, is other, or a folder above it.
bool IsSameOrAboveTrimmed(const CString& folder, const CString& other) {
  const size_t length = static_cast<size_t>(folder.GetLength());
  const size_t otherLength = static_cast<size_t>(other.GetLength());
  if (otherLength < length) return false;
  // Most system folders differ from folder in a byte both have below 0x80,
  // which no comparison of characters takes for equal: told without a copy.
  for (size_t i = 0; i < length; ++i) {
    unsigned char a = static_cast<unsigned char>(folder[static_cast<int>(i)]);
    unsigned char b = static_cast<unsigned char>(other[static_cast<int>(i)]);
    if (a < 0x80 && b < 0x80 && a != b && ((a | 0x20) != (b | 0x20) || (a | 0x20) < 'a' || (a | 0x20) > 'z'))
      return false;
  }
  // Where folder ends, a character of other must end too: walked from the
  // start, as only there is it known which bytes are trail bytes.
  size_t at = 0;
  while (at < length) at += mbcs::CharLength(other, otherLength, at);
  if (at != length || mbcs::CompareNoCase(other.Left(static_cast<int>(length)), folder) != 0) return false;
  // The next character must be a separator; it starts a character of its
  // own, as the walk has shown.
  return at == otherLength || other[static_cast<int>(at)] == '\\';
}

// folder is other, or a folder above it.
bool IsSameOrAbove(CString folder, const CString& other) {
  CutTrailingBackslashes(folder);
  return IsSameOrAboveTrimmed(folder, other);
}

}  // namespace

bool GetFileId(const CString& path, FileId& id) {
  // Backup semantics open folders too; no access beyond the attributes is
  // asked for, and every sharing mode is granted, so nothing is disturbed.
  UniqueFileHandle file(::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file.Get(), &info)) return false;
  id.volume = info.dwVolumeSerialNumber;
  id.indexHigh = info.nFileIndexHigh;
  id.indexLow = info.nFileIndexLow;
  return true;
}

CCheckedPath::CCheckedPath(const CString& recorded) {
  CString canonical = recorded;
  m_verdict = IsCanonicalDrivePath(recorded) ? PathVerdict::Usable : Canonicalise(recorded, canonical);
  m_pOwned.reset(new CString(m_verdict == PathVerdict::Usable ? canonical : recorded));
}

CCheckedPath::CCheckedPath(const CCheckedPath& other)
    : m_pRecorded(other.m_pRecorded),
      m_pOwned(other.m_pOwned ? new CString(*other.m_pOwned) : nullptr),
      m_verdict(other.m_verdict) {}

CCheckedPath& CCheckedPath::operator=(const CCheckedPath& other) {
  if (this != &other) {
    m_pRecorded = other.m_pRecorded;
    m_pOwned.reset(other.m_pOwned ? new CString(*other.m_pOwned) : nullptr);
    m_verdict = other.m_verdict;
  }
  return *this;
}

const CString& CCheckedPath::Path() const {
  static const CString kNone;
  if (m_pRecorded) return *m_pRecorded;
  return m_pOwned ? *m_pOwned : kNone;
}

CCheckedPath CCheckedPath::OfRecordText(const CString& recorded) {
  CCheckedPath checked;
  if (IsCanonicalDrivePath(recorded)) {
    checked.m_pRecorded = &recorded;
    checked.m_verdict = PathVerdict::Usable;
    return checked;
  }
  return CCheckedPath(recorded);
}

bool IsAbsolutePath(const CString& path) {
  if (path.GetLength() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && IsSeparator(path[2])) return true;
  if (path.GetLength() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return false;
  int server = PartLength(path, 2);
  if (server == 0 || 2 + server >= path.GetLength()) return false;
  return PartLength(path, 2 + server + 1) > 0;
}

CString FullPath(const CString& path) {
  if (path.IsEmpty()) return CString();
  // The wide call, as the ANSI one takes no path of MAX_PATH characters or
  // more.
  const std::wstring wide = WideText(path);
  DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return CString();
  std::wstring buffer(size, L'\0');
  DWORD length = ::GetFullPathNameW(wide.c_str(), size, &buffer[0], nullptr);
  if (length == 0 || length >= size) return CString();
  buffer.resize(length);
  CString full;
  if (!NarrowPath(buffer, full)) return CString();
  // A root keeps its backslash so that it still names the root.
  if (!(full.GetLength() == 3 && full[1] == ':')) CutTrailingBackslashes(full);
  return full;
}

CString MountedVolumeRoot(const CString& path) {
  const std::wstring wide = WidePath(path + "\\");
  std::vector<wchar_t> volume(wide.size() + MAX_PATH);
  if (!::GetVolumePathNameW(wide.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return CString();
  CString root;
  if (!NarrowPath(volume.data(), root)) return CString();
  CutTrailingBackslashes(root);
  return root;
}

bool IsVolumeRoot(const CString& canonical) {
  CString path = canonical;
  CutTrailingBackslashes(path);
  if (path.IsEmpty()) return true;
  // "C:" once its backslash is gone.
  if (path.GetLength() == 2 && path[1] == ':') return true;
  // "\\server\share": a network path with no folder below the share.
  if (path.Left(2) == "\\\\") {
    int server = path.Find('\\', 2);
    if (server < 0) return true;
    if (path.Find('\\', server + 1) < 0) return true;
  }
  // A mounted volume's root, wherever it is mounted.
  CString root = MountedVolumeRoot(path);
  return !root.IsEmpty() && root.CompareNoCase(path) == 0;
}

bool IsPathInFolder(const CString& path, const CString& folder) { return IsSameOrAbove(folder, path); }

bool IsPathInTrimmedFolder(const CString& path, const CString& folder) { return IsSameOrAboveTrimmed(folder, path); }

bool IsSamePath(const CCheckedPath& a, const CCheckedPath& b) {
  if (!a.IsUsable() || !b.IsUsable()) return false;
  FileId idA, idB;
  if (GetFileId(a.Path(), idA) && GetFileId(b.Path(), idB)) return idA == idB;
  return a.Path().CompareNoCase(b.Path()) == 0;
}

const char* DescribeVerdict(PathVerdict verdict) {
  switch (verdict) {
    case PathVerdict::Usable: return "is a path the uninstaller acts on";
    case PathVerdict::Empty: return "is empty";
    case PathVerdict::NotAbsolute: return "is not an absolute path (no drive or share)";
    case PathVerdict::DeviceNamespace:
      return "names a device, a volume or a pipe, not a file or folder on a drive";
    case PathVerdict::StreamName: return "names a stream (a colon after the drive), not a file or folder";
    case PathVerdict::ReservedName: return "holds a device name (CON, PRN, AUX, NUL, COM1, LPT1, ...) as a part";
    case PathVerdict::TooLong: return "is longer than the 32,767 characters the system's calls take";
    case PathVerdict::VolumeRoot: return "is the root of a drive or share";
    case PathVerdict::SystemFolder: return "is one of the system's own folders, or a folder above one";
    case PathVerdict::UninstallerFile:
      return "is one of the uninstaller's own files in its own folder, which the clean-up at the end deletes";
    case PathVerdict::NotFixedDrive:
      return "is not on one of this computer's own fixed drives (another computer's disk, a network share or a "
             "removable drive)";
  }
  return "?";
}

const char* VerdictName(PathVerdict verdict) {
  switch (verdict) {
    case PathVerdict::Usable: return "usable";
    case PathVerdict::Empty: return "empty";
    case PathVerdict::NotAbsolute: return "notAbsolute";
    case PathVerdict::DeviceNamespace: return "deviceNamespace";
    case PathVerdict::StreamName: return "streamName";
    case PathVerdict::ReservedName: return "reservedName";
    case PathVerdict::TooLong: return "tooLong";
    case PathVerdict::VolumeRoot: return "volumeRoot";
    case PathVerdict::SystemFolder: return "systemFolder";
    case PathVerdict::UninstallerFile: return "uninstallerFile";
    case PathVerdict::NotFixedDrive: return "notFixedDrive";
  }
  return "?";
}

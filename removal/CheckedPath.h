// What a path in the record must be before the uninstall acts on it. The
// record is outside input: a relative path would be read against whatever
// the current folder is, and a path into a device namespace names no file
// at all.
//
// A path is made canonical once, the way Windows resolves it (device
// prefixes, forward slashes, "." and "..", short 8.3 names, a loopback
// share of a local drive); where the file or folder exists, paths are
// compared by its identity on the volume.
#pragma once

#include <memory>

#include "platform/CString.h"

// What the run makes of a path from the record.
enum class PathVerdict {
  Usable,
  Empty,            // no path, or an empty one
  NotAbsolute,      // no drive or share: the current folder would complete it
  DeviceNamespace,  // "\\?\" or "\\.\" naming no drive folder: a volume, a disk, a pipe
  StreamName,       // a ":" after the drive: a file's stream, or a folder's own index
  ReservedName,     // a part is a device name (CON, NUL, COM1, ...): no file at all
  TooLong,          // longer than the system's calls take, even in the long form
  // The folder guards (FolderGuards.h), for folders the record names as a
  // whole.
  VolumeRoot,    // the root of a drive or share
  SystemFolder,  // one of the system's own folders, or a folder above one
  // One of the uninstaller's own files in its own folder: the clean-up
  // deletes it once the program is out of the folder.
  UninstallerFile,
  // A folder to sweep or clean up that lies elsewhere than on this
  // computer's own fixed drives: another computer's disk (an administrative
  // share such as \\otherpc\C$), a network share, a removable drive.
  NotFixedDrive,
};

// A path from the record, checked once: its verdict, and the path as
// Windows resolves it.
class CCheckedPath {
 public:
  CCheckedPath() = default;
  explicit CCheckedPath(const CString& recorded);
  CCheckedPath(const CCheckedPath& other);
  CCheckedPath& operator=(const CCheckedPath& other);
  CCheckedPath(CCheckedPath&&) = default;
  CCheckedPath& operator=(CCheckedPath&&) = default;
  // The same for a text of the record's own document, which outlives the
  // checked path: where the text is canonical already, as it mostly is, the
  // checked path refers to it instead of holding a copy.
  static CCheckedPath OfRecordText(const CString& recorded);

  PathVerdict Verdict() const { return m_verdict; }
  bool IsUsable() const { return m_verdict == PathVerdict::Usable; }
  // The canonical path, "C:\..." or "\\server\share\...", with
  // backslashes, without "." and ".." parts, long names for short ones, and
  // no trailing backslash (a drive root keeps its own). The path as
  // recorded when it has no canonical form.
  const CString& Path() const;
  // A guard refuses the path: why.
  void Refuse(PathVerdict why) { m_verdict = why; }

 private:
  // The record's own text, or a path of the object's own: a run keeps one
  // for each of a large installation's items, and most need no copy.
  const CString* m_pRecorded = nullptr;
  std::unique_ptr<CString> m_pOwned;
  PathVerdict m_verdict = PathVerdict::Empty;
};

// A drive letter, a colon and a separator ("C:\...", "C:/..."), or a network
// path "\\server\share" (with anything below it). A path without a drive or
// share ("notes.txt", "bin\app.exe", "\Temp\x", "C:x") is not absolute.
// Forward slashes count as backslashes, as they do for Windows.
bool IsAbsolutePath(const CString& path);

// path made full by the system (".", ".." and doubled separators
// resolved), without trailing backslashes; empty when that fails.
CString FullPath(const CString& path);

// The root of the volume that path lies on, wherever it is mounted ("C:",
// or the folder a volume is mounted in), without its trailing backslash;
// empty when the system cannot say.
CString MountedVolumeRoot(const CString& path);

// A canonical path that names a drive root ("C:\"), the root of a network
// share ("\\server\share") or of a mounted volume, or the empty path.
bool IsVolumeRoot(const CString& canonical);

// path is folder or lies below it, compared as canonical text (without
// regard to case, a backslash in a double-byte character no separator).
bool IsPathInFolder(const CString& path, const CString& folder);
// The same for a folder that ends in no backslash, without a copy of it:
// for one path compared with many folders.
bool IsPathInTrimmedFolder(const CString& path, const CString& folder);

// Where a file or folder is on its volume: the same for every spelling of
// its path, links and short names included.
struct FileId {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const FileId& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

// The identity of the file or folder at path, opened without disturbing
// anyone. FALSE where it does not open; id is then untouched.
bool GetFileId(const CString& path, FileId& id);

// The two paths name the same file or folder: by identity on the volume
// where both exist, else by their canonical text.
bool IsSamePath(const CCheckedPath& a, const CCheckedPath& b);

// Plain words for a verdict, for reports: "is not an absolute path", ...
const char* DescribeVerdict(PathVerdict verdict);
// Short name of a verdict, as tools print it ("notAbsolute").
const char* VerdictName(PathVerdict verdict);

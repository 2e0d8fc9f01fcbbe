#include "removal/FolderGuards.h"

PathVerdict CheckFolder(const CCheckedPath& folder, const CSystemFolders& systemFolders, CString* which) {
  if (!folder.IsUsable()) return folder.Verdict();
  if (IsVolumeRoot(folder.Path())) return PathVerdict::VolumeRoot;
  if (systemFolders.IsSystemFolderOrAbove(folder, which)) return PathVerdict::SystemFolder;
  return PathVerdict::Usable;
}

bool IsOnLocalFixedDrive(const CString& canonical) {
  // A network path is on another computer: a share of this one was made
  // a drive path when the path was checked.
  if (canonical.GetLength() < 3 || canonical[1] != ':' || canonical[2] != '\\' || !IsAbsolutePath(canonical))
    return false;
  // The volume the folder lies on, which may be mounted in a folder of
  // another drive.
  CString root = canonical.Left(3);
  CString volume = MountedVolumeRoot(canonical);
  if (IsAbsolutePath(volume + "\\") && volume[1] == ':') root = volume + "\\";
  return ::GetDriveTypeA(root) == DRIVE_FIXED;
}

PathVerdict CheckSweptFolder(const CCheckedPath& folder, const CSystemFolders& systemFolders, CString* which) {
  if (!folder.IsUsable()) return folder.Verdict();
  // Asked first: nothing of another computer is opened to find out more.
  if (!IsOnLocalFixedDrive(folder.Path())) return PathVerdict::NotFixedDrive;
  return CheckFolder(folder, systemFolders, which);
}

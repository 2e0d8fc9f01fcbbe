/*
 * Gathers the record's usable file paths and folders first, then tests each running image against
 * them: a match in the upper-cased set of files, or, failing that, a place inside one of the
 * folders. A path that does not pass its check drops out on either side, so an unusable entry in
 * the record matches no process.
 */
#include "run/RunningPrograms.h"

#include <set>

#include "recordfile/RecordNames.h"
#include "removal/CheckedPath.h"
#include "removal/ItemPaths.h"

namespace {

CString Key(const CString& path) {
  CString key = path;
  key.MakeUpper();
  return key;
}

}  // namespace

std::vector<CRunningImage> FindRunningPrograms(const CSetupInfo& record, const CString& ownFolder,
                                               const CSystemFolders& systemFolders) {
  const CCheckedPath own(ownFolder);
  std::set<CString> files;
  for (POSITION pos = record.m_lstCopyFile.GetHeadPosition(); pos;) {
    CCheckedPath file = CheckItemPath(record.m_lstCopyFile.GetNext(pos), item_key::kFileName);
    if (file.IsUsable()) files.insert(Key(file.Path()));
  }
  // Only folders the run acts on: a system folder named in the record
  // would take in every program of the system.
  std::vector<CString> folders;
  for (POSITION pos = record.m_lstCreateDir.GetHeadPosition(); pos;) {
    CCheckedPath folder = CheckItemFolder(record.m_lstCreateDir.GetNext(pos), item_key::kDirName, systemFolders);
    if (folder.IsUsable()) folders.push_back(folder.Path());
  }

  std::vector<CRunningImage> running;
  const DWORD self = ::GetCurrentProcessId();
  for (const CRunningImage& image : RunningImages()) {
    // Skipped by its id, whatever its path says.
    if (image.processId == self) continue;
    CCheckedPath path(image.path);
    if (!path.IsUsable() || IsUninstallerFile(path, own)) continue;
    // The cheap look in the set comes first. The folder loop ends at the first folder that holds
    // the image, so a process is listed once even when two recorded folders contain it.
    bool ours = files.count(Key(path.Path())) > 0;
    for (size_t i = 0; !ours && i < folders.size(); ++i) ours = IsPathInFolder(path.Path(), folders[i]);
    if (ours) running.push_back({image.processId, path.Path()});
  }
  return running;
}

/*
 * Keeps one flat map from UpperName key to entry, so a folder's contents are the keys that begin
 * with its own key and a backslash. Scan fills the map from the drive; the other methods work on
 * the map alone.
 */
#include "demo/FolderModel.h"

#include <windows.h>

#include "demo/UpperName.h"

void FolderModel::Scan(const std::string& folder) {
  DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  m_entries[UpperName(folder)] = Entry{folder, true};
  // Entered above but not listed: a link to a folder above it would make the scan recurse without
  // end.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = folder + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      Scan(path);
    else
      m_entries[UpperName(path)] = Entry{path, false};
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

bool FolderModel::Exists(const std::string& path) const { return m_entries.count(UpperName(path)) > 0; }

std::vector<std::pair<std::string, bool>> FolderModel::Children(const std::string& folder) const {
  std::vector<std::pair<std::string, bool>> children;
  const std::string prefix = UpperName(folder) + "\\";
  for (auto it = m_entries.lower_bound(prefix); it != m_entries.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    if (it->first.find('\\', prefix.size()) == std::string::npos)
      children.emplace_back(it->second.path, it->second.isFolder);
  }
  return children;
}

void FolderModel::Remove(const std::string& path) {
  const std::string key = UpperName(path);
  m_entries.erase(key);
  const std::string prefix = key + "\\";
  // A fresh search, since C:\APP-OLD sorts between C:\APP and C:\APP\BIN.
  auto it = m_entries.lower_bound(prefix);
  while (it != m_entries.end() && it->first.compare(0, prefix.size(), prefix) == 0) it = m_entries.erase(it);
}

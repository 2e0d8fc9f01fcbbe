// The folders an uninstall acts on and what they hold, read once from the
// drive and then changed as the uninstall would change them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class FolderModel {
 public:
  // Adds the folder and everything below it as they are now. A link to a
  // folder is an entry of its own and is not followed.
  void Scan(const std::string& folder);

  bool Exists(const std::string& path) const;
  // The path of each entry directly in folder, and whether it is a folder.
  std::vector<std::pair<std::string, bool>> Children(const std::string& folder) const;
  // Takes the entry away with everything below it.
  void Remove(const std::string& path);

 private:
  struct Entry {
    std::string path;
    bool isFolder;
  };
  std::map<std::string, Entry> m_entries;  // by UpperName of the path
};

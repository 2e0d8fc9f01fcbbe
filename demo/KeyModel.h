// The registry keys an uninstall acts on and what they hold, each read from
// the registry when first asked for and then changed as the uninstall would
// change it.
#pragma once

#include <map>
#include <string>

class KeyModel {
 public:
  struct Key {
    bool exists = false;
    std::map<std::string, std::string> values;   // UpperName -> name
    std::map<std::string, std::string> subkeys;  // UpperName -> name
  };

  // The key path below the root named rootName ("HKEY_CURRENT_USER", ...).
  Key& Get(const std::string& rootName, const std::string& path);

 private:
  std::map<std::string, Key> m_keys;  // by UpperName of "root\path"
};

/*
 * Answers from a cache: the first Get for a key reads its value and subkey names from the
 * registry, and later ones return the same entry with the caller's changes in it.
 */
#include "demo/KeyModel.h"

#include <windows.h>

#include "demo/UpperName.h"
#include "removal/RegistryRemoval.h"

KeyModel::Key& KeyModel::Get(const std::string& rootName, const std::string& path) {
  const std::string id = UpperName(rootName + "\\" + path);
  auto found = m_keys.find(id);
  if (found != m_keys.end()) return found->second;
  // Entered before the registry is tried, so a key that cannot be opened is remembered with exists
  // false.
  Key& key = m_keys[id];
  HKEY handle;
  HKEY root = RootKeyFromName(rootName.c_str());
  if (!root || RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return key;
  key.exists = true;
  // Names of keys and values are at most 16,383 characters.
  char name[16384];
  for (DWORD i = 0;; ++i) {
    // Reset each round, because the call overwrites it with the returned name's length.
    DWORD length = sizeof name;
    if (RegEnumValueA(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    key.values[UpperName(name)] = name;
  }
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    key.subkeys[UpperName(name)] = name;
  }
  RegCloseKey(handle);
  return key;
}

/*
 * Answers questions about the machine from maps filled on first use, and turns each removal into a
 * change of those maps, so that later questions see what earlier steps took away. A file or folder
 * can stand in two maps at once, its own look and the entries of its parent's listing; Forget and
 * ResetAttributes keep the two in step. A registry key is loaded as one record by LoadKey, and
 * what changes it asks OpenKeyForWrite first. Removed things stay in the maps marked as missing,
 * because a dropped entry would be read from the machine again.
 */
#include "run/SystemModel.h"

#include <cstdint>

#include "platform/PathParts.h"
#include "platform/UniqueHandle.h"
#include "removal/CheckedPath.h"
#include "removal/InstallationView.h"
#include "removal/RunningImages.h"

namespace {

CString Upper(CString text) {
  text.MakeUpper();
  return text;
}

// The root is part of the id, so the same path under two roots gives two entries. In a 32-bit
// process HKEY_LOCAL_MACHINE with Software\App becomes 80000002\SOFTWARE\APP. Apart from case the
// path is taken as spelt.
CString RegistryKeyId(HKEY root, const CString& path) {
  CString id;
  id.Format("%llx\\%s", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(root)),
            static_cast<LPCSTR>(path));
  id.MakeUpper();
  return id;
}

}  // namespace

CString CSystemModel::PathKey(const CString& path) {
  CString full = FullPath(path);
  // A path with no full form is keyed by its own spelling, so it still has an entry to be
  // remembered under.
  return Upper(full.IsEmpty() ? path : full);
}

CSystemModel::Folder& CSystemModel::LoadFolder(const CString& key, const CString& path) {
  auto found = m_folders.find(key);
  if (found != m_folders.end()) return found->second;
  // The entry is made before the listing, so a folder that cannot be listed is remembered too,
  // with listable false, and is not tried again.
  Folder& folder = m_folders[key];
  folder.listable = m_machine.ListFolder(path, [&](const CString& name, DWORD attributes) {
    CString upper = Upper(name);
    CString child = key + "\\" + upper;
    // What the model took away already is not there any more.
    auto known = m_looks.find(child);
    // An item removed before its folder was first listed is known only by its look; without this
    // test the machine's listing would bring it back.
    if (known != m_looks.end() && SaysNotThere(known->second.error)) return true;
    folder.entries[upper] = {name, attributes};
    return true;
  });
  return folder;
}

// Errors are remembered like successes, so a path is asked of the machine once. The caller's
// attributes are written only on success.
DWORD CSystemModel::Attributes(const CString& path, DWORD& attributes) {
  CString key = PathKey(path);
  auto found = m_looks.find(key);
  if (found == m_looks.end()) {
    Look look;
    look.error = m_machine.Attributes(path, look.attributes);
    found = m_looks.emplace(key, look).first;
  }
  if (found->second.error == ERROR_SUCCESS) attributes = found->second.attributes;
  return found->second.error;
}

void CSystemModel::Forget(const CString& path) {
  CString key = PathKey(path);
  // The look is overwritten, not erased: the machine still has the item, and the next question
  // would find it there again.
  m_looks[key] = Look{ERROR_FILE_NOT_FOUND, INVALID_FILE_ATTRIBUTES};
  CString parent = PathDirPart(key);
  auto folder = m_folders.find(parent);
  if (folder != m_folders.end()) folder->second.entries.erase(PathNamePart(key));
}

DWORD CSystemModel::ResetAttributes(const CString& path) {
  DWORD attributes = 0;
  DWORD error = Attributes(path, attributes);
  if (error != ERROR_SUCCESS) return error;
  // Only the attributes that can be set are reset.
  const DWORD fixed = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  // A hidden, read-only file (0x3) becomes FILE_ATTRIBUTE_NORMAL (0x80); a read-only folder (0x11)
  // keeps its directory bit alone (0x10).
  DWORD reset = (attributes & fixed) ? (attributes & fixed) : FILE_ATTRIBUTE_NORMAL;
  CString key = PathKey(path);
  m_looks[key].attributes = reset;
  // A listing carries its own copy of the attributes, which ListFolder hands to its visitor, so it
  // has to change along with the look.
  auto folder = m_folders.find(PathDirPart(key));
  if (folder != m_folders.end()) {
    auto entry = folder->second.entries.find(PathNamePart(key));
    if (entry != folder->second.entries.end()) entry->second.second = reset;
  }
  return ERROR_SUCCESS;
}

// The errors are those the system gives for the same deletions.
DWORD CSystemModel::RemoveFile(const CString& path) {
  DWORD attributes = 0;
  DWORD error = Attributes(path, attributes);
  if (error != ERROR_SUCCESS) return error;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
  // A read-only file refuses deletion until its attributes are reset; a
  // running program's file until the program ends.
  if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  if (IsRunningImage(path)) return ERROR_ACCESS_DENIED;
  // A refused deletion leaves the model as it was, so a second try after ResetAttributes can
  // succeed.
  Forget(path);
  return ERROR_SUCCESS;
}

DWORD CSystemModel::RemoveFolder(const CString& path) {
  DWORD attributes = 0;
  DWORD error = Attributes(path, attributes);
  if (error != ERROR_SUCCESS) return error;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_DIRECTORY;
  // The system removes a junction or directory link as the link itself,
  // whatever lies behind it.
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CString key = PathKey(path);
    // Judged by the model's entries: a folder whose files were all forgotten counts as empty here,
    // though the machine still holds them.
    if (!LoadFolder(key, path).entries.empty()) return ERROR_DIR_NOT_EMPTY;
  }
  Forget(path);
  return ERROR_SUCCESS;
}

const std::set<CString>& CSystemModel::Running() {
  // A flag rather than an empty set tells that the images were read, since the set may rightly be
  // empty. They are read once, so a program started or ended later changes no answer.
  if (!m_runningRead) {
    for (const CRunningImage& image : RunningImages()) m_running.insert(PathKey(image.path));
    m_runningRead = true;
  }
  return m_running;
}

BOOL CSystemModel::IsRunningImage(const CString& path) { return Running().count(PathKey(path)) > 0; }

DWORD CSystemModel::ScheduleRemoval(const CString& path) {
  DWORD attributes = 0;
  DWORD error = Attributes(path, attributes);
  if (error != ERROR_SUCCESS) return error;
  // The item keeps its look and its place in the listing: it is there until the restart, so the
  // folder around it is not empty yet.
  m_scheduled.insert(PathKey(path));
  return ERROR_SUCCESS;
}

BOOL CSystemModel::IsScheduled(const CString& path) {
  // What this run would schedule, and what is scheduled on the machine.
  return m_scheduled.count(PathKey(path)) > 0 || m_machine.IsScheduled(path);
}

BOOL CSystemModel::ListFolder(const CString& folder, const FolderVisitor& visit) {
  DWORD attributes = 0;
  // The look is asked first because a removed folder may still have its old listing in m_folders.
  if (Attributes(folder, attributes) != ERROR_SUCCESS || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
  Folder& listing = LoadFolder(PathKey(folder), folder);
  if (!listing.listable) return FALSE;
  // A copy: the visitor may take entries away.
  auto entries = listing.entries;
  for (const auto& entry : entries) {
    if (!visit(entry.second.first, entry.second.second)) break;
  }
  return TRUE;
}

// Reads a key once: whether it opens for reading and for writing, then the names of its values and
// subkeys, but not the values' data. The reference stays good while other keys are loaded, since a
// std::map does not move its elements; RemoveKey relies on this.
CSystemModel::Key& CSystemModel::LoadKey(HKEY root, const CString& path) {
  CString id = RegistryKeyId(root, path);
  auto found = m_keys.find(id);
  if (found != m_keys.end()) return found->second;
  Key& key = m_keys[id];
  if (!root) return key;
  // Where the machine has the key for the registry user.
  CWin32RemovalSystem::CKeyPlace place;
  key.unreached = m_machine.PlaceOf(root, path, place);
  if (key.unreached != ERROR_SUCCESS) {
    // Counted as existing but not readable, so KeyExists and ValueExists say yes, while the
    // listing calls report nothing.
    key.exists = true;
    return key;
  }
  const CString placed = place.PathOf(path);
  UniqueRegKey handle;
  LONG result = ::RegOpenKeyExA(place.root, placed, 0, KEY_READ | RegistryViewFlag(View()), handle.Put());
  // An error other than ERROR_FILE_NOT_FOUND leaves the key existing: with ERROR_ACCESS_DENIED it
  // exists and is not readable.
  key.exists = result != ERROR_FILE_NOT_FOUND;
  key.readable = result == ERROR_SUCCESS;
  UniqueRegKey writable;
  // Opened only to learn whether writing would be allowed; the handle is closed without a write.
  key.writable = ::RegOpenKeyExA(place.root, placed, 0, KEY_READ | KEY_WRITE | RegistryViewFlag(View()),
                                 writable.Put()) == ERROR_SUCCESS;
  if (!key.readable) return key;
  // Names of keys and values are at most 16,383 characters.
  char name[16384];
  for (DWORD i = 0;; ++i) {
    // Set anew each time round, because the call replaces the buffer's size with the name's
    // length. Otherwise a long name after a short one would fail and end the loop early.
    DWORD length = sizeof name;
    if (::RegEnumValueA(handle.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // A default value that is set comes with an empty name and is kept under it, so a key holding
    // only that is not empty.
    key.values[Upper(name)] = name;
  }
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    if (::RegEnumKeyExA(handle.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    key.subkeys[Upper(name)] = name;
  }
  return key;
}

LONG CSystemModel::OpenKeyForWrite(HKEY root, const CString& path) {
  if (!root) return ERROR_INVALID_HANDLE;
  const Key& key = LoadKey(root, path);
  // Comes before the other tests: such a key is marked existing and not writable, and would
  // otherwise answer ERROR_ACCESS_DENIED instead of the machine's reason.
  if (key.unreached != ERROR_SUCCESS) return key.unreached;
  if (!key.exists) return ERROR_FILE_NOT_FOUND;
  return key.writable ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

BOOL CSystemModel::KeyExists(HKEY root, const CString& path) { return LoadKey(root, path).exists; }

BOOL CSystemModel::IsKeyEmpty(HKEY root, const CString& path, bool forWrite) {
  const Key& key = LoadKey(root, path);
  // A key that could not be read has no names loaded and would look empty without this test.
  bool opens = key.exists && (forWrite ? key.writable : key.readable);
  return opens && key.values.empty() && key.subkeys.empty();
}

BOOL CSystemModel::ValueExists(HKEY root, const CString& path, const CString& name) {
  const Key& key = LoadKey(root, path);
  if (!key.exists) return FALSE;
  // A key that cannot be read may hold it: the machine cannot tell either.
  return !key.readable || key.values.count(Upper(name)) > 0;
}

BOOL CSystemModel::ListValueNames(HKEY root, const CString& path, std::vector<CString>& names) {
  const Key& key = LoadKey(root, path);
  if (!key.readable) return FALSE;
  // Names are added to what the caller's list already holds.
  for (const auto& value : key.values) names.push_back(value.second);
  return TRUE;
}

LONG CSystemModel::QueryNumber(HKEY root, const CString& path, const CString& name, DWORD& value) {
  if (!root) return ERROR_INVALID_HANDLE;
  Key& key = LoadKey(root, path);
  if (!key.exists) return ERROR_FILE_NOT_FOUND;
  // A number the model wrote comes before the machine's, which is still the old one. After that
  // the model's names decide, and only then is the machine asked.
  auto written = key.numbers.find(Upper(name));
  if (written != key.numbers.end()) {
    value = written->second;
    return ERROR_SUCCESS;
  }
  // A key that cannot be read may hold it: the machine tells why it cannot
  // say.
  if (key.readable && !key.values.count(Upper(name))) return ERROR_FILE_NOT_FOUND;
  return m_machine.QueryNumber(root, path, name, value);
}

LONG CSystemModel::QueryValue(HKEY root, const CString& path, const CString& name, DWORD& type, std::string& data) {
  if (!root) return ERROR_INVALID_HANDLE;
  Key& key = LoadKey(root, path);
  if (!key.exists) return ERROR_FILE_NOT_FOUND;
  auto written = key.numbers.find(Upper(name));
  if (written != key.numbers.end()) {
    type = REG_DWORD;
    // The number's bytes as they lie in memory, as the registry gives a REG_DWORD: 1 becomes 01 00
    // 00 00.
    data.assign(reinterpret_cast<const char*>(&written->second), sizeof written->second);
    return ERROR_SUCCESS;
  }
  // What the model took away is gone; a key that cannot be read may hold
  // it, and the machine tells why it cannot say.
  if (key.readable && !key.values.count(Upper(name))) return ERROR_FILE_NOT_FOUND;
  return m_machine.QueryValue(root, path, name, type, data);
}

LONG CSystemModel::SetNumber(HKEY root, const CString& path, const CString& name, DWORD value) {
  LONG opened = OpenKeyForWrite(root, path);
  if (opened != ERROR_SUCCESS) return opened;
  Key& key = LoadKey(root, path);
  // The name goes in as well as the number, so that ValueExists, ListValueNames and IsKeyEmpty see
  // the new value.
  key.values[Upper(name)] = name;
  key.numbers[Upper(name)] = value;
  return ERROR_SUCCESS;
}

BOOL CSystemModel::HasSubkeys(HKEY root, const CString& path) {
  const Key& key = LoadKey(root, path);
  return key.readable && !key.subkeys.empty();
}

LONG CSystemModel::RemoveValue(HKEY root, const CString& path, const CString& name) {
  LONG opened = OpenKeyForWrite(root, path);
  if (opened != ERROR_SUCCESS) return opened;
  Key& key = LoadKey(root, path);
  // A number left behind would let QueryNumber and QueryValue go on finding the removed value.
  key.numbers.erase(Upper(name));
  return key.values.erase(Upper(name)) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG CSystemModel::RemoveKey(HKEY root, const CString& path, const CString& name) {
  LONG opened = OpenKeyForWrite(root, path);
  if (opened != ERROR_SUCCESS) return opened;
  Key& parent = LoadKey(root, path);
  CString subPath = path + "\\" + name;
  Key& sub = LoadKey(root, subPath);
  if (!sub.exists) return ERROR_FILE_NOT_FOUND;
  // The system deletes no key that has subkeys of its own.
  if (!sub.subkeys.empty()) return ERROR_ACCESS_DENIED;
  // Reset in place, which leaves exists false. Erased from the map, the key would be loaded from
  // the machine again and be back.
  sub = Key();
  // Lets the parent become empty in its turn, so that it can be removed next.
  parent.subkeys.erase(Upper(name));
  return ERROR_SUCCESS;
}

void CSystemModel::KeyContents(HKEY root, const CString& path, std::vector<CString>& values,
                               std::vector<CString>& subkeys) {
  // A key that is missing or cannot be read adds nothing to either list.
  const Key& key = LoadKey(root, path);
  for (const auto& value : key.values) values.push_back(value.second);
  for (const auto& subkey : key.subkeys) subkeys.push_back(subkey.second);
}

#include "removal/RegistryKey.h"

#include <cstring>
#include <vector>

BOOL CRegistryKey::Open(HKEY parent, LPCSTR subKey, InstallationView view) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(parent, subKey, 0, KEY_READ | KEY_WRITE | RegistryViewFlag(view), &key) != ERROR_SUCCESS)
    return FALSE;
  m_hKey.Reset(key);
  return TRUE;
}

BOOL CRegistryKey::QueryString(LPCSTR name, CString& value) const {
  value.Empty();
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExA(m_hKey.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return FALSE;
  // The stored text need not end with a NUL; the extra zeroed byte ends it.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  if (::RegQueryValueExA(m_hKey.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &size) != ERROR_SUCCESS)
    return FALSE;
  value = CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), size)));
  return TRUE;
}

BOOL CRegistryKey::QueryDword(LPCSTR name, DWORD* value) const {
  BYTE bytes[4] = {0, 0, 0, 0};
  DWORD type = 0;
  DWORD count = sizeof bytes;
  if (::RegQueryValueExA(m_hKey.Get(), name, nullptr, &type, bytes, &count) != ERROR_SUCCESS)
    return FALSE;
  // The registry fills only count bytes; the rest stay zero, so a shorter
  // value reads as the little-endian number of the bytes it has.
  std::memcpy(value, bytes, sizeof bytes);
  return TRUE;
}

BOOL CRegistryKey::DeleteSubKey(LPCSTR name) const {
  return ::RegDeleteKeyA(m_hKey.Get(), name) == ERROR_SUCCESS;
}

BOOL CRegistryKey::DeleteValue(LPCSTR name) const {
  return ::RegDeleteValueA(m_hKey.Get(), name) == ERROR_SUCCESS;
}

#include "removal/RegistryKey.h"

#include <cstring>

BOOL ValueText(DWORD type, const std::string& data, CString& text) {
  text.Empty();
  if (type != REG_SZ) return FALSE;
  // The stored text need not end with a NUL; one inside ends it.
  text = CString(data.data(), static_cast<int>(strnlen(data.data(), data.size())));
  return TRUE;
}

BOOL ValueNumber(const std::string& data, DWORD& number) {
  if (data.size() > sizeof number) return FALSE;
  // The bytes it has, little-endian, the rest zero.
  BYTE bytes[4] = {0, 0, 0, 0};
  std::memcpy(bytes, data.data(), data.size());
  std::memcpy(&number, bytes, sizeof bytes);
  return TRUE;
}

BOOL CRegistryKey::Open(HKEY parent, LPCSTR subKey, InstallationView view) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(parent, subKey, 0, KEY_READ | KEY_WRITE | RegistryViewFlag(view), &key) != ERROR_SUCCESS)
    return FALSE;
  m_hKey.Reset(key);
  return TRUE;
}

BOOL CRegistryKey::QueryValue(LPCSTR name, DWORD& type, std::string& data) const {
  DWORD valueType = REG_NONE;
  DWORD size = 0;
  if (::RegQueryValueExA(m_hKey.Get(), name, nullptr, &valueType, nullptr, &size) != ERROR_SUCCESS) return FALSE;
  std::string bytes(size, '\0');
  if (size > 0 && ::RegQueryValueExA(m_hKey.Get(), name, nullptr, &valueType, reinterpret_cast<BYTE*>(&bytes[0]),
                                     &size) != ERROR_SUCCESS)
    return FALSE;
  bytes.resize(size);
  type = valueType;
  data.swap(bytes);
  return TRUE;
}

BOOL CRegistryKey::QueryString(LPCSTR name, CString& value) const {
  value.Empty();
  DWORD type = REG_NONE;
  std::string data;
  return QueryValue(name, type, data) && ValueText(type, data, value);
}

BOOL CRegistryKey::QueryDword(LPCSTR name, DWORD* value) const {
  DWORD type = REG_NONE;
  std::string data;
  return QueryValue(name, type, data) && ValueNumber(data, *value);
}

BOOL CRegistryKey::DeleteSubKey(LPCSTR name) const {
  return ::RegDeleteKeyA(m_hKey.Get(), name) == ERROR_SUCCESS;
}

BOOL CRegistryKey::DeleteValue(LPCSTR name) const {
  return ::RegDeleteValueA(m_hKey.Get(), name) == ERROR_SUCCESS;
}

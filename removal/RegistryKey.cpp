#include "removal/RegistryKey.h"

#include <cstring>

BOOL ValueText(DWORD type, const std::string& data, CString& text) {
  text.Empty();
  if (type != REG_SZ && type != REG_EXPAND_SZ) return FALSE;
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

LONG CRegistryKey::Open(HKEY parent, LPCSTR subKey, InstallationView view) {
  m_hKey.Close();
  if (!parent) return ERROR_INVALID_HANDLE;
  HKEY key = nullptr;
  LONG result = ::RegOpenKeyExA(parent, subKey, 0, KEY_READ | KEY_WRITE | RegistryViewFlag(view), &key);
  if (result != ERROR_SUCCESS) return result;
  m_hKey.Reset(key);
  m_view = view;
  return ERROR_SUCCESS;
}

LONG QueryValueBytes(HKEY key, LPCSTR name, DWORD& type, std::string& data) {
  std::string bytes;
  DWORD valueType = REG_NONE;
  // The value may grow between the two calls: read until it fits.
  for (;;) {
    DWORD size = static_cast<DWORD>(bytes.size());
    LONG result = ::RegQueryValueExA(key, name, nullptr, &valueType,
                                     bytes.empty() ? nullptr : reinterpret_cast<BYTE*>(&bytes[0]), &size);
    if (result == ERROR_SUCCESS && (!bytes.empty() || size == 0)) {
      bytes.resize(size);
      break;
    }
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return result;
    bytes.assign(size, '\0');
  }
  type = valueType;
  data.swap(bytes);
  return ERROR_SUCCESS;
}

LONG CRegistryKey::QueryValue(LPCSTR name, DWORD& type, std::string& data) const {
  return QueryValueBytes(m_hKey.Get(), name, type, data);
}

LONG CRegistryKey::DeleteSubKey(LPCSTR name) const {
  // A key of the 64-bit view is deleted in that view.
  REGSAM view = RegistryViewFlag(m_view);
  return view ? ::RegDeleteKeyExA(m_hKey.Get(), name, view, 0) : ::RegDeleteKeyA(m_hKey.Get(), name);
}

LONG CRegistryKey::DeleteValue(LPCSTR name) const { return ::RegDeleteValueA(m_hKey.Get(), name); }

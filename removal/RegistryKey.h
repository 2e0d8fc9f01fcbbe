// One open registry key, in the registry view of an installation. Every open
// asks for read and write access, also where the key is only read, so a key
// the user may not change does not open at all and its items stay. Results
// are the system's codes, and out-parameters are untouched on failure.
#pragma once

#include <string>

#include "platform/CString.h"
#include "platform/UniqueHandle.h"
#include "removal/InstallationView.h"

// How the rules read a value's bytes, wherever they come from (the machine
// or the preview's model), so that the uninstall and the stamp read alike.
// A text: a REG_SZ or REG_EXPAND_SZ value up to its first NUL, the latter
// as it is stored, unexpanded; FALSE (text emptied) for any other type.
BOOL ValueText(DWORD type, const std::string& data, CString& text);
// A number: a value of at most 4 bytes, a shorter one zero-extended; FALSE
// (number untouched) for a longer one. The type is the caller's to test.
BOOL ValueNumber(const std::string& data, DWORD& number);

// Reads the value name of an open key: its type and bytes, however long it
// has grown meanwhile. The system's code; type and data untouched on
// failure.
[[nodiscard]] LONG QueryValueBytes(HKEY key, LPCSTR name, DWORD& type, std::string& data);

class CRegistryKey {
 public:
  CRegistryKey() = default;
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // Closes the key held, then opens subKey below parent with KEY_READ |
  // KEY_WRITE in the registry view of an installation in view.
  // ERROR_INVALID_HANDLE for a null parent (an unknown root name).
  [[nodiscard]] LONG Open(HKEY parent, LPCSTR subKey, InstallationView view);
  // Closes the key; does nothing when none is held.
  void Close() { m_hKey.Close(); }
  HKEY Handle() const { return m_hKey.Get(); }
  explicit operator bool() const { return static_cast<bool>(m_hKey); }

  // Reads a value's type and bytes, however long it has grown meanwhile.
  [[nodiscard]] LONG QueryValue(LPCSTR name, DWORD& type, std::string& data) const;
  // Deletes the subkey name, which must have no subkeys of its own, in the
  // view the key was opened in.
  [[nodiscard]] LONG DeleteSubKey(LPCSTR name) const;
  // Deletes the value name; an empty name means the default value.
  [[nodiscard]] LONG DeleteValue(LPCSTR name) const;

 private:
  UniqueRegKey m_hKey;
  InstallationView m_view = InstallationView::Own;
};

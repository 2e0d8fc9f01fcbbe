// One open registry key. Every open asks for read and write access, also
// where the key is only read, so a key the user may not change does not open
// at all and its items stay.
#pragma once

#include <string>

#include "platform/CString.h"
#include "platform/UniqueHandle.h"
#include "removal/InstallationView.h"

// How the rules read a value's bytes, wherever they come from (the machine
// or the preview's model), so that the uninstall and the stamp read alike.
// A text: a REG_SZ value up to its first NUL; FALSE (text emptied) for any
// other type, REG_EXPAND_SZ too.
BOOL ValueText(DWORD type, const std::string& data, CString& text);
// A number: a value of at most 4 bytes, whatever its type, a shorter one
// zero-extended; FALSE (number untouched) for a longer one.
BOOL ValueNumber(const std::string& data, DWORD& number);

class CRegistryKey {
 public:
  CRegistryKey() = default;
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // Opens subKey below parent with KEY_READ | KEY_WRITE, in the registry
  // view of an installation in view. A null parent (an unknown root name)
  // opens nothing.
  BOOL Open(HKEY parent, LPCSTR subKey, InstallationView view);
  // Closes the key; does nothing when none is held.
  void Close() { m_hKey.Close(); }
  HKEY Handle() const { return m_hKey.Get(); }

  // Reads a value's type and bytes; FALSE (both untouched) when it is
  // missing or cannot be read.
  BOOL QueryValue(LPCSTR name, DWORD& type, std::string& data) const;
  // Empties value, then reads a REG_SZ value into it (ValueText). FALSE for
  // a missing value and for any other type.
  BOOL QueryString(LPCSTR name, CString& value) const;
  // Reads a value as a number (ValueNumber). FALSE (value untouched) when it
  // is missing or longer than 4 bytes.
  BOOL QueryDword(LPCSTR name, DWORD* value) const;
  // Deletes the subkey name, which must have no subkeys of its own.
  BOOL DeleteSubKey(LPCSTR name) const;
  // Deletes the value name; an empty name means the default value.
  BOOL DeleteValue(LPCSTR name) const;

 private:
  UniqueRegKey m_hKey;
};

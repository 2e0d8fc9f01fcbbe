// The sample's self-registering library: a text filter class of Sample
// Notes. Registering writes the class below the machine's Software\Classes
// \CLSID key with this library as its in-process server; unregistering
// removes what registering wrote, and nothing else.
#include <windows.h>
#include <olectl.h>

#include <string>

#include "demo/SampleNames.h"

namespace {

// Set by DllMain. DllRegisterServer needs it to find the library's own path, since a null handle
// would give the path of the running program.
HMODULE g_module = nullptr;

// Creates the key if it is missing and sets its unnamed value. The length counts the terminating
// zero, as REG_SZ data requires.
LONG SetDefault(HKEY root, const char* path, const char* value) {
  HKEY key;
  LONG result = RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(lstrlenA(value) + 1));
  RegCloseKey(key);
  return result;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(g_module, path, MAX_PATH);
  // A length equal to the buffer size means the path was cut short, and a cut path must not be
  // registered.
  if (length == 0 || length >= MAX_PATH) return E_FAIL;
  std::string inproc = std::string(sample::kFilterClassKey) + "\\InprocServer32";
  if (SetDefault(HKEY_LOCAL_MACHINE, sample::kFilterClassKey, "Sample Notes text filter") != ERROR_SUCCESS ||
      SetDefault(HKEY_LOCAL_MACHINE, inproc.c_str(), path) != ERROR_SUCCESS) {
    return SELFREG_E_CLASS;
  }
  // SetDefault has closed its handle by now, so the subkey is opened again for its named value.
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, inproc.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return SELFREG_E_CLASS;
  static const char model[] = "Apartment";
  LONG result = RegSetValueExA(key, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model), sizeof model);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  LONG result = RegDeleteTreeA(HKEY_LOCAL_MACHINE, sample::kFilterClassKey);
  // A class key that is already absent counts as success, so unregistering a second time succeeds
  // too.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

// The sample application's program, which is also its own document server:
// "/REGSERVER" registers the document class and its program identifier below
// HKEY_LOCAL_MACHINE\Software\Classes, "/UNREGSERVER" removes them again.
// Started without a switch, it only says what it is.
#include <windows.h>

#include <string>

#include "demo/SampleNames.h"

namespace {

// Unregistering takes the server a moment, as it does for real servers that
// start up, load their type library or talk to other services first. The
// pause keeps the uninstaller's progress dialog on screen long enough to be
// seen; it stays well within the uninstaller's two-second wait, which also
// covers the start of this program.
const DWORD kUnregisterPauseMs = 400;

LONG SetString(HKEY root, const std::string& path, const char* name, const std::string& value) {
  HKEY key;
  LONG result = RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return result;
}

int Register() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  const std::string classKey = sample::kServerClassKey;
  const std::string progIdKey = sample::kServerProgIdKey;
  const LONG results[] = {
      SetString(HKEY_LOCAL_MACHINE, classKey, nullptr, "Sample Notes document"),
      SetString(HKEY_LOCAL_MACHINE, classKey + "\\LocalServer32", nullptr, "\"" + std::string(path) + "\""),
      SetString(HKEY_LOCAL_MACHINE, classKey + "\\ProgID", nullptr, sample::kServerProgId),
      SetString(HKEY_LOCAL_MACHINE, progIdKey, nullptr, "Sample Notes document"),
      SetString(HKEY_LOCAL_MACHINE, progIdKey + "\\CLSID", nullptr, sample::kServerClsid),
  };
  for (LONG result : results) {
    if (result != ERROR_SUCCESS) return 1;
  }
  return 0;
}

int Unregister() {
  Sleep(kUnregisterPauseMs);
  int failures = 0;
  for (const char* key : {sample::kServerClassKey, sample::kServerProgIdKey}) {
    LONG result = RegDeleteTreeA(HKEY_LOCAL_MACHINE, key);
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  std::string switches = commandLine ? commandLine : "";
  if (switches.find("/REGSERVER") != std::string::npos || switches.find("-regserver") != std::string::npos) {
    return Register();
  }
  if (switches.find("/UNREGSERVER") != std::string::npos || switches.find("-unregserver") != std::string::npos) {
    return Unregister();
  }
  MessageBoxA(nullptr,
              "Sample Notes is the sample application of the UnInstall.exe demonstration.\n"
              "It has no notes to edit; its uninstaller is the point.",
              sample::kAppName, MB_OK | MB_ICONINFORMATION);
  return 0;
}

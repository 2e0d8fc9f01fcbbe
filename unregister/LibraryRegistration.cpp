#include "unregister/ComponentRegistration.h"

#include "platform/CString.h"
#include "platform/PathParts.h"
#include "platform/SystemLibrary.h"
#include "platform/UniqueHandle.h"

namespace {

using RegistrationEntry = HRESULT(STDAPICALLTYPE*)();

// LoadLibraryA appends ".dll" to a file name without a dot. A trailing dot is
// the loader's way to say that the name has no extension, so a library
// installed under a dot-less name loads as it is named.
CString LoadName(LPCSTR path) {
  CString name(path);
  if (PathNamePart(name).Find('.') < 0) name += '.';
  return name;
}

}  // namespace

LPCSTR RegistrationEntryName(bool bRegister) { return bRegister ? "DllRegisterServer" : "DllUnregisterServer"; }

BOOL CallDllRegistration(LPCSTR path, bool bRegister) {
  // Uninitialised only when this call initialised it: a thread that already
  // lives in another apartment (RPC_E_CHANGED_MODE) keeps its own.
  HRESULT com = ::CoInitialize(nullptr);
  BOOL result = FALSE;
  DWORD error = ERROR_SUCCESS;
  {
    // A component may load a helper of its own folder by plain name, in its
    // DllMain or its entry point: that folder is searched while it is
    // loaded, and only then.
    CLibraryFolderSearch ownFolder(PathDirPart(CString(path)));
    UniqueModule module(LoadLibraryWithItsFolder(LoadName(path)));
    if (!module) {
      error = ::GetLastError();
    } else {
      auto entry = reinterpret_cast<RegistrationEntry>(reinterpret_cast<void*>(::GetProcAddress(
          module.Get(), RegistrationEntryName(bRegister))));
      HRESULT hr = entry ? entry() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
      if (SUCCEEDED(hr))
        result = TRUE;
      else
        error = entry ? static_cast<DWORD>(hr) : ERROR_PROC_NOT_FOUND;
    }
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  // Why it failed: the loader's error, or the entry point's HRESULT.
  ::SetLastError(error);
  return result;
}

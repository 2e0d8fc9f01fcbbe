/*
 * Forwards version-resource calls to version.dll through pointers that GetApi fills on first use.
 * Where the library or an export is missing, the pointer stays null for the life of the process
 * and the wrapper reports failure instead of calling it. ReadBlock chains GetSize and Get to fetch
 * a file's whole block, which QueryValue can then search.
 */
#include "platform/VersionInfo.h"

#include "platform/SystemLibrary.h"
#include "platform/ProcAddress.h"

namespace versioninfo {
namespace {

using GetSizeFn = DWORD(WINAPI*)(LPCSTR, LPDWORD);
using GetFn = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);

struct Api {
  GetSizeFn getSize = nullptr;
  GetFn get = nullptr;
  QueryFn query = nullptr;
};


// Loaded once and kept for the life of the process.
const Api& GetApi() {
  static const Api api = [] {
    Api loaded;
    // The module is not freed, because the cached pointers lead into it.
    if (HMODULE module = LoadSystemLibrary("version.dll")) {
      loaded.getSize = ProcAddress<GetSizeFn>(module, "GetFileVersionInfoSizeA");
      loaded.get = ProcAddress<GetFn>(module, "GetFileVersionInfoA");
      loaded.query = ProcAddress<QueryFn>(module, "VerQueryValueA");
    }
    return loaded;
  }();
  return api;
}

}  // namespace

DWORD GetSize(LPCSTR path, DWORD* handle) {
  const Api& api = GetApi();
  if (!api.getSize) {
    ::SetLastError(ERROR_PROC_NOT_FOUND);
    return 0;
  }
  return api.getSize(path, handle);
}

BOOL Get(LPCSTR path, DWORD handle, DWORD length, void* data) {
  const Api& api = GetApi();
  return api.get ? api.get(path, handle, length, data) : FALSE;
}

BOOL QueryValue(const void* block, LPCSTR subBlock, void** buffer, UINT* length) {
  const Api& api = GetApi();
  return api.query ? api.query(block, subBlock, buffer, length) : FALSE;
}

std::vector<BYTE> ReadBlock(LPCSTR path) {
  DWORD handle = 0;
  DWORD size = GetSize(path, &handle);
  if (size == 0) return {};
  std::vector<BYTE> block(size);
  // GetFileVersionInfoA ignores its handle argument, so 0 serves.
  if (!Get(path, 0, size, block.data())) return {};
  // QueryValue hands out pointers into this block, so the caller must keep it while using them.
  return block;
}

}  // namespace versioninfo

#include "removal/RunningImages.h"

#include <tlhelp32.h>

#include "platform/PathParts.h"
#include "platform/UniqueHandle.h"
#include "platform/VersionInfo.h"

namespace {

// The FileDescription of the file's version information, in its first
// language; empty when it has none.
CString FileDescription(LPCSTR path) {
  std::vector<BYTE> block = versioninfo::ReadBlock(path);
  if (block.empty()) return CString();
  void* value = nullptr;
  UINT length = 0;
  if (!versioninfo::QueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length) || !value ||
      length < 2 * sizeof(WORD)) {
    return CString();
  }
  const WORD* language = static_cast<const WORD*>(value);
  CString query;
  query.Format("\\StringFileInfo\\%04x%04x\\FileDescription", language[0], language[1]);
  if (!versioninfo::QueryValue(block.data(), query, &value, &length) || !value || length == 0) return CString();
  CString description(static_cast<const char*>(value));
  description.TrimLeft();
  description.TrimRight();
  return description;
}

}  // namespace

std::vector<CRunningImage> RunningImages() {
  std::vector<CRunningImage> images;
  UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return images;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.Get(), &entry); more; more = ::Process32Next(snapshot.Get(), &entry)) {
    // The limited right is enough for the image's path, and is granted for
    // processes of other users where more would not be.
    UniqueKernelHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (!process) continue;
    char path[MAX_PATH * 2];
    DWORD size = sizeof path;
    if (::QueryFullProcessImageNameA(process.Get(), 0, path, &size)) images.push_back({entry.th32ProcessID, CString(path, static_cast<int>(size))});
  }
  return images;
}

CString ProgramName(const CString& imagePath) {
  CString description = FileDescription(imagePath);
  return description.IsEmpty() ? PathNamePart(imagePath) : description;
}

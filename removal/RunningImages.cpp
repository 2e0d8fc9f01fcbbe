#include "removal/RunningImages.h"

#include <tlhelp32.h>

#include "platform/UniqueHandle.h"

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

#include "app/PendingDeletions.h"

#include "platform/PathParts.h"
#include "platform/UniqueHandle.h"

namespace {

constexpr char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr char kPendingValue[] = "PendingFileRenameOperations";

// The path of a source as MoveFileEx wrote it ("\??\C:\..."), for comparing.
CString SourcePath(const CString& source) {
  CString path = source.Left(4) == "\\??\\" ? source.Mid(4) : source;
  CutTrailingBackslashes(path);
  return path;
}

bool IsAmong(const CString& path, const std::vector<CString>& paths) {
  for (CString candidate : paths) {
    CutTrailingBackslashes(candidate);
    if (candidate.CompareNoCase(path) == 0) return true;
  }
  return false;
}

bool IsGone(const CString& path) {
  if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return false;
  DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

int TakeBackPendingDeletions(const std::vector<CString>& paths) {
  if (paths.empty()) return 0;
  UniqueRegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Put()) !=
      ERROR_SUCCESS)
    return -1;
  DWORD type = 0, size = 0;
  LONG result = ::RegQueryValueExA(key.Get(), kPendingValue, nullptr, &type, nullptr, &size);
  if (result == ERROR_FILE_NOT_FOUND) return 0;
  if (result != ERROR_SUCCESS || type != REG_MULTI_SZ) return -1;
  std::vector<char> data(static_cast<size_t>(size) + 2, '\0');
  if (::RegQueryValueExA(key.Get(), kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS)
    return -1;

  // Pairs of a source and a target; an empty target deletes the source.
  std::vector<CString> strings;
  for (size_t at = 0; at < size;) {
    CString text(&data[at]);
    strings.push_back(text);
    at += static_cast<size_t>(text.GetLength()) + 1;
  }
  std::vector<char> kept;
  int takenBack = 0;
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    const CString& source = strings[i];
    const CString& target = strings[i + 1];
    if (target.IsEmpty() && !source.IsEmpty()) {
      CString path = SourcePath(source);
      if (IsAmong(path, paths) && IsGone(path)) {
        ++takenBack;
        continue;
      }
    }
    for (const CString* part : {&source, &target}) {
      kept.insert(kept.end(), static_cast<LPCSTR>(*part), static_cast<LPCSTR>(*part) + part->GetLength());
      kept.push_back('\0');
    }
  }
  if (takenBack == 0) return 0;
  if (kept.empty()) return ::RegDeleteValueA(key.Get(), kPendingValue) == ERROR_SUCCESS ? takenBack : -1;
  kept.push_back('\0');
  result = ::RegSetValueExA(key.Get(), kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                            static_cast<DWORD>(kept.size()));
  return result == ERROR_SUCCESS ? takenBack : -1;
}

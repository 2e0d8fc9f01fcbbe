#include "app/PendingDeletions.h"

#include <string>

#include "platform/PathParts.h"
#include "platform/UniqueHandle.h"

namespace {

constexpr char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingValue[] = L"PendingFileRenameOperations";

bool IsGone(const CString& path) {
  if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return false;
  DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::wstring Wide(const CString& text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), &wide[0], length);
  return wide;
}

void CutTrailingBackslashes(std::wstring& path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
}

// The source of a deletion as MoveFileEx wrote it ("\??\C:\..."), for
// comparing, is one of paths; without regard to case, as the file system
// compares names.
bool IsAmong(std::wstring source, const std::vector<std::wstring>& paths) {
  if (source.compare(0, 4, L"\\??\\") == 0) source.erase(0, 4);
  CutTrailingBackslashes(source);
  for (const std::wstring& path : paths) {
    if (::CompareStringOrdinal(source.data(), static_cast<int>(source.size()), path.data(),
                               static_cast<int>(path.size()), TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

// Reads the whole value as it is stored. The system's code; data untouched
// on failure.
LONG ReadPending(HKEY key, DWORD& type, std::vector<BYTE>& data) {
  std::vector<BYTE> bytes;
  for (;;) {
    DWORD size = static_cast<DWORD>(bytes.size());
    LONG result = ::RegQueryValueExW(key, kPendingValue, nullptr, &type, bytes.empty() ? nullptr : bytes.data(), &size);
    if (result == ERROR_SUCCESS && (!bytes.empty() || size == 0)) {
      bytes.resize(size);
      break;
    }
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return result;
    bytes.assign(size, 0);
  }
  data.swap(bytes);
  return ERROR_SUCCESS;
}

}  // namespace

int TakeBackPendingDeletions(const std::vector<CString>& paths) {
  // Which of ours are gone is asked before the list is read, so that the
  // list is read and written back with nothing else in between: another
  // program that schedules something meanwhile loses nothing but in that
  // moment.
  std::vector<std::wstring> gone;
  for (CString path : paths) {
    CutTrailingBackslashes(path);
    if (IsGone(path)) gone.push_back(Wide(path));
  }
  if (gone.empty()) return 0;
  UniqueRegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Put()) !=
      ERROR_SUCCESS)
    return -1;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  const LONG read = ReadPending(key.Get(), type, data);
  if (read == ERROR_FILE_NOT_FOUND) return 0;
  if (read != ERROR_SUCCESS || type != REG_MULTI_SZ) return -1;

  // Pairs of a source and a target, each ended by a NUL; an empty target
  // deletes the source, and an empty source ends the list. Read through the
  // wide calls and written back as the bytes they are, every other
  // program's entries stay exactly as they were, whatever characters their
  // paths hold; a pair of ours goes whole. Whatever follows the list, or
  // does not parse as a pair, is kept as it stands.
  const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
  const size_t count = data.size() / sizeof(wchar_t);
  auto stringEnd = [&](size_t from) {
    while (from < count && text[from] != L'\0') ++from;
    return from;
  };
  std::vector<BYTE> kept;
  kept.reserve(data.size());
  int takenBack = 0;
  size_t at = 0;
  while (at < count && text[at] != L'\0') {
    const size_t sourceEnd = stringEnd(at);
    if (sourceEnd + 1 >= count) break;
    const size_t targetEnd = stringEnd(sourceEnd + 1);
    if (targetEnd >= count) break;
    const bool deletion = targetEnd == sourceEnd + 1;
    if (deletion && IsAmong(std::wstring(text + at, sourceEnd - at), gone)) {
      ++takenBack;
    } else {
      kept.insert(kept.end(), data.begin() + static_cast<std::ptrdiff_t>(at * sizeof(wchar_t)),
                  data.begin() + static_cast<std::ptrdiff_t>((targetEnd + 1) * sizeof(wchar_t)));
    }
    at = targetEnd + 1;
  }
  if (takenBack == 0) return 0;
  const bool pairsLeft = !kept.empty();
  kept.insert(kept.end(), data.begin() + static_cast<std::ptrdiff_t>(at * sizeof(wchar_t)), data.end());
  if (!pairsLeft) return ::RegDeleteValueW(key.Get(), kPendingValue) == ERROR_SUCCESS ? takenBack : -1;
  const LONG written =
      ::RegSetValueExW(key.Get(), kPendingValue, 0, REG_MULTI_SZ, kept.data(), static_cast<DWORD>(kept.size()));
  return written == ERROR_SUCCESS ? takenBack : -1;
}

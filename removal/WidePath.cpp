#include "removal/WidePath.h"

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.compare(0, wcslen(prefix), prefix) == 0; }

bool IsAsciiLetter(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

// The full path the system makes of path; empty when it makes none.
std::wstring FullWidePath(const std::wstring& path) {
  DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::wstring();
  std::wstring full(size, L'\0');
  DWORD length = ::GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return std::wstring();
  full.resize(length);
  return full;
}

// Without best fit, where the code page allows it: a character without an
// equivalent becomes defaultChar and sets *lossy.
int ToAnsi(const wchar_t* wide, int length, char* out, int size, bool* lossy) {
  const UINT codePage = ::GetACP();
  // UTF-8 has an equivalent for every character, and takes neither flag nor
  // default character.
  if (codePage == CP_UTF8) {
    int written = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, length, out, size, nullptr, nullptr);
    if (written == 0 && ::GetLastError() == ERROR_NO_UNICODE_TRANSLATION) *lossy = true;
    return written;
  }
  BOOL usedDefault = FALSE;
  int written = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, length, out, size, "?", &usedDefault);
  if (usedDefault) *lossy = true;
  return written;
}

}  // namespace

std::wstring WideText(const CString& text) {
  if (text.IsEmpty()) return std::wstring();
  int length = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), &wide[0], length);
  return wide;
}

std::wstring WidePath(const CString& path) {
  std::wstring wide = WideText(path);
  if (wide.size() < MAX_PATH || StartsWith(wide, L"\\\\?\\")) return wide;
  // The long form is taken as it stands: ".", ".." and doubled separators
  // are resolved first, as the system resolves a shorter path.
  std::wstring full = FullWidePath(wide);
  if (full.empty()) return wide;
  if (StartsWith(full, L"\\\\.\\")) return L"\\\\?\\" + full.substr(4);
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool NarrowPath(const std::wstring& wide, CString& path) {
  std::wstring text = wide;
  if (StartsWith(text, L"\\\\?\\UNC\\")) {
    text = L"\\\\" + text.substr(8);
  } else if (StartsWith(text, L"\\\\?\\") && text.size() >= 6 && IsAsciiLetter(text[4]) && text[5] == L':') {
    text = text.substr(4);
  }
  if (text.empty()) {
    path.Empty();
    return true;
  }
  const int length = static_cast<int>(text.size());
  bool lossy = false;
  int size = ToAnsi(text.c_str(), length, nullptr, 0, &lossy);
  if (size <= 0 || lossy) return false;
  CString narrow;
  size = ToAnsi(text.c_str(), length, narrow.GetBuffer(size), size, &lossy);
  narrow.ReleaseBuffer(size > 0 ? size : 0);
  if (size <= 0 || lossy) return false;
  path = narrow;
  return true;
}

CString ListedName(const wchar_t* name) {
  bool lossy = false;
  int size = ToAnsi(name, -1, nullptr, 0, &lossy);
  if (size <= 0) return CString("?");
  CString narrow;
  size = ToAnsi(name, -1, narrow.GetBuffer(size), size, &lossy);
  // The count includes the terminating NUL.
  narrow.ReleaseBuffer(size > 0 ? size - 1 : 0);
  return narrow;
}

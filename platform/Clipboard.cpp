#include "platform/Clipboard.h"

#include <cstring>
#include <vector>

#include "platform/UniqueHandle.h"

namespace {

// A movable global copy of size bytes, as SetClipboardData takes it.
UniqueGlobalMemory GlobalCopy(const void* bytes, size_t size) {
  UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, size));
  if (!memory) return memory;
  void* target = ::GlobalLock(memory.Get());
  if (!target) return UniqueGlobalMemory();
  std::memcpy(target, bytes, size);
  ::GlobalUnlock(memory.Get());
  return memory;
}

}  // namespace

BOOL SetClipboardText(HWND owner, const CString& text) {
  // Both ends of the conversion count the terminating zero.
  int ansiSize = text.GetLength() + 1;
  int wideLength = ::MultiByteToWideChar(CP_ACP, 0, text, ansiSize, nullptr, 0);
  std::vector<WCHAR> wide(static_cast<size_t>(wideLength > 0 ? wideLength : 1), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, ansiSize, wide.data(), wideLength);

  UniqueGlobalMemory ansi = GlobalCopy(static_cast<LPCSTR>(text), static_cast<size_t>(ansiSize));
  UniqueGlobalMemory unicode = GlobalCopy(wide.data(), wide.size() * sizeof(WCHAR));
  if (!ansi || !unicode) return FALSE;
  if (!::OpenClipboard(owner)) return FALSE;
  ::EmptyClipboard();
  // Once the clipboard takes the memory it is the clipboard's to free.
  BOOL placed = FALSE;
  if (::SetClipboardData(CF_UNICODETEXT, unicode.Get())) {
    unicode.Release();
    if (::SetClipboardData(CF_TEXT, ansi.Get())) {
      ansi.Release();
      placed = TRUE;
    }
  }
  ::CloseClipboard();
  return placed;
}

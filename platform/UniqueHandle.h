// One move-only owner for every kind of Win32 handle the program holds.
#pragma once

#include "platform/Afx.h"

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() noexcept : m_h(Traits::Invalid()) {}
  explicit UniqueHandle(Handle h) noexcept : m_h(h) {}
  ~UniqueHandle() { Close(); }

  UniqueHandle(UniqueHandle&& other) noexcept : m_h(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle Get() const noexcept { return m_h; }
  bool IsValid() const noexcept { return m_h != Traits::Invalid(); }
  explicit operator bool() const noexcept { return IsValid(); }

  // Gives up ownership without closing.
  Handle Release() noexcept {
    Handle h = m_h;
    m_h = Traits::Invalid();
    return h;
  }
  // Takes ownership of h, closing the handle held before. Resetting to the
  // handle already held keeps it open: closing it first would leave the
  // object holding a closed handle, whose value the system may hand out
  // again.
  void Reset(Handle h = Traits::Invalid()) noexcept {
    if (h == m_h) return;
    Close();
    m_h = h;
  }
  // Closes the handle if one is held. Safe to call twice; GetLastError() is
  // left as it was, so a caller can still read the error of the call before.
  void Close() noexcept {
    if (IsValid()) {
      DWORD error = ::GetLastError();
      Traits::Close(m_h);
      ::SetLastError(error);
      m_h = Traits::Invalid();
    }
  }
  // Address for an API that returns a handle through a pointer.
  Handle* Put() noexcept {
    Close();
    return &m_h;
  }

 private:
  Handle m_h;
};

struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindClose(h); }
};
struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::RegCloseKey(h); }
};
struct ModuleTraits {
  using Handle = HMODULE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::FreeLibrary(h); }
};
template <typename T>
struct GdiObjectTraits {
  using Handle = T;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::DeleteObject(h); }
};
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::DeleteDC(h); }
};
// Memory the system allocated for the caller with LocalAlloc, such as a
// security descriptor made from its text form.
struct LocalMemoryTraits {
  using Handle = HLOCAL;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::LocalFree(h); }
};

// Movable memory from GlobalAlloc, as the clipboard takes it; freed unless
// handed over.
struct GlobalMemoryTraits {
  using Handle = HGLOBAL;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::GlobalFree(h); }
};

// A view of a file mapping in this process's memory.
struct MappedViewTraits {
  using Handle = void*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::UnmapViewOfFile(h); }
};

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFileHandle = UniqueHandle<FileHandleTraits>;
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;
using UniqueRegKey = UniqueHandle<RegKeyTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueLocalMemory = UniqueHandle<LocalMemoryTraits>;
using UniqueGlobalMemory = UniqueHandle<GlobalMemoryTraits>;
using UniqueMappedView = UniqueHandle<MappedViewTraits>;

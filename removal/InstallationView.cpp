/*
 * Settles whether an installation belongs to the 64-bit view and turns that answer into a registry
 * flag, a redirection switch for file access, or a rewritten path. Callers obtain the view from
 * the record once and hand it to the other functions. The file and path functions change something
 * only for the native view under WoW64; a 64-bit process already sees the real folders.
 */
#include "removal/InstallationView.h"

#include "platform/FsRedirection.h"
#include "platform/UniqueHandle.h"
#include "removal/CheckedPath.h"

namespace {

CString SystemFolder() {
  // On a buffer that is too small the call returns the size it needs, so a length of MAX_PATH or
  // more is a failure like 0, and gives an empty string.
  char folder[MAX_PATH];
  UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? CString(folder, static_cast<int>(length)) : CString();
}

}  // namespace

bool IsWow64() { return RunsUnderWow64(); }

bool Is64BitWindows() { return sizeof(void*) == 8 || IsWow64(); }

InstallationView ViewOf(const CSetupInfo& record) {
  return record.m_strPlatform.CompareNoCase(kPlatform64) == 0 && Is64BitWindows() ? InstallationView::Native
                                                                                   : InstallationView::Own;
}

REGSAM RegistryViewFlag(InstallationView view) { return view == InstallationView::Native ? KEY_WOW64_64KEY : 0; }

CNativeFileAccess::CNativeFileAccess(const CString& path, InstallationView view) {
  if (view != InstallationView::Native || !IsWow64()) return;
  // The 32-bit system folder is what this program is told; below it lies
  // what redirection would take elsewhere.
  static const CString system = SystemFolder();
  // Without a known system folder, redirection stays as it is.
  if (system.IsEmpty() || !IsPathInFolder(CCheckedPath(path).Path(), system)) return;
  m_off.reset(new CFsRedirectionOff());
}

// Defined here, where CFsRedirectionOff is complete: unique_ptr cannot delete the incomplete type
// the header declares.
CNativeFileAccess::~CNativeFileAccess() = default;

CString NativeSystemFolder() {
  if (!IsWow64()) return SystemFolder();
  char windows[MAX_PATH];
  UINT length = ::GetSystemWindowsDirectoryA(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return CString();
  return CString(windows, static_cast<int>(length)) + "\\Sysnative";
}

CString NativePath(const CString& path, InstallationView view) {
  if (view != InstallationView::Native || !IsWow64()) return path;
  CString system = SystemFolder();
  CString full = CCheckedPath(path).Path();
  if (system.IsEmpty() || !IsPathInFolder(full, system)) return path;
  // Mid keeps the backslash after the folder: C:\Windows\System32\drivers\a.sys becomes
  // C:\Windows\Sysnative\drivers\a.sys.
  return NativeSystemFolder() + full.Mid(system.GetLength());
}

bool Is64BitImage(const CString& path, InstallationView view) {
  // Must be in place before the open below, or the 32-bit folder's file of the same name would be
  // examined.
  CNativeFileAccess native(path, view);
  UniqueFileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  IMAGE_DOS_HEADER dos{};
  DWORD read = 0;
  // The header offset is signed; zero or a negative one cannot lead to a PE header.
  if (!::ReadFile(file.Get(), &dos, sizeof dos, &read, nullptr) || read != sizeof dos ||
      dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew <= 0)
    return false;
  if (::SetFilePointer(file.Get(), dos.e_lfanew, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  DWORD signature = 0;
  IMAGE_FILE_HEADER header{};
  if (!::ReadFile(file.Get(), &signature, sizeof signature, &read, nullptr) || read != sizeof signature ||
      signature != IMAGE_NT_SIGNATURE || !::ReadFile(file.Get(), &header, sizeof header, &read, nullptr) ||
      read != sizeof header)
    return false;
  return header.Machine == IMAGE_FILE_MACHINE_AMD64 || header.Machine == IMAGE_FILE_MACHINE_ARM64 ||
         header.Machine == IMAGE_FILE_MACHINE_IA64;
}

// The registry view and the system folder an installation was written to.
// On 64-bit Windows this 32-bit program sees the 32-bit view of
// HKEY_LOCAL_MACHINE\Software, and System32 redirected to SysWOW64: right for
// a 32-bit installer, which was redirected the same way. The record of a
// 64-bit installation says so ([Comm] Platform=x64); the removal then opens
// every key in the 64-bit view and reaches the native system folder, for the
// rest of the process.
#pragma once

#include <memory>

#include "platform/CString.h"
#include "recordfile/SetupInfo.h"

// The [Comm] Platform of a 64-bit installation.
constexpr char kPlatform64[] = "x64";

// This program runs as a 32-bit program on 64-bit Windows.
bool IsWow64();
// Windows itself is 64-bit, whatever this program is.
bool Is64BitWindows();

// Whether the removal uses the 64-bit views: set once the record is read.
void UseNativeView(bool native);
bool IsNativeViewInUse();
// The views of the installation of record: native for [Comm] Platform=x64.
// On 32-bit Windows there is but one view, and this changes nothing.
void UseViewOf(const CSetupInfo& record);

// KEY_WOW64_64KEY while the native view is in use; 0 otherwise. Every key
// the removal opens takes it into its access mask.
REGSAM RegistryViewFlag();

// While it lives, this thread sees the native system folder instead of its
// 32-bit stand-in, when the native view is in use, this program runs under
// WoW64 and path lies in the system folder. Nothing else is redirected
// meanwhile, so no library may be loaded under it.
class CFsRedirectionOff;
class CNativeFileAccess {
 public:
  explicit CNativeFileAccess(const CString& path);
  ~CNativeFileAccess();
  CNativeFileAccess(const CNativeFileAccess&) = delete;
  CNativeFileAccess& operator=(const CNativeFileAccess&) = delete;

 private:
  std::unique_ptr<CFsRedirectionOff> m_off;
};

// The native system folder as this program can name it: "Sysnative" below
// the Windows folder under WoW64, the system folder otherwise.
CString NativeSystemFolder();

// path as a process started from this program must be given it to reach
// the native system folder: below "Sysnative" in place of the system folder
// while the native view is in use under WoW64; path itself otherwise.
CString NativePath(const CString& path);

// path is a program or library built for a 64-bit processor.
bool Is64BitImage(const CString& path);

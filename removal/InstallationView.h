// The registry view and the system folder an installation was written to.
// On 64-bit Windows this 32-bit program sees the 32-bit view of
// HKEY_LOCAL_MACHINE\Software, and System32 redirected to SysWOW64: right for
// a 32-bit installer, which was redirected the same way. The record of a
// 64-bit installation says so ([Comm] Platform=x64); the machine object the
// run acts on (RemovalSystem.h) then opens every key in the 64-bit view and
// reaches the native system folder. The view belongs to that object and to
// the calls given it, not to the process.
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

// Where an installation's keys and system files are.
enum class InstallationView {
  Own,     // where this program sees them by itself
  Native,  // the 64-bit registry view and the native system folder
};

// The view of the installation of record: native for [Comm] Platform=x64
// on 64-bit Windows. On 32-bit Windows there is but one view.
InstallationView ViewOf(const CSetupInfo& record);

// KEY_WOW64_64KEY for the native view; 0 otherwise. Every key the removal
// opens takes it into its access mask.
REGSAM RegistryViewFlag(InstallationView view);

// While it lives, this thread sees the native system folder instead of its
// 32-bit stand-in, when the view is the native one, this program runs under
// WoW64 and path lies in the system folder. Nothing else is redirected
// meanwhile, so no library may be loaded under it.
class CFsRedirectionOff;
class CNativeFileAccess {
 public:
  CNativeFileAccess(const CString& path, InstallationView view);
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
// for the native view under WoW64; path itself otherwise.
CString NativePath(const CString& path, InstallationView view);

// path is a program or library built for a 64-bit processor; path is
// reached in view.
bool Is64BitImage(const CString& path, InstallationView view);

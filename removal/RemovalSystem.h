// What an uninstall does to the machine, behind one small interface: files
// and folders, registry keys and values, components and the shell. The real
// system is a CWin32RemovalSystem (Win32RemovalSystem.h), which the program
// builds once it has read the record, in the installation's view, and hands
// down to everything that acts or decides; the preview runs the very same
// removal code on a model of the files, folders and keys instead, so that it
// says what an uninstall does without changing anything.
//
// Paths are used as they stand, of any length; registry keys are named by a
// predefined root and a path below it. Results are the system's codes, and
// out-parameters are untouched on failure.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/CTime.h"
#include "removal/InstallationView.h"
#include "removal/RegistryUser.h"
#include "removal/RemovalOutcome.h"
#include "removal/SystemFolders.h"

class CRemovalSystem {
 public:
  virtual ~CRemovalSystem() = default;

  // The view of the installation acted on (InstallationView.h), fixed when
  // the object is made: every key is opened in it, and files of the system
  // folder are reached where it puts them.
  virtual InstallationView View() const = 0;
  // Whose registry the record's HKEY_CURRENT_USER is (RegistryUser.h),
  // fixed when the object is made beside the view: the keys of
  // HKEY_CURRENT_USER, and of the per-user half of HKEY_CLASSES_ROOT, are
  // reached in that user's registry, and none where no user's is. A machine
  // told of no user keeps the program's own HKEY_CURRENT_USER.
  virtual const CRegistryUser& RegistryUser() const {
    static const CRegistryUser own;
    return own;
  }
  // The inventory of the system's own folders, which the folder guards
  // (FolderGuards.h) keep every removal and sweep away from.
  virtual const CSystemFolders& SystemFolders() const = 0;

  // Files and folders.

  // ERROR_SUCCESS and the attributes of path, or the system's code that
  // says why it cannot be looked at (SaysNotThere below: nothing is there).
  virtual DWORD Attributes(const CString& path, DWORD& attributes) = 0;
  // ERROR_SUCCESS and the last-write time of a file opened for reading with
  // read sharing (ModifyTime.h: whole seconds of local time), or the
  // system's code that says why it cannot be read (the file is missing, or
  // another process holds it open for writing).
  virtual DWORD LastWriteTime(const CString& path, CTime& time) = 0;
  // Each of these returns ERROR_SUCCESS or the system's error code.
  // Resets a file's attributes to FILE_ATTRIBUTE_NORMAL.
  virtual DWORD ResetAttributes(const CString& path) = 0;
  virtual DWORD RemoveFile(const CString& path) = 0;
  // Removes an empty folder; fails for a folder that holds anything.
  virtual DWORD RemoveFolder(const CString& path) = 0;
  // Schedules a file or an empty folder for deletion when Windows next
  // starts (an administrator may); ERROR_SUCCESS or the system's error code.
  // Windows never restarts for it.
  virtual DWORD ScheduleRemoval(const CString& path) = 0;
  // path is scheduled for deletion at the next restart, by this run or
  // before it.
  virtual BOOL IsScheduled(const CString& path) = 0;
  // path is the file of a program that is running now.
  virtual BOOL IsRunningImage(const CString& path) = 0;
  // The name of the running program whose file path is (ProgramName in
  // RunningImages.h), to tell the user what holds it; empty when none is,
  // or when the system does not tell.
  virtual CString RunningProgramOf(const CString& /*path*/) { return CString(); }
  // Calls visit with the name and attributes of each entry of folder, "."
  // and ".." left out, until visit returns false; a character of a name
  // that the ANSI code page lacks comes as '?' (ListedName in WidePath.h).
  // FALSE when folder cannot be listed (it is missing, not a folder, or out
  // of reach).
  using FolderVisitor = std::function<bool(const CString& name, DWORD attributes)>;
  virtual BOOL ListFolder(const CString& folder, const FolderVisitor& visit) = 0;

  // Registry. The operations that change it return ERROR_SUCCESS or the
  // system's error code (ERROR_FILE_NOT_FOUND: no such key or value;
  // kErrorUserNotSignedIn: a key of HKEY_CURRENT_USER where no user's
  // registry is reached, which may be there all the same).

  // Opens the key with read and write access.
  virtual LONG OpenKeyForWrite(HKEY root, const CString& path) = 0;
  // The key is there, whether or not it opens with write access.
  virtual BOOL KeyExists(HKEY root, const CString& path) = 0;
  // The key opens (with read and write access when forWrite, else for
  // reading) and holds neither a subkey nor a value.
  virtual BOOL IsKeyEmpty(HKEY root, const CString& path, bool forWrite) = 0;
  virtual BOOL ValueExists(HKEY root, const CString& path, const CString& name) = 0;
  // The names of the key's values; FALSE when it cannot be read.
  virtual BOOL ListValueNames(HKEY root, const CString& path, std::vector<CString>& names) = 0;
  // Reads a 32-bit number value; ERROR_SUCCESS and value, or the error
  // (ERROR_FILE_NOT_FOUND: no such key or value; ERROR_DATATYPE_MISMATCH:
  // the value is no REG_DWORD).
  virtual LONG QueryNumber(HKEY root, const CString& path, const CString& name, DWORD& value) = 0;
  // Reads a value as the registry holds it: ERROR_SUCCESS with its type and
  // its bytes, or the error (ERROR_FILE_NOT_FOUND: no such key or value).
  // An empty name is the key's default value. How the rules read the bytes
  // is theirs (RegistryKey.h): the machine and the preview's model answer
  // the same question.
  virtual LONG QueryValue(HKEY root, const CString& path, const CString& name, DWORD& type, std::string& data) = 0;
  // Writes a REG_DWORD value into the key path, opened with read and write
  // access.
  virtual LONG SetNumber(HKEY root, const CString& path, const CString& name, DWORD value) = 0;
  // The key has at least one subkey (a key that cannot be read: no).
  virtual BOOL HasSubkeys(HKEY root, const CString& path) = 0;
  // Deletes the value name of the key path, opened with read and write
  // access; an empty name is the key's default value.
  virtual LONG RemoveValue(HKEY root, const CString& path, const CString& name) = 0;
  // Deletes the subkey name of the key path, opened with read and write
  // access; the system refuses a subkey that has subkeys of its own.
  virtual LONG RemoveKey(HKEY root, const CString& path, const CString& name) = 0;

  // Components and the shell.

  // Undoes the self-registration of a component of a registration kind
  // (its "RegType"): Removed when the component reported success, Failed
  // with the error, HRESULT or exit code that says why, PassedOver when the
  // kind or the file names no way to unregister it and nothing is run.
  virtual RemovalResult UnregisterComponent(const CString& path, UINT kind) = 0;
  // Tells the shell of a change (SHChangeNotify with a path).
  virtual void NotifyShell(LONG events, UINT flags, LPCSTR path) = 0;
};

// The system's answer that nothing is at a path (no such file, or no such
// folder on the way to it), or under a key name: the one answer on which an
// item counts as not there. Any other failure (a name too long, access
// denied, a network path gone, a sharing violation, an invalid name) says
// only that the system could not reach it.
inline bool SaysNotThere(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Something may be at path: everything but the system's word that nothing is.
inline bool MayBeThere(CRemovalSystem& system, const CString& path) {
  DWORD attributes = 0;
  return !SaysNotThere(system.Attributes(path, attributes));
}

// The shell's change notification that a CWin32RemovalSystem sends,
// SHChangeNotify unless replaced. Another process cannot observe these
// notifications, so tests put their own in.
using ShellNotifyFunction = void(WINAPI*)(LONG events, UINT flags, LPCVOID item1, LPCVOID item2);
// Makes notifier the one used and returns the one it replaces; NULL goes
// back to SHChangeNotify.
ShellNotifyFunction SetShellNotifier(ShellNotifyFunction notifier);

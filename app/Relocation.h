// Where the running program goes at the end of an uninstall, so that the
// uninstall folder can go. A running program cannot delete its own file,
// nor the folder it runs from; it can move its file on the file's own
// volume, though. So the uninstall moves the program out of the uninstall
// folder (MoveProgramOutOf) and then deletes that folder itself, before it
// ends. Where the program can move nowhere, a copy of it (CCleanupCopy)
// deletes the folder once this process has ended.
#pragma once

#include <functional>
#include <vector>

#include "platform/CString.h"
#include "platform/UniqueHandle.h"

// How the program's move out of the uninstall folder ended.
enum class ProgramMove {
  NotMoved,  // it is where it was: nothing changed
  Moved,     // it left the folder, and goes at the next restart where it could be scheduled
  // It left the folder for a folder at its volume's root, where it could
  // be neither scheduled for deletion nor moved back: it stays there, shown
  // (no longer hidden), until someone deletes it.
  Stranded,
};

// The calls a move makes on the file system, so that a test can have the
// system refuse any of them: move a file (MoveFileExA without flags) and
// schedule a file or folder for deletion at the next restart
// (MOVEFILE_DELAY_UNTIL_REBOOT). Both set the last error when they fail.
struct CMoveCalls {
  std::function<BOOL(LPCSTR from, LPCSTR to)> move;
  std::function<BOOL(LPCSTR path)> scheduleDeletion;
};
// The system's own calls.
CMoveCalls SystemMoveCalls();

// Moves the running program to strQXTemp.exe (kCleanupCopyFileName) in a
// new private folder (never copying it: only a move on the same volume),
// schedules the two for deletion at the next restart, and makes that folder
// the current one, so that no folder of the installation is in use by this
// process. The folder is made under the temporary folder, where the
// scheduling is left to the system's rights (a program that may not
// schedule leaves its file there); or else, where the temporary folder
// lies on another volume (an application on D:, the temporary folder on
// C:), hidden at the root of uninstallFolder's own volume, provided that
// root lies outside every folder of keepOut (the folders the run may
// remove, FoldersTheRunMayRemove): there the move holds only when the
// moved file can be scheduled, and is undone otherwise, so that nothing is
// left for good at a volume's root; where it can be undone no more, the
// result is Stranded, and error the system's code for the scheduling.
// movedTo becomes the program's new path unless the result is NotMoved.
ProgramMove MoveProgramOutOf(const CString& uninstallFolder, const std::vector<CString>& keepOut, CString& movedTo,
                             DWORD& error);
// The same for file, through calls.
ProgramMove MoveFileOutOf(const CString& file, const CString& uninstallFolder, const std::vector<CString>& keepOut,
                          const CMoveCalls& calls, CString& movedTo, DWORD& error);

// The root of the volume that folder lies on ("D:\", or the folder a
// volume is mounted in), spelled as folder spells it, with its trailing
// backslash; empty when the system does not tell.
CString VolumeRootOf(const CString& folder);

// The copy of the running program, named strQXTemp.exe, that deletes the
// uninstall folder once this process has ended, where the program could
// not move itself out of that folder. It is made in a new folder of its own
// under the temporary folder, created for this run only and, when the
// program runs elevated, writable only by administrators and the system, so
// that no other program can put something of its own in the copy's place.
// The copy and its folder are scheduled for deletion at the next restart
// where the system allows it. The uninstall folder is scheduled as well,
// for the case that the copy never runs; the copy takes those deletions
// back for what it removed.
//
// The copy is started suspended as soon as it is made: a copy that cannot
// be made (a full disk, a temporary folder that cannot be written) or
// started (a policy that blocks programs there) is known before the finish
// dialog, which can then say so. Start lets it run once the first process
// is about to end; a copy never started ends with the object, and with this
// process however it ends: until it is started, it belongs to a job that
// ends its processes when this one goes.
class CCleanupCopy {
 public:
  CCleanupCopy() = default;
  ~CCleanupCopy();
  CCleanupCopy(const CCleanupCopy&) = delete;
  CCleanupCopy& operator=(const CCleanupCopy&) = delete;

  // Makes the copy and starts it suspended with the quoted uninstall folder
  // as its argument. FALSE when any step fails: nothing is left running.
  BOOL Prepare(const CString& uninstallFolder);
  // Lets the prepared copy run. FALSE when none is prepared.
  BOOL Start();

 private:
  UniqueKernelHandle m_job;
  UniqueKernelHandle m_process;
  UniqueKernelHandle m_thread;
};

// The command-line argument that names folder: the folder between double
// quotes, without trailing backslashes (a backslash before the closing
// quote would escape it).
CString QuoteFolderArgument(CString folder);

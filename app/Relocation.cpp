#include "app/Relocation.h"

#include <sddl.h>

#include "platform/ModulePath.h"
#include "platform/PathParts.h"
#include "platform/UniqueHandle.h"
#include "recordfile/RecordNames.h"
#include "removal/CheckedPath.h"

namespace {

bool IsElevated() {
  UniqueKernelHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put())) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!::GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size)) return false;
  return elevation.TokenIsElevated != 0;
}

// Creates a new folder under parent (which ends in a backslash) with a name
// no one chose before us. When elevated, only the system and administrators
// get access to it; an unelevated program of the same user could otherwise
// swap the copy. A hidden folder stays out of a user's sight where users
// look (a volume's root).
CString CreatePrivateFolder(const CString& parent, bool hidden = false) {
  UniqueLocalMemory descriptor;
  if (IsElevated() &&
      !::ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
                                                              SDDL_REVISION_1, descriptor.Put(), nullptr)) {
    return CString();
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.Get(), FALSE};

  CString folder;
  LARGE_INTEGER counter;
  for (int attempt = 0; attempt < 100; ++attempt) {
    ::QueryPerformanceCounter(&counter);
    folder.Format("%sUnInstall-%lu-%08lx", static_cast<LPCSTR>(parent), ::GetCurrentProcessId(),
                  static_cast<unsigned long>(counter.LowPart + attempt));
    // CreateDirectory fails for an existing name, so the folder is new.
    if (::CreateDirectoryA(folder, descriptor ? &attributes : nullptr)) break;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      folder.Empty();
      break;
    }
    folder.Empty();
  }
  if (hidden && !folder.IsEmpty()) ::SetFileAttributesA(folder, FILE_ATTRIBUTE_HIDDEN);
  return folder;
}

// A new private folder under the temporary folder; empty when none can be
// made.
CString NewTempFolder() {
  char temp[MAX_PATH];
  DWORD length = ::GetTempPathA(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return CString();
  return CreatePrivateFolder(temp);
}

// Pending deletions run in order: the file, then its folder. Only an
// administrator may schedule them; otherwise the two stay behind. TRUE when
// the file is scheduled; error the system's code otherwise.
bool ScheduleTempCopy(const CString& file, const CString& folder, const CMoveCalls& calls, DWORD& error) {
  if (!calls.scheduleDeletion(file)) {
    error = ::GetLastError();
    return false;
  }
  calls.scheduleDeletion(folder);
  return true;
}

// Moves file into folder, a new private folder, under the copy's name, and
// schedules both. mustSchedule: a move whose file cannot be scheduled is
// undone. NotMoved: the file is where it was, and the folder is gone.
ProgramMove MoveInto(const CString& file, const CString& folder, bool mustSchedule, const CMoveCalls& calls,
                     CString& movedTo, DWORD& error) {
  if (folder.IsEmpty()) return ProgramMove::NotMoved;
  CString moved;
  moved.Format("%s\\%s", static_cast<LPCSTR>(folder), kCleanupCopyFileName);
  // Without MOVEFILE_COPY_ALLOWED: a running program's file can be renamed,
  // but not copied and deleted.
  if (!calls.move(file, moved)) {
    ::RemoveDirectoryA(folder);
    return ProgramMove::NotMoved;
  }
  DWORD scheduleError = ERROR_SUCCESS;
  ProgramMove result = ProgramMove::Moved;
  if (!ScheduleTempCopy(moved, folder, calls, scheduleError) && mustSchedule) {
    // The file's old place is free, so the way back is open, unless
    // something took that place meanwhile.
    if (calls.move(moved, file)) {
      ::RemoveDirectoryA(folder);
      return ProgramMove::NotMoved;
    }
    // It stays at the volume's root for good: in sight, where a user who
    // reads why it stayed can find it.
    ::SetFileAttributesA(folder, FILE_ATTRIBUTE_NORMAL);
    error = scheduleError;
    result = ProgramMove::Stranded;
  }
  ::SetCurrentDirectoryA(folder);
  movedTo = moved;
  return result;
}

bool LiesInAny(const CString& path, const std::vector<CString>& folders) {
  for (const CString& folder : folders) {
    if (IsPathInFolder(path, folder)) return true;
  }
  return false;
}

}  // namespace

CString VolumeRootOf(const CString& folder) {
  char volume[MAX_PATH * 2];
  CString withSlash = folder;
  CutTrailingBackslashes(withSlash);
  withSlash += '\\';
  if (!::GetVolumePathNameA(withSlash, volume, sizeof volume)) return CString();
  // Spelled as the folder spells it: a volume reached through a link or a
  // mount point may be named by another path (Wine names one reached
  // through a Unix link by its mount point, under Z:). The folder and the
  // folders above it, up to its drive's root, are compared with it by
  // identity.
  CCheckedPath root{CString(volume)};
  CString at = folder;
  for (;;) {
    CutTrailingBackslashes(at);
    if (at.GetLength() == 2 && at[1] == ':') at += '\\';
    if (IsSamePath(CCheckedPath(at), root)) {
      if (!EndsWithBackslash(at)) at += '\\';
      return at;
    }
    if (IsVolumeRoot(at)) break;
    CString up = PathDirPart(at);
    if (up.IsEmpty()) break;
    at = up;
  }
  return CString(volume);
}

CMoveCalls SystemMoveCalls() {
  CMoveCalls calls;
  calls.move = [](LPCSTR from, LPCSTR to) { return ::MoveFileExA(from, to, 0); };
  calls.scheduleDeletion = [](LPCSTR path) { return ::MoveFileExA(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT); };
  return calls;
}

ProgramMove MoveProgramOutOf(const CString& uninstallFolder, const std::vector<CString>& keepOut, CString& movedTo,
                             DWORD& error) {
  return MoveFileOutOf(GetModulePath(), uninstallFolder, keepOut, SystemMoveCalls(), movedTo, error);
}

ProgramMove MoveFileOutOf(const CString& file, const CString& uninstallFolder, const std::vector<CString>& keepOut,
                          const CMoveCalls& calls, CString& movedTo, DWORD& error) {
  if (file.IsEmpty() || uninstallFolder.IsEmpty()) return ProgramMove::NotMoved;
  if (MoveInto(file, NewTempFolder(), false, calls, movedTo, error) != ProgramMove::NotMoved) return ProgramMove::Moved;
  // The temporary folder is on another volume (or cannot be written). The
  // root of the folder's own volume lies outside everything the run
  // removes, unless the volume is mounted in a folder the run removes.
  CString root = VolumeRootOf(uninstallFolder);
  if (root.IsEmpty() || LiesInAny(CCheckedPath(root).Path(), keepOut)) return ProgramMove::NotMoved;
  return MoveInto(file, CreatePrivateFolder(root, true), true, calls, movedTo, error);
}

CString QuoteFolderArgument(CString folder) {
  folder.TrimRight('\\');
  CString argument;
  argument.Format("\"%s\"", static_cast<LPCSTR>(folder));
  return argument;
}

CCleanupCopy::~CCleanupCopy() {
  if (m_thread) ::TerminateProcess(m_process.Get(), 1);
}

namespace {

// A job that ends its processes when its last handle closes: this
// process's, whichever way it ends.
HANDLE CreateKillOnCloseJob() {
  HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    ::CloseHandle(job);
    return nullptr;
  }
  return job;
}

}  // namespace

BOOL CCleanupCopy::Prepare(const CString& uninstallFolder) {
  CString module = GetModulePath();
  if (module.IsEmpty()) return FALSE;
  CString folder = NewTempFolder();
  if (folder.IsEmpty()) return FALSE;
  CString copy;
  copy.Format("%s\\%s", static_cast<LPCSTR>(folder), kCleanupCopyFileName);
  if (!::CopyFileA(module, copy, TRUE)) {
    ::RemoveDirectoryA(folder);
    return FALSE;
  }
  CString commandLine;
  commandLine.Format("\"%s\" %s", static_cast<LPCSTR>(copy), static_cast<LPCSTR>(QuoteFolderArgument(uninstallFolder)));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(copy, commandLine.GetBuffer(commandLine.GetLength()), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, folder, &startup, &started)) {
    ::DeleteFileA(copy);
    ::RemoveDirectoryA(folder);
    return FALSE;
  }
  m_process.Reset(started.hProcess);
  m_thread.Reset(started.hThread);
  // Tied to this process until it is started. Where this process is in a
  // job that takes no nested one, the copy goes without: the destructor
  // still ends it on every ordinary way out.
  m_job.Reset(CreateKillOnCloseJob());
  if (m_job && !::AssignProcessToJobObject(m_job.Get(), m_process.Get())) m_job.Close();
  DWORD error = ERROR_SUCCESS;
  ScheduleTempCopy(copy, folder, SystemMoveCalls(), error);
  return TRUE;
}

BOOL CCleanupCopy::Start() {
  if (!m_thread) return FALSE;
  if (m_job) {
    // From now on the copy outlives this process.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    if (!::SetInformationJobObject(m_job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) return FALSE;
    m_job.Close();
  }
  BOOL resumed = ::ResumeThread(m_thread.Get()) != static_cast<DWORD>(-1);
  m_thread.Close();
  return resumed;
}

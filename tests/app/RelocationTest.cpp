#include "app/Relocation.h"

#include "app/PendingDeletions.h"
#include "app/ProgressEnd.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WholeRun.h"

namespace {

TEST(QuoteFolderArgumentTest, DropsTrailingBackslashesBeforeQuoting) {
  EXPECT_EQ(CString("\"C:\\App\\Uninst\""), QuoteFolderArgument("C:\\App\\Uninst"));
  EXPECT_EQ(CString("\"C:\\App\\Uninst\""), QuoteFolderArgument("C:\\App\\Uninst\\"));
  EXPECT_EQ(CString("\"C:\\Program Files\\App\""), QuoteFolderArgument("C:\\Program Files\\App\\\\"));
}

}  // namespace

namespace {

// The processes named strQXTemp.exe that parent started.
int CopiesStartedBy(DWORD parent) {
  int count = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && lstrcmpiA(entry.szExeFile, "strQXTemp.exe") == 0) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

}  // namespace

// Run by the next test in a process of its own: prepares the copy, says so,
// and waits to be killed.
TEST(CleanupCopyTest, DISABLED_PreparesACopyAndWaits) {
  char folder[MAX_PATH];
  ASSERT_NE(0u, GetEnvironmentVariableA("CLEANUP_COPY_READY", folder, MAX_PATH));
  CCleanupCopy copy;
  ASSERT_TRUE(copy.Prepare("C:\\no-such-uninstall-folder"));
  testing_support::WriteFileBytes(folder, "ready");
  Sleep(INFINITE);
}

// A run killed between preparing its copy and starting it leaves no
// suspended copy behind: the copy ends with it.
TEST(CleanupCopyTest, ACopyNeverStartedEndsWithTheProcessThatMadeIt) {
  testing_support::ScratchDir dir{"copyjob"};
  std::string ready = dir / "ready";
  SetEnvironmentVariableA("CLEANUP_COPY_READY", ready.c_str());
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  testing_support::ChildProcess child;
  ASSERT_TRUE(child.Start("\"" + std::string(self) +
                          "\" --gtest_also_run_disabled_tests --gtest_filter=CleanupCopyTest.DISABLED_PreparesACopyAndWaits"));
  SetEnvironmentVariableA("CLEANUP_COPY_READY", nullptr);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return testing_support::PathExists(ready); }, 30000));
  EXPECT_EQ(1, CopiesStartedBy(child.Id()));
  child.Kill();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return CopiesStartedBy(child.Id()) == 0; }, 10000));
}

namespace {

using namespace testing_support;

// DoModal's result and whether the run began decide how the progress
// dialog ended; only the user's Cancel before the run is a cancellation.
TEST(ReadProgressEndTest, OnlyTheUsersCancelBeforeTheRunCancels) {
  struct Case {
    INT_PTR result;
    bool runBegan;
    ProgressEnd expected;
  } const cases[] = {
      {IDOK, true, ProgressEnd::Ran},         {IDCANCEL, true, ProgressEnd::Ran},
      {-1, true, ProgressEnd::Ran},           {IDCANCEL, false, ProgressEnd::Cancelled},
      {-1, false, ProgressEnd::NotShown},     {0, false, ProgressEnd::NotShown},
      {IDOK, false, ProgressEnd::NotShown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ReadProgressEnd(c.result, c.runBegan)) << c.result << (c.runBegan ? " after" : " before");
  }
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

bool HasDeletion(const std::string& path) {
  return Upper(whole_run::PendingRenames()).find(Upper(path) + "||") != std::string::npos;
}

// Only the deletions of the given paths that are gone are taken back: one
// still there, one not given, and a rename stay as they are.
TEST(TakeBackPendingDeletionsTest, TakesBackTheDeletionsOfGivenPathsThatAreGone) {
  ScratchDir dir("pending");
  struct Case {
    const char* name;
    bool given;
    bool gone;
    bool takenBack;
  } const cases[] = {
      {"given-gone.txt", true, true, true},
      {"given-there.txt", true, false, false},
      {"other-gone.txt", false, true, false},
      {"given-gone-folder", true, true, true},
  };
  std::vector<CString> given;
  for (const Case& c : cases) {
    std::string path = dir / c.name;
    if (std::string(c.name).find("folder") != std::string::npos)
      MakeDirs(path);
    else
      WriteFileBytes(path, "x");
    ASSERT_TRUE(MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) << c.name;
    if (c.given) given.push_back(path.c_str());
  }
  const std::string renamed = dir / "renamed.txt";
  WriteFileBytes(renamed, "r");
  ASSERT_TRUE(MoveFileExA(renamed.c_str(), (dir / "renamed-to.txt").c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
  given.push_back(renamed.c_str());
  for (const Case& c : cases) {
    if (!c.gone) continue;
    std::string path = dir / c.name;
    if (IsDirectory(path))
      RemoveDirectoryA(path.c_str());
    else
      DeleteFileA(path.c_str());
  }
  DeleteFileA(renamed.c_str());

  EXPECT_EQ(2, TakeBackPendingDeletions(given));
  for (const Case& c : cases) EXPECT_EQ(!c.takenBack, HasDeletion(dir / c.name)) << c.name;
  EXPECT_TRUE(whole_run::IsPending(renamed));
  EXPECT_EQ(0, TakeBackPendingDeletions(given));

  // Leave nothing of this test scheduled.
  whole_run::DropPendingOperationsUnder(dir.Path());
  EXPECT_FALSE(whole_run::IsPending(renamed));
}

// The pending operations for the next restart as stored, read and written
// through the wide calls; restored when the object goes.
class PendingValue {
 public:
  PendingValue() {
    m_had = Read(m_saved);
  }
  ~PendingValue() {
    if (m_had)
      Write(m_saved);
    else
      Delete();
  }
  PendingValue(const PendingValue&) = delete;
  PendingValue& operator=(const PendingValue&) = delete;

  static bool Read(std::string& bytes) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    LONG result = RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size);
    bytes.assign(size, '\0');
    if (result == ERROR_SUCCESS)
      result = RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                                reinterpret_cast<BYTE*>(&bytes[0]), &size);
    RegCloseKey(key);
    bytes.resize(size);
    return result == ERROR_SUCCESS;
  }
  static void Write(const std::string& bytes) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegSetValueExW(key, L"PendingFileRenameOperations", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }
  static void Delete() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, L"PendingFileRenameOperations");
    RegCloseKey(key);
  }

 private:
  static constexpr char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
  bool m_had = false;
  std::string m_saved;
};

// A UTF-16 string of a REG_MULTI_SZ, its NUL included.
std::string Entry(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

// Other programs' restart operations name paths with characters the ANSI
// code page lacks (a user "Дмитрий" on a Western machine, a file "Ωmega"):
// taking our own deletions back leaves every byte of theirs as it was, the
// end of the list included.
TEST(TakeBackPendingDeletionsTest, OtherProgramsEntriesStayByteForByte) {
  PendingValue restore;
  ScratchDir dir("pendingwide");
  const std::string ours = dir / "ours.txt";
  const std::string oursFolder = dir / "ours-folder";
  std::wstring oursWide(ours.begin(), ours.end()), oursFolderWide(oursFolder.begin(), oursFolder.end());
  const std::string deletion = Entry(L"\\??\\C:\\users\\\x0414\x043C\x0438\x0442\x0440\x0438\x0439\\AppData\\x.tmp") +
                               Entry(L"");
  const std::string rename = Entry(L"\\??\\C:\\Other\\\x03A9mega.new") + Entry(L"!\\??\\C:\\Other\\\x03A9mega.dll");
  const std::string theirs = deletion + rename;
  const std::string list = Entry(L"\\??\\" + oursWide) + Entry(L"") + deletion + Entry(L"\\??\\" + oursFolderWide + L"\\") +
                           Entry(L"") + rename + Entry(L"");
  PendingValue::Write(list);
  EXPECT_EQ(2, TakeBackPendingDeletions({ours.c_str(), oursFolder.c_str()}));
  std::string after;
  ASSERT_TRUE(PendingValue::Read(after));
  EXPECT_EQ(theirs + Entry(L""), after);
  // Nothing of ours left: nothing changes.
  EXPECT_EQ(0, TakeBackPendingDeletions({ours.c_str()}));
  ASSERT_TRUE(PendingValue::Read(after));
  EXPECT_EQ(theirs + Entry(L""), after);
}

// Where the program can go only to a folder at its volume's root, the move
// holds only when it is scheduled for deletion, and is undone otherwise; a
// move that can be neither scheduled nor undone leaves the program there
// for good, in sight, and says so (Stranded), for the log and the exit
// code. The system refuses what each case says through the move's calls;
// the temporary folder is made unusable, so that the root is the only
// place left.
TEST(MoveFileOutOfTest, AMoveToTheVolumesRootHoldsOnlyWhenScheduledOrSaysSo) {
  const struct {
    const char* label;
    bool scheduled;
    bool movedBack;
    ProgramMove expected;
  } cases[] = {
      {"scheduled", true, true, ProgramMove::Moved},
      {"not scheduled, moved back", false, true, ProgramMove::NotMoved},
      {"neither scheduled nor moved back", false, false, ProgramMove::Stranded},
  };
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  char tmp[MAX_PATH] = "";
  const DWORD hadTmp = GetEnvironmentVariableA("TMP", tmp, MAX_PATH);
  ScratchDir dir("stranded");
  const std::string notAFolder = dir / "not-a-folder";
  WriteFileBytes(notAFolder, "x");
  SetEnvironmentVariableA("TMP", notAFolder.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string uninst = dir / "Uninst";
    MakeDirs(uninst);
    const std::string program = uninst + "\\UnInstall.exe";
    WriteFileBytes(program, "program");
    int moves = 0;
    CMoveCalls calls;
    calls.move = [&](LPCSTR from, LPCSTR to) {
      if (++moves == 2 && !c.movedBack) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
      }
      return MoveFileExA(from, to, 0);
    };
    std::vector<std::string> scheduled;
    calls.scheduleDeletion = [&](LPCSTR path) {
      if (!c.scheduled) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
      }
      scheduled.push_back(path);
      return TRUE;
    };
    CString movedTo("(untouched)");
    DWORD error = ERROR_SUCCESS;
    EXPECT_EQ(c.expected, MoveFileOutOf(program.c_str(), uninst.c_str(), {}, calls, movedTo, error));
    SetCurrentDirectoryA(current);
    if (c.expected == ProgramMove::NotMoved) {
      EXPECT_EQ(CString("(untouched)"), movedTo);
      EXPECT_TRUE(PathExists(program));
      continue;
    }
    const std::string moved = movedTo.Str();
    const std::string folder = moved.substr(0, moved.rfind('\\'));
    EXPECT_EQ("C:\\", folder.substr(0, 3));
    EXPECT_EQ(std::string::npos, folder.find('\\', 3)) << folder;
    EXPECT_EQ("program", ReadFileBytes(moved));
    EXPECT_FALSE(PathExists(program));
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (c.expected == ProgramMove::Stranded) {
      EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), error);
      EXPECT_EQ(0u, attributes & FILE_ATTRIBUTE_HIDDEN);
    } else {
      EXPECT_EQ((std::vector<std::string>{moved, folder}), scheduled);
      EXPECT_NE(0u, attributes & FILE_ATTRIBUTE_HIDDEN);
    }
    DeleteFileA(moved.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  SetEnvironmentVariableA("TMP", hadTmp ? tmp : nullptr);
}

// A volume's root, spelled as the folder spells it: a drive's root, or the
// folder through which a volume is reached (here a Unix link to another
// file system's mount point, which Wine names under Z:).
TEST(VolumeRootOfTest, NamesTheRootInTheFoldersOwnSpelling) {
  ScratchDir dir("volume");
  EXPECT_EQ(CString("C:\\"), VolumeRootOf((dir / "App\\Uninst").c_str()));
  EXPECT_EQ(CString("C:\\"), VolumeRootOf("C:\\"));
  const std::string mounted = dir / "mounted";
  if (!MakeUnixLink("Z:\\dev\\shm", mounted)) GTEST_SKIP() << "no Unix link to /dev/shm can be made here";
  char volume[MAX_PATH];
  if (!GetVolumePathNameA((mounted + "\\").c_str(), volume, MAX_PATH) || Upper(volume) == "C:\\") {
    RemoveUnixLink(mounted);
    GTEST_SKIP() << "/dev/shm is no mount point of its own here";
  }
  EXPECT_EQ(CString((mounted + "\\").c_str()), VolumeRootOf((mounted + "\\uninstall-test\\Uninst").c_str()));
  EXPECT_TRUE(RemoveUnixLink(mounted));
}

}  // namespace

// What the removal operations make of the system's answers: an item is not
// there only where the system says so (no such file, no such folder on the
// way); any other answer leaves it where it is, failed with the system's
// reason. Wine gives some of these answers for real (a name it refuses, a
// link that loops: see FileRemovalTest.cpp); others it cannot give to a test
// that runs as root (access denied when a file is looked at) or at all here
// (a network path that is gone), so a machine that answers as told stands
// in for the system.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "removal/FileRemoval.h"
#include "removal/RemovalSystem.h"
#include "removal/ShellObjectRemoval.h"

namespace {

// One answer to a look at a path: the code, and the attributes with
// ERROR_SUCCESS.
struct Look {
  DWORD error;
  DWORD attributes;
};

// A machine that answers each call on a path with the next of the answers it
// was given for that kind of call, the last one again once they run out.
class CAnsweringSystem : public CRemovalSystem {
 public:
  std::deque<Look> looks{{ERROR_FILE_NOT_FOUND, 0}};
  std::deque<DWORD> removals{ERROR_FILE_NOT_FOUND};
  bool listable = false;

  InstallationView View() const override { return InstallationView::Own; }
  // A machine of no folders of its own: the guards pass every folder.
  const CSystemFolders& SystemFolders() const override { return m_systemFolders; }
  DWORD Attributes(const CString&, DWORD& attributes) override {
    Look look = Next(looks);
    if (look.error == ERROR_SUCCESS) attributes = look.attributes;
    return look.error;
  }
  DWORD LastWriteTime(const CString&, CTime&) override { return ERROR_FILE_NOT_FOUND; }
  DWORD ResetAttributes(const CString&) override {
    ++resets;
    return ERROR_SUCCESS;
  }
  DWORD RemoveFile(const CString&) override {
    ++fileRemovals;
    return Next(removals);
  }
  DWORD RemoveFolder(const CString&) override { return Next(removals); }
  DWORD ScheduleRemoval(const CString&) override { return ERROR_ACCESS_DENIED; }
  BOOL IsScheduled(const CString&) override { return FALSE; }
  BOOL IsRunningImage(const CString&) override { return FALSE; }
  BOOL ListFolder(const CString&, const FolderVisitor&) override { return listable; }
  LONG OpenKeyForWrite(HKEY, const CString&) override { return ERROR_FILE_NOT_FOUND; }
  BOOL KeyExists(HKEY, const CString&) override { return FALSE; }
  BOOL IsKeyEmpty(HKEY, const CString&, bool) override { return FALSE; }
  BOOL ValueExists(HKEY, const CString&, const CString&) override { return FALSE; }
  BOOL ListValueNames(HKEY, const CString&, std::vector<CString>&) override { return FALSE; }
  LONG QueryNumber(HKEY, const CString&, const CString&, DWORD&) override { return ERROR_FILE_NOT_FOUND; }
  LONG QueryValue(HKEY, const CString&, const CString&, DWORD&, std::string&) override { return ERROR_FILE_NOT_FOUND; }
  LONG SetNumber(HKEY, const CString&, const CString&, DWORD) override { return ERROR_ACCESS_DENIED; }
  BOOL HasSubkeys(HKEY, const CString&) override { return FALSE; }
  LONG RemoveValue(HKEY, const CString&, const CString&) override { return ERROR_FILE_NOT_FOUND; }
  LONG RemoveKey(HKEY, const CString&, const CString&) override { return ERROR_FILE_NOT_FOUND; }
  RemovalResult UnregisterComponent(const CString&, UINT) override { return RemovalResult::Of(Outcome::PassedOver); }
  void NotifyShell(LONG, UINT, LPCSTR) override {}

  int resets = 0;
  int fileRemovals = 0;

 private:
  const CSystemFolders m_systemFolders{std::vector<CString>()};
  template <typename T>
  static T Next(std::deque<T>& answers) {
    T answer = answers.front();
    if (answers.size() > 1) answers.pop_front();
    return answer;
  }
};

const char kPath[] = "C:\\App\\item";
const DWORD kFile = FILE_ATTRIBUTE_ARCHIVE;

// The system's answers that say only that it could not reach a path.
const DWORD kOutOfReach[] = {
    ERROR_FILENAME_EXCED_RANGE,  // a path too long for the call
    ERROR_ACCESS_DENIED,         // no rights to look
    ERROR_BAD_NETPATH,           // a network path that is gone
    ERROR_BAD_NET_NAME,
    ERROR_INVALID_NAME,          // a name the system refuses
    ERROR_CANT_RESOLVE_FILENAME,  // a link that loops
    ERROR_SHARING_VIOLATION,
    ERROR_NOT_READY,             // a drive without its medium
};

std::string Text(const RemovalResult& result) {
  return std::string(OutcomeName(result.outcome)) + " " + std::to_string(result.error);
}

TEST(SystemAnswerTest, AFileIsNotThereOnlyOnTheSystemsWord) {
  struct Case {
    std::string name;
    std::deque<DWORD> removals;
    std::deque<Look> looks;
    RemovalResult expected;
    int resets;
  };
  std::vector<Case> cases = {
      {"deleted", {ERROR_SUCCESS}, {{ERROR_SUCCESS, kFile}}, RemovalResult::Of(Outcome::Removed), 0},
      {"no such file", {ERROR_FILE_NOT_FOUND}, {}, RemovalResult::Of(Outcome::NotThere), 0},
      {"no such folder on the way", {ERROR_PATH_NOT_FOUND}, {}, RemovalResult::Of(Outcome::NotThere), 0},
      {"read-only: deleted once reset", {ERROR_ACCESS_DENIED, ERROR_SUCCESS}, {{ERROR_SUCCESS, FILE_ATTRIBUTE_READONLY}},
       RemovalResult::Of(Outcome::RemovedAfterReset), 1},
      {"gone between the two calls", {ERROR_ACCESS_DENIED}, {{ERROR_FILE_NOT_FOUND, 0}},
       RemovalResult::Of(Outcome::NotThere), 0},
      {"gone after the reset", {ERROR_ACCESS_DENIED}, {{ERROR_SUCCESS, kFile}, {ERROR_PATH_NOT_FOUND, 0}},
       RemovalResult::Of(Outcome::NotThere), 1},
      {"a folder in its place", {ERROR_ACCESS_DENIED}, {{ERROR_SUCCESS, FILE_ATTRIBUTE_DIRECTORY}},
       RemovalResult::Of(Outcome::Failed, ERROR_DIRECTORY_NOT_SUPPORTED), 0},
      {"refused, and there after the reset", {ERROR_ACCESS_DENIED}, {{ERROR_SUCCESS, kFile}},
       RemovalResult::Of(Outcome::Failed, ERROR_ACCESS_DENIED), 1},
  };
  for (DWORD error : kOutOfReach) {
    // Not even its attributes can be had: nothing is reset, and the reason
    // stands.
    cases.push_back({"out of reach, error " + std::to_string(error), {error}, {{error, 0}},
                     RemovalResult::Of(Outcome::Failed, error), 0});
    // It was seen, and the second attempt is answered so.
    cases.push_back({"seen, then out of reach, error " + std::to_string(error), {ERROR_ACCESS_DENIED, error},
                     {{ERROR_SUCCESS, kFile}, {error, 0}}, RemovalResult::Of(Outcome::Failed, error), 1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAnsweringSystem system;
    system.removals = c.removals;
    if (!c.looks.empty()) system.looks = c.looks;
    EXPECT_EQ(Text(c.expected), Text(DeleteFileWithRetry(kPath, system)));
    EXPECT_EQ(c.resets, system.resets);
  }
}

// A file held open is tried again while the run's one wait lasts, a little
// longer each time: one let go within it is deleted; one held for good is
// tried until the wait is spent, and every later held file of the run is
// given up at once, so that many held files cost the run no more than the
// one wait. A file refused for another reason is not tried again. (Each
// try is a deletion, a look, and a deletion after the attributes' reset.)
TEST(SystemAnswerTest, AFileHeldOpenIsTriedAgainWhileTheRunsWaitLasts) {
  struct Case {
    const char* name;
    std::deque<DWORD> removals;
    RemovalResult expected;
    int fileRemovals;
    DWORD atLeastMs;
    DWORD lessThanMs;
  };
  const DWORD held = ERROR_SHARING_VIOLATION;
  const Case cases[] = {
      {"let go after two pauses", {held, held, held, held, ERROR_SUCCESS}, RemovalResult::Of(Outcome::Removed), 5, 280,
       900},
      {"held for good: the rest of the wait", {held}, RemovalResult::Of(Outcome::Failed, held), 10, 680, 1600},
      {"held, with no wait left", {held}, RemovalResult::Of(Outcome::Failed, held), 2, 0, 250},
      {"locked", {ERROR_LOCK_VIOLATION}, RemovalResult::Of(Outcome::Failed, ERROR_LOCK_VIOLATION), 2, 0, 250},
      {"refused for another reason", {ERROR_ACCESS_DENIED}, RemovalResult::Of(Outcome::Failed, ERROR_ACCESS_DENIED), 2,
       0, 250},
  };
  CInUseWait wait;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAnsweringSystem system;
    system.removals = c.removals;
    system.looks = {{ERROR_SUCCESS, kFile}};
    const ULONGLONG started = GetTickCount64();
    EXPECT_EQ(Text(c.expected), Text(DeleteFileOrSchedule(kPath, system, &wait)));
    const ULONGLONG elapsed = GetTickCount64() - started;
    EXPECT_EQ(c.fileRemovals, system.fileRemovals);
    // Tick counts move in steps of about 16 ms.
    EXPECT_GE(elapsed + 20, c.atLeastMs);
    EXPECT_LT(elapsed, c.lessThanMs);
  }
  EXPECT_EQ(0u, wait.LeftMs());
}

// A created folder, a shortcut and a program group: each is not there only
// where the removal or the look at it says so.
TEST(SystemAnswerTest, FoldersShortcutsAndGroupsAreNotThereOnlyOnTheSystemsWord) {
  using Remove = RemovalResult (*)(CAnsweringSystem&);
  const struct {
    const char* name;
    Remove remove;
  } operations[] = {
      {"created folder", [](CAnsweringSystem& s) { return RemoveCreatedFolder(kPath, s); }},
      {"shortcut", [](CAnsweringSystem& s) { return DeleteShortcut(kPath, s); }},
      {"program group", [](CAnsweringSystem& s) { return RemoveGroupFolder(kPath, s); }},
  };
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    for (DWORD notThere : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND}) {
      CAnsweringSystem system;
      system.removals = {notThere};
      system.looks = {{notThere, 0}};
      EXPECT_EQ(Text(RemovalResult::Of(Outcome::NotThere)), Text(operation.remove(system)));
    }
    for (DWORD error : kOutOfReach) {
      SCOPED_TRACE(error);
      CAnsweringSystem system;
      system.removals = {error};
      system.looks = {{error, 0}};
      EXPECT_EQ(Text(RemovalResult::Of(Outcome::Failed, error)), Text(operation.remove(system)));
      // Seen as a folder, then refused at its removal.
      system.removals = {error};
      system.looks = {{ERROR_SUCCESS, FILE_ATTRIBUTE_DIRECTORY}, {error, 0}};
      EXPECT_EQ(Text(RemovalResult::Of(Outcome::Failed, error)), Text(operation.remove(system)));
    }
  }
}

// A folder swept for empty folders that the system cannot look at stays,
// with its parent, and is named as staying; one the system says is gone is
// not named.
TEST(SystemAnswerTest, ASweptFolderOutOfReachStays) {
  struct Kept : CFolderSweepListener {
    void OnFolderRemoved(const CString& folder) override { removed.push_back(folder.Str()); }
    void OnEntryKept(const CString& path) override { kept.push_back(path.Str()); }
    // The answering system schedules nothing.
    void OnFolderScheduled(const CString&) override {}
    std::vector<std::string> removed, kept;
  };
  for (DWORD error : kOutOfReach) {
    SCOPED_TRACE(error);
    CAnsweringSystem system;
    system.removals = {error};
    system.looks = {{error, 0}};
    Kept listener;
    EXPECT_FALSE(RemoveEmptyFolders(kPath, system, &listener));
    EXPECT_EQ(std::vector<std::string>{kPath}, listener.kept);
    EXPECT_TRUE(listener.removed.empty());
  }
  CAnsweringSystem system;
  Kept listener;
  EXPECT_FALSE(RemoveEmptyFolders(kPath, system, &listener));
  EXPECT_TRUE(listener.kept.empty());
}

TEST(SystemAnswerTest, OnlyNoSuchFileOrFolderSaysNotThere) {
  EXPECT_TRUE(SaysNotThere(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(SaysNotThere(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(SaysNotThere(ERROR_SUCCESS));
  for (DWORD error : kOutOfReach) EXPECT_FALSE(SaysNotThere(error)) << error;
}

}  // namespace

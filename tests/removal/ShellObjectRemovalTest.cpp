/*
 * Runs the removal of shortcuts and program groups on real files in a scratch folder and checks
 * the outcome, what is left on disk and what the shell is told. The fixture swaps the process-wide
 * notifier for RecordNotification, which appends each call to g_notifications, and puts the
 * earlier notifier back afterwards. Tests reach the code through Remove, which goes by type and
 * notifies, or through the deleting and notifying functions directly. ExpectNotified counts the
 * whole recording, so a test that removes several objects clears it before each one it checks.
 */
#include "removal/ShellObjectRemoval.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "TestSupport.h"

namespace {

using namespace testing_support;

// No other process can observe SHChangeNotify (Wine delivers notifications
// only to registrations of the same process), so the tests record the calls
// through the notifier seam instead.
struct Notification {
  LONG events;
  UINT flags;
  std::string path;
  // Only whether the second item was null is kept; neither notification has a use for it.
  bool secondItemNull;
};

// Global because the notifier is a plain function pointer with no context argument. The order of
// calls is kept, which is how the tests tell the object's notification from its parent's.
std::vector<Notification> g_notifications;

// The text is copied during the call. NotifyShellRemoved cuts its buffer in place before the
// second call, so a stored pointer would show the parent in both records. Reading item1 as char
// text relies on SHCNF_PATHA being among the flags.
void WINAPI RecordNotification(LONG events, UINT flags, LPCVOID item1, LPCVOID item2) {
  g_notifications.push_back(
      {events, flags, item1 ? static_cast<const char*>(item1) : "(null)", item2 == nullptr});
}

// What the shell is told, as the numbers it receives: SHCNE_DELETE |
// SHCNE_RMDIR, SHCNE_UPDATEDIR | SHCNE_INTERRUPT, and SHCNF_PATHA |
// SHCNF_FLUSH.
const LONG kRemoved = 0x14;
// The top bit is set, so the number does not fit a positive LONG; it is written unsigned and cast
// to compare equal to the signed argument.
const LONG kParentChanged = static_cast<LONG>(0x80001000u);
const UINT kFlags = 0x1001;

// What the removal of an object of a type at a path reports, on the
// machine; the path as the record spells it is the path itself.
Outcome Remove(const std::string& type, const std::string& path, BOOL notify = TRUE) {
  // The error code is dropped here; tests that care about it call DeleteShortcut and compare the
  // whole result.
  return RemoveShellObjectOfType(type.c_str(), path.c_str(), path.c_str(), notify, OwnMachine()).outcome;
}

class ShellObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notifications.clear();
    // SetShellNotifier hands back the notifier it replaces. TearDown needs it, or the recorder
    // would stay installed for tests outside this fixture.
    m_previous = SetShellNotifier(RecordNotification);
  }
  void TearDown() override { SetShellNotifier(m_previous); }

  // Expects exactly the two notifications for path, the second for parent.
  static void ExpectNotified(const std::string& path, const std::string& parent) {
    // A fatal failure leaves only this helper, not the calling test, but it keeps the indexing
    // below inside the vector.
    ASSERT_EQ(2u, g_notifications.size());
    EXPECT_EQ(kRemoved, g_notifications[0].events);
    EXPECT_EQ(kFlags, g_notifications[0].flags);
    EXPECT_EQ(path, g_notifications[0].path);
    EXPECT_TRUE(g_notifications[0].secondItemNull);
    EXPECT_EQ(kParentChanged, g_notifications[1].events);
    EXPECT_EQ(kFlags, g_notifications[1].flags);
    EXPECT_EQ(parent, g_notifications[1].path);
    EXPECT_TRUE(g_notifications[1].secondItemNull);
  }

  // gtest builds a new fixture object for each test, so tests can reuse names such as Demo without
  // meeting each other's files.
  ScratchDir m_dir;

 private:
  ShellNotifyFunction m_previous = nullptr;
};

TEST_F(ShellObjectTest, ShortcutDeletedAndBothPathsNotified) {
  // The type is matched without regard to case. The link is written anew for each spelling because
  // the pass before has deleted it.
  for (const char* type : {"Shortcut", "shortcut", "SHORTCUT"}) {
    SCOPED_TRACE(type);
    g_notifications.clear();
    const std::string link = m_dir / "Demo.lnk";
    WriteFileBytes(link, "link");
    EXPECT_EQ(Outcome::Removed, Remove(type, link));
    EXPECT_FALSE(PathExists(link));
    ExpectNotified(link, m_dir.Path());
  }
}

TEST_F(ShellObjectTest, ShortcutThatCannotGoStaysAndIsStillNotified) {
  const std::string readOnly = m_dir / "ReadOnly.lnk";
  WriteFileBytes(readOnly, "link");
  // The attribute makes the deletion fail on an existing file. The notifications are expected all
  // the same: they do not depend on the outcome.
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Outcome::Failed, Remove("Shortcut", readOnly));
  EXPECT_TRUE(PathExists(readOnly));
  ExpectNotified(readOnly, m_dir.Path());

  g_notifications.clear();
  const std::string missing = m_dir / "Missing.lnk";
  EXPECT_EQ(Outcome::NotThere, Remove("Shortcut", missing));
  ExpectNotified(missing, m_dir.Path());
}

TEST_F(ShellObjectTest, EmptyGroupRemoved) {
  for (const char* type : {"Group", "group", "GROUP"}) {
    SCOPED_TRACE(type);
    g_notifications.clear();
    const std::string group = m_dir / "Demo";
    MakeDirs(group);
    EXPECT_EQ(Outcome::Removed, Remove(type, group));
    EXPECT_FALSE(PathExists(group));
    ExpectNotified(group, m_dir.Path());
  }
}

TEST_F(ShellObjectTest, GroupThatHoldsAnythingStays) {
  const struct {
    const char* label;
    void (*fill)(const std::string& group);
  } cases[] = {
      {"a shortcut the user added",
       [](const std::string& g) { WriteFileBytes(g + "\\Mine.lnk", "link"); }},
      {"a hidden file",
       [](const std::string& g) {
         WriteFileBytes(g + "\\desktop.ini", "x");
         // Hidden and system files do not show in an ordinary listing, yet they count as content
         // and must keep the group.
         SetFileAttributesA((g + "\\desktop.ini").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
       }},
      {"an empty subfolder", [](const std::string& g) { MakeDirs(g + "\\Sub"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    g_notifications.clear();
    // Each case gets its own folder because the group survives the removal; in a shared one, the
    // content of one case would still be there for the next.
    ScratchDir dir;
    const std::string group = dir / "Demo";
    MakeDirs(group);
    c.fill(group);
    EXPECT_EQ(Outcome::NotEmpty, Remove("Group", group));
    EXPECT_TRUE(IsDirectory(group));
    // RemoveDirectoryA succeeds only on an empty folder, so its refusal proves the content is
    // still there. A vanished group would also give false here, which is why the line above checks
    // for the folder first.
    EXPECT_FALSE(IsDirectory(group) && RemoveDirectoryA(group.c_str()));  // still holds its content
    ExpectNotified(group, dir.Path());
  }
}

// A link in the group's place leads to a folder that is not the group's:
// removing it would, under Wine, remove that folder when it is empty.
TEST_F(ShellObjectTest, GroupThatIsALinkStaysWithWhatItLeadsTo) {
  const std::string target = m_dir / "Target";
  const std::string group = m_dir / "Demo";
  MakeDirs(target);
  // Without the link there would be nothing at the group's path and the checks below would be
  // about a missing group, so the test stops here.
  ASSERT_TRUE(MakeUnixLink(target, group));
  EXPECT_EQ(Outcome::IsLink, RemoveShellObjectOfType("Group", group.c_str(), group.c_str(), TRUE, OwnMachine()).outcome);
  EXPECT_TRUE(IsDirectory(target));
  EXPECT_TRUE(PathExists(group));
}

TEST_F(ShellObjectTest, MissingGroupStillNotified) {
  const std::string group = m_dir / "Gone";
  EXPECT_EQ(Outcome::NotThere, Remove("Group", group));
  ExpectNotified(group, m_dir.Path());
}

TEST_F(ShellObjectTest, GroupWithTrailingBackslash) {
  const std::string group = m_dir / "Demo";
  MakeDirs(group);
  EXPECT_EQ(Outcome::Removed, Remove("Group", group + "\\"));
  EXPECT_FALSE(PathExists(group));
  // The cut falls on the final backslash itself.
  ExpectNotified(group + "\\", group);
}

TEST_F(ShellObjectTest, RemoveGroupFolderDirectly) {
  const std::string empty = m_dir / "Empty";
  const std::string full = m_dir / "Full";
  MakeDirs(empty);
  MakeDirs(full);
  WriteFileBytes(full + "\\keep.lnk", "k");
  EXPECT_EQ(Outcome::Removed, RemoveGroupFolder(empty.c_str(), OwnMachine()).outcome);
  EXPECT_EQ(Outcome::NotEmpty, RemoveGroupFolder(full.c_str(), OwnMachine()).outcome);
  EXPECT_EQ(Outcome::NotThere, RemoveGroupFolder((m_dir / "Missing").c_str(), OwnMachine()).outcome);
  // An empty path counts as not there, not as a failure.
  EXPECT_EQ(Outcome::NotThere, RemoveGroupFolder("", OwnMachine()).outcome);
  EXPECT_FALSE(PathExists(empty));
  EXPECT_TRUE(PathExists(full + "\\keep.lnk"));
  // The direct functions send nothing themselves; the notifications belong to
  // RemoveShellObjectOfType.
  EXPECT_TRUE(g_notifications.empty());
}

TEST_F(ShellObjectTest, DeleteShortcutDirectly) {
  const std::string link = m_dir / "a.lnk";
  WriteFileBytes(link, "x");
  EXPECT_EQ(RemovalResult::Of(Outcome::Removed), DeleteShortcut(link.c_str(), OwnMachine()));
  EXPECT_EQ(RemovalResult::Of(Outcome::NotThere), DeleteShortcut(link.c_str(), OwnMachine()));
  const std::string readOnly = m_dir / "r.lnk";
  WriteFileBytes(readOnly, "x");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(RemovalResult::Of(Outcome::Failed, ERROR_ACCESS_DENIED), DeleteShortcut(readOnly.c_str(), OwnMachine()));
  // A refused shortcut keeps its read-only attribute. The mask leaves out other attributes the
  // file may carry.
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY),
            GetFileAttributesA(readOnly.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(g_notifications.empty());
}

TEST_F(ShellObjectTest, UnknownTypeRemovesNothingAndSendsNothing) {
  const std::string link = m_dir / "a.lnk";
  const std::string folder = m_dir / "Group";
  WriteFileBytes(link, "x");
  MakeDirs(folder);
  // Apart from case, the type must match whole: a plural, a leading space or an empty type is
  // passed over, whatever stands at the path.
  for (const char* type : {"Folder", "Link", "Shortcuts", "Groups", " Group", ""}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Outcome::PassedOver, Remove(type, link));
    EXPECT_EQ(Outcome::PassedOver, Remove(type, folder));
    EXPECT_EQ(Outcome::PassedOver, RemoveShellObjectOfType(type, link.c_str(), link.c_str(), TRUE, OwnMachine()).outcome);
  }
  EXPECT_TRUE(PathExists(link));
  EXPECT_TRUE(PathExists(folder));
  EXPECT_TRUE(g_notifications.empty());
}

// A comma inside the path is part of it: the object named goes, not one
// whose name stops at the comma.
TEST_F(ShellObjectTest, ACommaInsideThePathNamesThatObject) {
  const std::string comma = m_dir / "a,b.lnk";
  // This is the name that would be left if "a,b.lnk" were cut at its comma.
  const std::string cut = m_dir / "a";
  WriteFileBytes(comma, "x");
  WriteFileBytes(cut, "x");
  EXPECT_EQ(Outcome::Removed, Remove("Shortcut", comma));
  EXPECT_FALSE(PathExists(comma));
  EXPECT_TRUE(PathExists(cut));
  ExpectNotified(comma, m_dir.Path());

  g_notifications.clear();
  const std::string group = m_dir / "Acme, Inc";
  MakeDirs(group);
  MakeDirs(m_dir / "Acme");
  EXPECT_EQ(Outcome::Removed, Remove("Group", group));
  EXPECT_FALSE(PathExists(group));
  EXPECT_TRUE(IsDirectory(m_dir / "Acme"));
  ExpectNotified(group, m_dir.Path());
}

// The object is removed at its checked path; the shell hears of it as the
// record spells it.
TEST_F(ShellObjectTest, TheShellHearsThePathAsRecorded) {
  const std::string group = m_dir / "Demo";
  MakeDirs(group);
  // Names the same folder as group in other words. The parent is found by cutting the text at its
  // last backslash, so the "\.\" survives in both notifications.
  const std::string recorded = m_dir.Path() + "\\.\\Demo\\";
  EXPECT_EQ(Outcome::Removed,
            RemoveShellObjectOfType("Group", group.c_str(), recorded.c_str(), TRUE, OwnMachine()).outcome);
  EXPECT_FALSE(PathExists(group));
  ExpectNotified(recorded, m_dir.Path() + "\\.\\Demo");
}

TEST_F(ShellObjectTest, WithoutNotifyNothingIsSent) {
  const std::string link = m_dir / "a.lnk";
  const std::string group = m_dir / "Group";
  WriteFileBytes(link, "x");
  MakeDirs(group);
  EXPECT_EQ(Outcome::Removed, Remove("Shortcut", link, FALSE));
  EXPECT_EQ(Outcome::Removed, Remove("Group", group, FALSE));
  EXPECT_FALSE(PathExists(link));
  EXPECT_FALSE(PathExists(group));
  EXPECT_TRUE(g_notifications.empty());
}

TEST_F(ShellObjectTest, BackwardsPassRemovesTheShortcutsAndThenTheGroup) {
  const std::string group = m_dir / "Demo";
  // The group stands before its shortcuts, so only a pass from the last entry to the first finds
  // it empty.
  const std::pair<std::string, std::string> entries[] = {
      {"Group", group},
      {"Shortcut", group + "\\Demo.lnk"},
      {"Shortcut", group + "\\Help.lnk"},
  };
  MakeDirs(group);
  WriteFileBytes(group + "\\Demo.lnk", "x");
  WriteFileBytes(group + "\\Help.lnk", "x");

  // Forwards, the group still holds its shortcuts when it is tried.
  const Outcome forwards[] = {Outcome::NotEmpty, Outcome::Removed, Outcome::Removed};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(forwards[i], Remove(entries[i].first, entries[i].second));
  EXPECT_TRUE(IsDirectory(group));

  // The forward pass left the group standing but empty, so only the shortcuts have to be written
  // again.
  WriteFileBytes(group + "\\Demo.lnk", "x");
  WriteFileBytes(group + "\\Help.lnk", "x");
  for (int i = 2; i >= 0; --i) EXPECT_EQ(Outcome::Removed, Remove(entries[i].first, entries[i].second));
  EXPECT_FALSE(PathExists(group));
}

TEST_F(ShellObjectTest, NotifyCutsThePathInPlace) {
  const struct {
    const char* path;
    const char* parent;  // nullptr: no second notification
  } cases[] = {
      {"C:\\Menu\\Demo\\Demo.lnk", "C:\\Menu\\Demo"},
      {"C:\\Menu\\Demo\\", "C:\\Menu\\Demo"},
      {"C:\\Menu\\Demo\\\\", "C:\\Menu\\Demo\\"},
      {"C:\\Demo", "C:"},
      {"\\\\server\\share\\Demo.lnk", "\\\\server\\share"},
      {"\\Demo", ""},
      {"Demo.lnk", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    g_notifications.clear();
    // A writable copy with its terminator, since the call shortens the path in the buffer:
    // "C:\Demo" takes 8 bytes and reads "C:" afterwards.
    std::vector<char> buffer(c.path, c.path + strlen(c.path) + 1);
    NotifyShellRemoved(SHCNE_DELETE, buffer.data(), OwnMachine());
    // A path without a backslash has no parent to name, so only the first notification is sent and
    // the buffer stays as it was. "\Demo" does have one, the empty string, and that is sent.
    ASSERT_EQ(c.parent ? 2u : 1u, g_notifications.size());
    EXPECT_EQ(SHCNE_DELETE, g_notifications[0].events);
    EXPECT_EQ(kFlags, g_notifications[0].flags);
    EXPECT_EQ(c.path, g_notifications[0].path);
    if (c.parent) {
      EXPECT_EQ(kParentChanged, g_notifications[1].events);
      EXPECT_EQ(kFlags, g_notifications[1].flags);
      EXPECT_EQ(c.parent, g_notifications[1].path);
      EXPECT_STREQ(c.parent, buffer.data());
    } else {
      EXPECT_STREQ(c.path, buffer.data());
    }
  }
}

// Stands outside the fixture because it changes the notifier itself, and so has to clear the
// recording and restore the original on its own.
TEST(ShellNotifierTest, NullRestoresTheShellsOwn) {
  g_notifications.clear();
  ShellNotifyFunction original = SetShellNotifier(RecordNotification);
  EXPECT_EQ(RecordNotification, SetShellNotifier(nullptr));
  // The shell's own notifier returns at once, also without a shell window.
  ScratchDir dir;
  const std::string link = dir / "a.lnk";
  WriteFileBytes(link, "x");
  EXPECT_EQ(Outcome::Removed, Remove("Shortcut", link));
  EXPECT_FALSE(PathExists(link));
  EXPECT_TRUE(g_notifications.empty());
  // Putting the original back also returns what the null had installed, which shows it to be a
  // real function and not a null pointer.
  ShellNotifyFunction restored = SetShellNotifier(original);
  EXPECT_NE(nullptr, restored);
  EXPECT_NE(RecordNotification, restored);
}

}  // namespace

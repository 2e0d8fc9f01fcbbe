// The preview's model of the machine answers as the machine does: it
// reaches files and folders past MAX_PATH, it gives the machine's own reason
// for a path the machine cannot reach, and what the run changes changes in
// the model alone.
#include "run/SystemModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LongPathTesting.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "removal/FileRemoval.h"

namespace {

using namespace testing_support;
using namespace long_paths;

std::vector<std::string> Listed(CRemovalSystem& system, const std::string& folder) {
  std::vector<std::string> names;
  system.ListFolder(folder.c_str(), [&](const CString& name, DWORD) {
    names.push_back(name.Str());
    return true;
  });
  return names;
}

TEST(SystemModelTest, ReachesPathsPastMaxPathAndChangesNothing) {
  ScratchDir dir;
  TreeW tree(dir / "long");
  const std::string folder = PathBelow(dir / "long");
  const std::string file = folder + "\\file.txt";
  ASSERT_TRUE(MakeDirsW(folder + "\\empty"));
  ASSERT_TRUE(WriteFileW(file, "x"));
  SetFileAttributesW(LongForm(file).c_str(), FILE_ATTRIBUTE_READONLY);

  CSystemModel model(InstallationView::Own, TestSystemFolders());
  DWORD attributes = 0;
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), model.Attributes(file.c_str(), attributes));
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ((std::vector<std::string>{"empty", "file.txt"}), Listed(model, folder));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), model.RemoveFolder(folder.c_str()));

  EXPECT_EQ(Outcome::RemovedAfterReset, DeleteFileWithRetry(file.c_str(), model).outcome);
  EXPECT_EQ(Outcome::Removed, RemoveCreatedFolder((folder + "\\empty").c_str(), model).outcome);
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), model.Attributes(file.c_str(), attributes));
  EXPECT_TRUE(Listed(model, folder).empty());
  EXPECT_EQ(Outcome::Removed, RemoveCreatedFolder(folder.c_str(), model).outcome);

  // The machine is as it was.
  EXPECT_TRUE(ExistsW(file));
  EXPECT_TRUE(ExistsW(folder + "\\empty"));
}

// For a path the machine cannot reach, every call of the model answers with
// the machine's reason, as the machine's own calls do: never "not there".
TEST(SystemModelTest, AnswersWhatTheMachineCannotReachWithItsReason) {
  ScratchDir dir;
  const std::string loop = dir / "loop";
  ASSERT_TRUE(MakeUnixLinkW("loop", loop, true)) << "needs Wine";
  const struct {
    std::string path;
    DWORD error;
  } cases[] = {
      {dir / "notes<1>.txt", ERROR_INVALID_NAME},
      {loop + "\\notes.txt", ERROR_CANT_RESOLVE_FILENAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CSystemModel model(InstallationView::Own, TestSystemFolders());
    CWin32RemovalSystem machine(InstallationView::Own, TestSystemFolders());
    const CString path = c.path.c_str();
    DWORD attributes = 0;
    EXPECT_EQ(c.error, machine.Attributes(path, attributes));
    EXPECT_EQ(c.error, model.Attributes(path, attributes));
    EXPECT_EQ(machine.RemoveFile(path), model.RemoveFile(path));
    EXPECT_EQ(c.error, model.RemoveFolder(path));
    EXPECT_EQ(c.error, model.ResetAttributes(path));
    EXPECT_EQ(c.error, model.ScheduleRemoval(path));
    EXPECT_FALSE(model.ListFolder(path, [](const CString&, DWORD) { return true; }));
    RemovalResult failed = RemovalResult::Of(Outcome::Failed, c.error);
    EXPECT_TRUE(failed == DeleteFileWithRetry(path, model));
    EXPECT_TRUE(DeleteFileWithRetry(path, machine) == DeleteFileWithRetry(path, model));
  }
  EXPECT_TRUE(RemoveUnixLink(loop));
}

}  // namespace

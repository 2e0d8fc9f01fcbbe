// The program's two stages, chosen by its own file name, run as real
// copies of the built UnInstall.exe.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "TestSupport.h"

namespace {

using namespace testing_support;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A copy of the built program under name, in a folder of its own.
struct ProgramCopy {
  explicit ProgramCopy(const std::string& name) : path(dir / name) {
    CopyFileTo(BinDir() + "\\UnInstall.exe", path);
  }
  ScratchDir dir{"prog"};
  std::string path;
};

// A folder that looks like an uninstall folder, with a blank in its name:
// the uninstaller's own files (the program read-only, as a copy from a
// medium may be), an empty subfolder, and a note of the user's in another.
struct UninstallFolder {
  UninstallFolder() : path(parent / "Un Inst") {
    MakeDirs(path + "\\empty\\deeper");
    MakeDirs(path + "\\sub");
    WriteFileBytes(path + "\\Setup.qxf", "[Comm]\r\nAppName=Demo\r\n");
    WriteFileBytes(path + "\\TopBar.bmp", "bmp");
    WriteFileBytes(path + "\\LeftBar.bmp", "bmp");
    WriteFileBytes(path + "\\UnInstall.exe", "program");
    SetFileAttributesA((path + "\\UnInstall.exe").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteFileBytes(path + "\\sub\\note.txt", "n");
  }
  ScratchDir parent{"uf"};
  std::string path;
};

TEST(CleanupStageTest, DeletesTheUninstallersFilesAndTheEmptyFolder) {
  for (const char* name : {"strQXTemp.exe", "STRQXTEMP.EXE"}) {
    ProgramCopy copy(name);
    UninstallFolder folder;
    DeleteFileA((folder.path + "\\sub\\note.txt").c_str());
    EXPECT_EQ(0, RunAndWait(Quoted(copy.path) + " " + Quoted(folder.path)));
    EXPECT_FALSE(PathExists(folder.path)) << name;
  }
}

TEST(CleanupStageTest, KeepsWhatIsNotTheUninstallers) {
  ProgramCopy copy("strQXTemp.exe");
  UninstallFolder folder;
  WriteFileBytes(folder.path + "\\My letter.doc", "dear");
  EXPECT_EQ(0, RunAndWait(Quoted(copy.path) + " " + Quoted(folder.path)));
  for (const char* name : {"Setup.qxf", "TopBar.bmp", "LeftBar.bmp", "UnInstall.exe", "empty"})
    EXPECT_FALSE(PathExists(folder.path + "\\" + name)) << name;
  EXPECT_TRUE(PathExists(folder.path + "\\My letter.doc"));
  EXPECT_TRUE(PathExists(folder.path + "\\sub\\note.txt"));
}

TEST(CleanupStageTest, DeletesTheFolderThatIsItsCurrentDirectory) {
  ProgramCopy copy("strQXTemp.exe");
  UninstallFolder folder;
  DeleteFileA((folder.path + "\\sub\\note.txt").c_str());
  EXPECT_EQ(0, RunAndWait(Quoted(copy.path) + " " + Quoted(folder.path), 30000, folder.path));
  EXPECT_FALSE(PathExists(folder.path));
}

// The first process may still hold its program for a moment: the copy tries
// again, for a few seconds, until it can delete it.
TEST(CleanupStageTest, WaitsForTheFirstProcessToLetGoOfTheProgram) {
  ProgramCopy copy("strQXTemp.exe");
  UninstallFolder folder;
  DeleteFileA((folder.path + "\\sub\\note.txt").c_str());
  ChildProcess cleanup;
  {
    HeldFile program(folder.path + "\\UnInstall.exe");
    ASSERT_TRUE(program.Holding());
    ASSERT_TRUE(cleanup.Start(Quoted(copy.path) + " " + Quoted(folder.path)));
    Sleep(1500);
    EXPECT_TRUE(PathExists(folder.path + "\\UnInstall.exe"));
  }
  EXPECT_TRUE(cleanup.Wait(30000));
  EXPECT_FALSE(PathExists(folder.path));
}

// A named folder that is a junction or link to another uninstall folder:
// what lies behind it is never deleted.
TEST(CleanupStageTest, ANamedFolderThatIsALinkIsNeverGoneThrough) {
  ProgramCopy copy("strQXTemp.exe");
  UninstallFolder target;
  ScratchDir links("links");
  std::string link = links / "Uninst";
  ASSERT_TRUE(MakeUnixLink(target.path, link));
  EXPECT_EQ(0, RunAndWait(Quoted(copy.path) + " " + Quoted(link)));
  for (const char* name : {"Setup.qxf", "TopBar.bmp", "UnInstall.exe", "empty\\deeper", "sub\\note.txt"})
    EXPECT_TRUE(PathExists(target.path + "\\" + name)) << name;
}

TEST(CleanupStageTest, LeavesAnythingButAnUninstallFolderAlone) {
  ProgramCopy copy("strQXTemp.exe");
  UninstallFolder folder;
  ScratchDir plain("plain");
  WriteFileBytes(plain / "letter.doc", "dear");

  struct Case {
    std::string arguments;
    std::string currentDir;
  } cases[] = {
      {"", folder.path},
      {"/p", folder.path},
      {"/p " + Quoted(folder.path), ""},
      {Quoted(plain.Path()), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(0, RunAndWait(Quoted(copy.path) + " " + c.arguments, 30000, c.currentDir)) << c.arguments;
    EXPECT_TRUE(PathExists(folder.path + "\\Setup.qxf")) << c.arguments;
    EXPECT_TRUE(PathExists(folder.path + "\\empty")) << c.arguments;
    EXPECT_TRUE(PathExists(plain / "letter.doc")) << c.arguments;
  }
}

TEST(CleanupStageTest, NeverDeletesADriveRoot) {
  // Even a drive root that holds a record file is refused.
  ProgramCopy copy("strQXTemp.exe");
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  std::string root = std::string(windows).substr(0, 3);  // "C:\"
  std::string record = root + "Setup.qxf";
  std::string marker = root + "uninstall-root-marker.txt";
  WriteFileBytes(record, "[Comm]\r\n");
  WriteFileBytes(marker, "m");
  for (const std::string& argument : {root, root.substr(0, 2), root + "\\"}) {
    EXPECT_EQ(0, RunAndWait(Quoted(copy.path) + " " + Quoted(argument)));
    EXPECT_TRUE(PathExists(marker)) << argument;
    EXPECT_TRUE(PathExists(std::string(windows))) << argument;
  }
  DeleteFileA(record.c_str());
  DeleteFileA(marker.c_str());
}

TEST(StageTest, OtherNamesDoNothing) {
  ProgramCopy copy("UnInstall2.exe");
  WriteFileBytes(copy.dir / "Setup.qxf", "[Comm]\r\nAppName=Demo\r\n");
  ChildProcess child;
  ASSERT_TRUE(child.Start(Quoted(copy.path)));
  DWORD code = 99;
  EXPECT_TRUE(child.Wait(20000, &code));
  EXPECT_TRUE(TopLevelWindows(child.Id()).empty());
  EXPECT_TRUE(PathExists(copy.dir / "Setup.qxf"));
}

// The private switch of a registration host is refused unless the process
// that started the program handed it its request: a user who types it, with
// or without a handle value, or a handle of memory that holds no request of
// its parent's, gets nothing done. The record beside the program is never
// read (with /S it would be acted on), and nothing is shown.
TEST(StageTest, TheRegistrationHostRefusesACommandLineWithoutItsParentsRequest) {
  ProgramCopy copy("UnInstall.exe");
  WriteFileBytes(copy.dir / "Setup.qxf",
                 "[CopyFile]\r\nItem1=" + (copy.dir / "app.txt") + "\r\n[Comm]\r\nAppName=Demo App\r\n");
  WriteFileBytes(copy.dir / "app.txt", "a");
  // Shared memory the program inherits, but no request in it.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE empty = CreateFileMappingA(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, 0, 4096, nullptr);
  ASSERT_NE(nullptr, empty);
  char handle[32];
  std::snprintf(handle, sizeof handle, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(empty)));
  for (const std::string& arguments :
       {std::string("/~RegistrationHost="), std::string("/~RegistrationHost=0"), std::string("/~RegistrationHost=4"),
        std::string("/~RegistrationHost=zz"), std::string("/~RegistrationHost=4 /S"),
        "/~RegistrationHost=" + std::string(handle), "/~RegistrationHost=" + std::string(handle) + " /S"}) {
    SCOPED_TRACE(arguments);
    std::string commandLine = Quoted(copy.path) + " " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessA(copy.path.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                               copy.dir.Path().c_str(), &startup, &info));
    DWORD code = 0;
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, 20000));
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), code);
    EXPECT_TRUE(TopLevelWindows(info.dwProcessId).empty());
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_TRUE(PathExists(copy.dir / "app.txt"));
    EXPECT_TRUE(PathExists(copy.dir / "Setup.qxf"));
  }
  CloseHandle(empty);
}

// Without a record file beside it, the uninstall stage says so and ends.
TEST(UninstallStageTest, MissingRecordFileShowsTheBox) {
  struct Case {
    const char* name;
    const char* caption;
  } cases[] = {{"UnInstall.exe", "UnInstall"}, {"UNINSTALL.EXE", "UNINSTALL"}, {"uninstall.exe", "uninstall"}};
  for (const Case& c : cases) {
    ProgramCopy copy(c.name);
    ChildProcess child;
    ASSERT_TRUE(child.Start(Quoted(copy.path) + " ignored-argument"));
    HWND box = WaitForDialog(child.Id(), c.caption, 20000);
    ASSERT_NE(nullptr, box) << c.name;
    EXPECT_EQ("Not find Uninstall Info", ControlText(box, 0xFFFF));
    ClickButton(box, IDOK);
    EXPECT_TRUE(child.Wait(20000)) << c.name;
  }
}

TEST(UninstallStageTest, QuestionNamesTheApplicationAndNoChangesNothing) {
  ProgramCopy copy("UnInstall.exe");
  WriteFileBytes(copy.dir / "Setup.qxf",
                 "[CopyFile]\r\nItem1=" + (copy.dir / "app.txt") + "\r\n[Comm]\r\nAppName=Demo App\r\n");
  WriteFileBytes(copy.dir / "app.txt", "a");
  ChildProcess child;
  ASSERT_TRUE(child.Start(Quoted(copy.path)));
  HWND box = WaitForDialog(child.Id(), "Demo App", 20000);
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("Are you sure to uninstall Demo App ?", ControlText(box, 0xFFFF));
  EXPECT_NE(nullptr, GetDlgItem(box, IDYES));
  ClickButton(box, IDNO);
  EXPECT_TRUE(child.Wait(20000));
  EXPECT_TRUE(PathExists(copy.dir / "app.txt"));
  EXPECT_TRUE(PathExists(copy.dir / "Setup.qxf"));
}

TEST(UninstallStageTest, LongApplicationNameIsCutTo199Characters) {
  ProgramCopy copy("UnInstall.exe");
  std::string name(250, 'N');
  for (size_t i = 0; i < name.size(); ++i) name[i] = static_cast<char>('A' + i % 26);
  WriteFileBytes(copy.dir / "Setup.qxf", "[Comm]\r\nAppName=" + name + "\r\n");
  ChildProcess child;
  ASSERT_TRUE(child.Start(Quoted(copy.path)));
  std::string cut = name.substr(0, 199);
  HWND box = WaitForDialog(child.Id(), cut.c_str(), 20000);
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("Are you sure to uninstall " + cut + " ?", ControlText(box, 0xFFFF));
  ClickButton(box, IDNO);
  EXPECT_TRUE(child.Wait(20000));
}

}  // namespace

// Whole uninstalls: the real UnInstall.exe, copied with a record file into
// the uninstall folder of a prepared installation, driven through its
// question, progress dialog and finish dialog like a user would; then the
// installation is checked item by item, and the uninstall folder must be
// gone: the program moves its own file out of it and deletes it before it
// ends.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WholeRun.h"
#include "res/resource.h"

#include <shlobj.h>

namespace {

using namespace testing_support;
using namespace whole_run;

TEST(UninstallRunTest, RemovesWhatTheRecordAllowsAndNothingElse) {
  Installation inst;
  ScratchRegKey user(HKEY_CURRENT_USER, "RunUser");
  ScratchRegKey machine(HKEY_LOCAL_MACHINE, "RunMachine");
  std::string settings = user.Path() + "\\Settings";
  std::string empty = user.Path() + "\\Empty";
  RegSetString(HKEY_CURRENT_USER, settings, "Color", "blue");
  RegSetDword(HKEY_CURRENT_USER, settings, "Size", 10);
  RegSetString(HKEY_CURRENT_USER, settings, "Theme", "dark");
  RegSetString(HKEY_CURRENT_USER, empty, "v", "1");
  RegSetString(HKEY_LOCAL_MACHINE, machine.Path(), "Installed", "yes");
  RegSetString(HKEY_LOCAL_MACHINE, machine.Path(), "Other", "not ours");
  std::string uninstallEntry = std::string(kUninstallKey) + "\\" + inst.guid;
  std::string sibling = uninstallEntry + "-Sibling";
  RegSetString(HKEY_LOCAL_MACHINE, uninstallEntry, "DisplayName", "Run Demo");
  RegSetString(HKEY_LOCAL_MACHINE, sibling, "DisplayName", "Someone else");

  // A library and a server that never ends: the server is terminated at its
  // time-out.
  std::string library = inst.Component("regcomponent.dll", "bin\\comp.dll", 1);
  std::string server = inst.Component("regserver.exe", "srv\\server.exe", 1);
  WriteFileBytes(PathDirOf(server) + "\\exitcode.txt", "hang");
  inst.File("readme.txt");
  inst.File("config.ini", "_Uninstall=1\r\n");
  inst.File("shared.dll", "_Uninstall=2\r\n");
  inst.File("data\\db.dat", "_Uninstall=3\r\n", true);
  inst.File("data\\user.dat", "_Uninstall=3\r\n", true);
  Touch(inst.app + "\\data\\user.dat", 60);  // changed since the installation
  inst.File("docs\\manual.txt", "_Uninstall=0\r\n_UpdateType=3\r\n");
  inst.File("readonly.txt");
  SetFileAttributesA((inst.app + "\\readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  inst.File("data\\cache\\tmp.bin", "_Uninstall=4\r\n_UpdateType=1\r\n");
  inst.Dir(inst.app);
  inst.Dir(inst.app + "\\data");
  inst.Dir(inst.app + "\\data\\cache");
  inst.Dir(inst.app + "\\docs");
  inst.Reg("Key,HKEY_CURRENT_USER," + user.Path() + ",Settings");
  inst.Reg("Value,HKEY_CURRENT_USER," + settings + ",Color");
  inst.Reg("Value,HKEY_CURRENT_USER," + settings + ",Size", "_DataType=1\r\n_Data=10\r\n_Uninstall=3\r\n");
  inst.Reg("Value,HKEY_CURRENT_USER," + settings + ",Theme", "_DataType=0\r\n_Data=light\r\n_Uninstall=3\r\n");
  inst.Reg("Key,HKEY_CURRENT_USER," + user.Path() + ",Empty");
  inst.Reg("value,HKEY_CURRENT_USER," + empty + ",v");
  inst.Reg("Value,HKEY_LOCAL_MACHINE," + machine.Path() + ",Installed");
  inst.Shell("Group," + inst.menu);
  WriteFileBytes(inst.menu + "\\Run Demo.lnk", "link");
  WriteFileBytes(inst.menu + "\\Readme.lnk", "link");
  inst.Shell("Shortcut," + inst.menu + "\\Run Demo.lnk");
  inst.Shell("Shortcut," + inst.menu + "\\Readme.lnk");
  inst.WriteRecord();
  WriteBmpFile(inst.uninst + "\\TopBar.bmp", 500, 60, [](int, int) { return RGB(30, 60, 160); });
  WriteBmpFile(inst.uninst + "\\LeftBar.bmp", 160, 300, [](int, int) { return RGB(160, 60, 30); });

  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", "uninstall");
  ASSERT_TRUE(run.questionShown);
  EXPECT_TRUE(run.progressShown);
  EXPECT_TRUE(run.cancelLockedWhileRunning);
  EXPECT_EQ("Setup Run Demo", run.finishCaption);
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("Uninstall Wizard Complete", run.finishTexts[0]);
  // The server ended at its time-out: its registration stays.
  EXPECT_EQ("Not everything could be removed.", run.finishTexts[1]);
  EXPECT_EQ("Run Demo has been uninstalled, but 1 item could not be removed.", run.finishTexts[2]);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(1u, run.exitCode);
  // What the rules kept is listed, each with its reason.
  EXPECT_TRUE(run.detailsOffered);
  for (const std::string& piece : std::vector<std::string>{inst.app + "\\config.ini", "Uninstall 1: the record keeps it installed", inst.app + "\\data\\user.dat",
        "changed since the installation", "value \"Theme\" of HKEY_CURRENT_USER\\" + settings,
        "no longer holds the installed data", "Could not be removed:", server,
        "its unregistration did not end in time"}) {
    EXPECT_NE(std::string::npos, run.stayedList.find(piece)) << piece << "\n" << run.stayedList;
  }
  EXPECT_EQ(std::string::npos, run.stayedList.find("readme.txt")) << run.stayedList;

  // Components: unregistered before their files went.
  std::string libraryLog = ReadFileBytes(PathDirOf(library) + "\\calls.log");
  EXPECT_NE(std::string::npos, libraryLog.find("call=DllUnregisterServer")) << libraryLog;
  std::string serverLog = ReadFileBytes(PathDirOf(server) + "\\calls.log");
  EXPECT_NE(std::string::npos, serverLog.find("\"" + server + "\" /UNREGSERVER")) << serverLog;
  EXPECT_FALSE(PathExists(library));
  EXPECT_FALSE(PathExists(server));

  // Files: each kept by its rule, the rest gone.
  const std::string& a = inst.app;
  EXPECT_FALSE(PathExists(a + "\\readme.txt"));
  EXPECT_TRUE(PathExists(a + "\\config.ini"));
  EXPECT_FALSE(PathExists(a + "\\shared.dll"));
  EXPECT_FALSE(PathExists(a + "\\data\\db.dat"));
  EXPECT_TRUE(PathExists(a + "\\data\\user.dat"));
  EXPECT_TRUE(PathExists(a + "\\docs\\manual.txt"));
  EXPECT_FALSE(PathExists(a + "\\readonly.txt"));
  EXPECT_FALSE(PathExists(a + "\\data\\cache\\tmp.bin"));
  // Directories: removed last to first, and only when empty.
  EXPECT_FALSE(PathExists(a + "\\data\\cache"));
  EXPECT_TRUE(PathExists(a + "\\data"));
  EXPECT_TRUE(PathExists(a + "\\docs"));
  EXPECT_TRUE(PathExists(a));
  // Registry: values, the live value test, keys only when empty.
  EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, settings, "Color"));
  EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, settings, "Size"));
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, settings, "Theme"));
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, settings));
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, empty));
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, user.Path()));
  EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, machine.Path(), "Installed"));
  EXPECT_TRUE(RegValueExists(HKEY_LOCAL_MACHINE, machine.Path(), "Other"));
  // Shortcuts and their group.
  EXPECT_FALSE(PathExists(inst.menu));
  EXPECT_TRUE(PathExists(PathDirOf(inst.menu)));
  // The application's Uninstall entry, and no other.
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, uninstallEntry));
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, sibling));
  RegDeleteTree(HKEY_LOCAL_MACHINE, sibling);
  // The description folder: the empty branch goes, the one with a file stays.
  EXPECT_FALSE(PathExists(inst.desc + "\\empty"));
  EXPECT_TRUE(PathExists(inst.desc + "\\kept\\user.txt"));
  // The uninstall folder is gone. The program moved its own file into a new
  // folder of its own in the temporary folder, as strQXTemp.exe, never to a
  // fixed name there, and the file and its folder go at the next restart.
  EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  EXPECT_FALSE(PathExists(std::string(temp) + "strQXTemp.exe"));
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((std::string(temp) + "UnInstall-*").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, find);
  FindClose(find);
  EXPECT_TRUE(PathExists(std::string(temp) + found.cFileName + "\\strQXTemp.exe"));
  EXPECT_NE(std::string::npos, PendingRenames().find(std::string(found.cFileName) + "\\strQXTemp.exe"));
}

// The pictures beside the program, each present without the other.
TEST(UninstallRunTest, EachPictureIsShownWhenItIsThere) {
  const COLORREF top = RGB(30, 60, 160), left = RGB(160, 60, 30);
  for (bool topOnly : {true, false}) {
    Installation inst;
    inst.SlowComponent();
    inst.WriteRecord();
    if (topOnly) {
      WriteBmpFile(inst.uninst + "\\TopBar.bmp", 500, 60, [&](int, int) { return top; });
    } else {
      WriteBmpFile(inst.uninst + "\\LeftBar.bmp", 160, 300, [&](int, int) { return left; });
    }
    UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
    EXPECT_EQ(topOnly, run.topBarPixel == top) << topOnly;
    EXPECT_EQ(!topOnly, run.leftBarPixel == left) << topOnly;
    // Without its picture the strip shows the white panel beneath it.
    if (topOnly) {
      EXPECT_EQ(RGB(255, 255, 255), run.leftBarPixel);
    }
  }
}

// A file that cannot be deleted at all (here a folder stands where the
// record names a file) stays, counted, and the finish dialog says so.
TEST(UninstallRunTest, AFileThatCannotGoStaysAndTheFinishDialogSaysSo) {
  Installation inst;
  inst.File("one.txt");
  inst.RecordFile(inst.app + "\\stuck.dat");
  MakeDirs(inst.app + "\\stuck.dat");
  inst.File("three.txt");
  inst.WriteRecord();
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("Not everything could be removed.", run.finishTexts[1]);
  EXPECT_EQ("Run Demo has been uninstalled, but 1 item could not be removed.", run.finishTexts[2]);
  EXPECT_EQ("Setup Run Demo", run.finishCaption);
  // The list names the item and why it stayed, and only what stayed.
  EXPECT_TRUE(run.detailsOffered);
  EXPECT_NE(std::string::npos, run.stayedList.find("Could not be removed:")) << run.stayedList;
  EXPECT_NE(std::string::npos, run.stayedList.find(inst.app + "\\stuck.dat")) << run.stayedList;
  EXPECT_NE(std::string::npos, run.stayedList.find("a folder, not a file: it stays")) << run.stayedList;
  EXPECT_EQ(std::string::npos, run.stayedList.find("one.txt")) << run.stayedList;
  EXPECT_TRUE(IsDirectory(inst.app + "\\stuck.dat"));
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  EXPECT_FALSE(PathExists(inst.app + "\\three.txt"));
}

TEST(UninstallRunTest, WithoutAnUninstallFolderNoCopyIsMade) {
  Installation inst;
  inst.SlowComponent();
  inst.File("one.txt");
  inst.WriteRecord(false);
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
  EXPECT_TRUE(run.progressShown);
  EXPECT_EQ("Setup Run Demo", run.finishCaption);
  EXPECT_TRUE(run.ended);
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  Sleep(2000);
  EXPECT_TRUE(PathExists(inst.uninst + "\\UnInstall.exe"));
}

// Nothing is removed, and the finish dialog says why instead of reporting
// success; without the application's name it reads sensibly all the same.
TEST(UninstallRunTest, AnUnreadableRecordFileStillEndsWithTheFinishDialog) {
  Installation inst;
  inst.File("one.txt");
  inst.WriteRecord();
  // Held open without sharing: neither the profile reader nor the record
  // reader can read it.
  UserSaw run;
  {
    HeldFile record(inst.uninst + "\\Setup.qxf");
    ASSERT_TRUE(record.Holding());
    run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "");
  }
  EXPECT_TRUE(run.questionShown);
  EXPECT_EQ("Uninstall", run.finishCaption);
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("Uninstall failed.", run.finishTexts[1]);
  EXPECT_EQ("The uninstall information could not be read, so nothing was removed.", run.finishTexts[2]);
  EXPECT_FALSE(run.detailsOffered);
  EXPECT_TRUE(PathExists(inst.app + "\\one.txt"));
}

// The uninstall folder is the application's folder itself: what the rules
// keep there, and what the record never knew, stay with it; only the
// uninstaller's own files go.
TEST(UninstallRunTest, TheCleanUpKeepsWhatTheRulesKeptInTheUninstallFolder) {
  Installation inst(Installation::kAppItself);
  inst.File("readme.txt");
  inst.File("settings.ini", "_Uninstall=3\r\n", true);
  Touch(inst.app + "\\settings.ini", 60);  // the user changed it
  inst.Dir(inst.app);
  WriteFileBytes(inst.app + "\\My letter.doc", "dear");
  inst.WriteRecord();
  WriteBmpFile(inst.uninst + "\\TopBar.bmp", 10, 10, [](int, int) { return RGB(1, 2, 3); });
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.app + "\\UnInstall.exe"); }, 30000));
  Sleep(500);
  for (const char* own : {"Setup.qxf", "TopBar.bmp", "readme.txt"}) EXPECT_FALSE(PathExists(inst.app + "\\" + own)) << own;
  EXPECT_TRUE(PathExists(inst.app + "\\settings.ini"));
  EXPECT_TRUE(PathExists(inst.app + "\\My letter.doc"));
}

// A user who changed nothing: once the uninstall folder is removed, the
// application's folder that held it goes too, and with it the description
// folder's tree.
TEST(UninstallRunTest, NothingOfAnUntouchedInstallationRemains) {
  Installation inst;
  inst.File("readme.txt");
  inst.File("data\\db.dat");
  inst.Dir(inst.app);
  inst.Dir(inst.app + "\\data");
  inst.descInRecord = inst.app;
  inst.WriteRecord();
  RemoveDirectoryA((inst.app + "\\data\\cache").c_str());
  RemoveDirectoryA((inst.app + "\\docs").c_str());
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
  ASSERT_TRUE(run.ended);
  // Everything went: the dialog looks as it always did.
  EXPECT_FALSE(run.detailsOffered);
  EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.app); }, 30000));
}

// Paths without a drive or share would be completed with the current
// folder, which is the system folder when Windows starts an uninstaller.
TEST(UninstallRunTest, PathsThatAreNotAbsoluteRemoveNothing) {
  Installation inst;
  std::string cwd = inst.root / "cwd";
  MakeDirs(cwd + "\\cache");
  MakeDirs(cwd + "\\Group");
  MakeDirs(cwd + "\\sweep\\empty");
  WriteFileBytes(cwd + "\\notes.txt", "n");
  WriteFileBytes(cwd + "\\Menu.lnk", "link");
  MakeDirs(cwd + "\\bin");
  CopyFileTo(BinDir() + "\\regcomponent.dll", cwd + "\\bin\\comp.dll");
  // A path from the root of the current drive.
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  std::string rootedName = "UninstallTest-Rooted-" + std::to_string(GetCurrentProcessId());
  std::string rooted = std::string(windows).substr(0, 2) + "\\" + rootedName;
  MakeDirs(rooted);
  WriteFileBytes(rooted + "\\rooted.txt", "r");

  inst.File("one.txt");
  inst.RecordFile("notes.txt");
  inst.RecordFile("bin\\comp.dll", "_RegType=1\r\n");
  inst.RecordFile("\\" + rootedName + "\\rooted.txt");
  inst.Dir("cache");
  inst.Shell("Shortcut,Menu.lnk");
  inst.Shell("Group,Group");
  inst.descInRecord = "sweep";
  inst.WriteRecord();
  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", "", cwd);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("Uninstall is successfully!", run.finishTexts[1]);
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  for (const char* kept : {"notes.txt", "Menu.lnk", "cache", "Group", "sweep\\empty", "bin\\comp.dll"})
    EXPECT_TRUE(PathExists(cwd + "\\" + kept)) << kept;
  EXPECT_FALSE(PathExists(cwd + "\\bin\\calls.log"));  // never loaded
  EXPECT_TRUE(PathExists(rooted + "\\rooted.txt"));
  EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));
  RemoveTree(rooted);
}

// [Comm] DescPath naming a drive root, a folder the system and other
// programs share, or a link to somewhere else: the sweep of empty folders
// touches nothing outside the installation.
TEST(UninstallRunTest, TheSweepStaysInsideTheInstallation) {
  const std::string tag = std::to_string(GetCurrentProcessId());
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  char common[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, 0, common)));
  ScratchDir linked("linked");
  MakeDirs(linked / "a\\b");

  struct Case {
    std::string descPath;  // empty: a link to the folder linked, made in the installation
    std::string outside;   // an empty folder that must stay
  } cases[] = {
      {std::string(windows).substr(0, 3), std::string(windows).substr(0, 3) + "UninstallTest-Empty-" + tag},
      {common, std::string(common) + "\\UninstallTest-Other-" + tag + "\\empty"},
      {"", linked / "a\\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outside);
    Installation inst;
    MakeDirs(c.outside);
    inst.File("one.txt");
    inst.descInRecord = c.descPath;
    if (c.descPath.empty()) {
      inst.descInRecord = inst.root / "DescLink";
      ASSERT_TRUE(MakeUnixLink(linked.Path(), inst.descInRecord));
    }
    inst.WriteRecord();
    UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
    ASSERT_TRUE(run.ended);
    EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));
    EXPECT_TRUE(PathExists(c.outside));
  }
  RemoveDirectoryA((std::string(windows).substr(0, 3) + "UninstallTest-Empty-" + tag).c_str());
  RemoveTree(std::string(common) + "\\UninstallTest-Other-" + tag);
}

// A careless or hostile record spells folders outside its installation so
// that no text comparison knows them: the run removes the installation's
// own items and touches nothing else.
TEST(UninstallRunTest, TheRecordCannotReachPastItsInstallation) {
  const std::string tag = std::to_string(GetCurrentProcessId());
  char programFiles[MAX_PATH], startup[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles)));
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_STARTUP | CSIDL_FLAG_CREATE, nullptr, 0, startup)));
  std::string vendor = std::string(programFiles) + "\\UninstallTest-Vendor-" + tag;
  std::string startupSlashed = startup;
  for (char& c : startupSlashed)
    if (c == '\\') c = '/';

  enum Case { kDevicePrefixedDescPath, kOtherUninstallFolder, kOwnRecordListed, kSystemFolderAsGroup };
  for (Case c : {kDevicePrefixedDescPath, kOtherUninstallFolder, kOwnRecordListed, kSystemFolderAsGroup}) {
    SCOPED_TRACE(c);
    Installation inst;
    inst.File("one.txt");
    std::string other = inst.root / "Other";
    switch (c) {
      case kDevicePrefixedDescPath:
        MakeDirs(vendor + "\\empty");
        inst.descInRecord = "\\\\?\\" + std::string(programFiles);
        break;
      case kOtherUninstallFolder:
        MakeDirs(other + "\\Uninst");
        MakeDirs(other + "\\Data");
        WriteFileBytes(other + "\\Uninst\\UnInstall.exe", "another uninstaller");
        WriteFileBytes(other + "\\Uninst\\Setup.qxf",
                       "[CreateDir]\r\nItem1=" + other + "\\Data\r\n[Comm]\r\nDescPath=" + other + "\r\n");
        inst.uninstInRecord = other + "\\Uninst";
        break;
      case kOwnRecordListed:
        inst.RecordFile(inst.uninst + "\\Setup.qxf");
        inst.RecordFile(inst.uninst + "/UnInstall.exe");
        // Forward slashes name the same file as backslashes.
        WriteFileBytes(inst.app + "\\two.txt", "two");
        inst.RecordFile(inst.app.substr(0, 2) + "/" + inst.app.substr(3) + "/two.txt");
        break;
      case kSystemFolderAsGroup:
        inst.Shell("Group," + startupSlashed);
        inst.Dir("\\\\?\\" + std::string(startup));
        break;
    }
    inst.WriteRecord();
    UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(3u, run.finishTexts.size());
    EXPECT_EQ("Uninstall is successfully!", run.finishTexts[1]) << run.finishTexts[2] << "\n" << run.stayedList;
    EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
    switch (c) {
      case kDevicePrefixedDescPath:
        EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));
        EXPECT_TRUE(IsDirectory(vendor + "\\empty"));
        break;
      case kOtherUninstallFolder:
        // The copy is never given the other folder, so nothing there goes;
        // this program's own folder then stays as well.
        Sleep(2000);
        EXPECT_TRUE(PathExists(other + "\\Uninst\\UnInstall.exe"));
        EXPECT_TRUE(PathExists(other + "\\Uninst\\Setup.qxf"));
        EXPECT_TRUE(IsDirectory(other + "\\Data"));
        EXPECT_TRUE(PathExists(inst.uninst + "\\UnInstall.exe"));
        break;
      case kOwnRecordListed:
        // The final steps still know the uninstall folder and DescPath.
        EXPECT_FALSE(PathExists(inst.app + "\\two.txt"));
        EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));
        EXPECT_FALSE(PathExists(inst.desc + "\\empty"));
        break;
      case kSystemFolderAsGroup:
        EXPECT_TRUE(WaitUntil([&] { return !PathExists(inst.uninst); }, 30000));
        EXPECT_TRUE(IsDirectory(startup));
        break;
    }
  }
  RemoveTree(vendor);
}

// Items the rules let go but the run could not remove are reported: a
// value in a key without write access, and a read-only shortcut.
TEST(UninstallRunTest, RegistryItemsAndShortcutsThatStayAreReported) {
  Installation inst;
  ScratchRegKey user(HKEY_CURRENT_USER, "RunLocked");
  std::string locked = user.Path() + "\\Locked";
  RegSetString(HKEY_CURRENT_USER, locked, "v", "1");
  inst.Reg("Value,HKEY_CURRENT_USER," + locked + ",v");
  WriteFileBytes(inst.menu + "\\Pinned.lnk", "link");
  SetFileAttributesA((inst.menu + "\\Pinned.lnk").c_str(), FILE_ATTRIBUTE_READONLY);
  inst.Shell("Shortcut," + inst.menu + "\\Pinned.lnk");
  inst.WriteRecord();
  ASSERT_TRUE(RegMakeKeyReadOnly(HKEY_CURRENT_USER, locked));

  UserSaw run = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo");
  ASSERT_EQ(3u, run.finishTexts.size());
  EXPECT_EQ("Not everything could be removed.", run.finishTexts[1]);
  EXPECT_NE(std::string::npos, run.finishTexts[2].find("but 2 items could not be removed")) << run.finishTexts[2];
  EXPECT_NE(std::string::npos, run.stayedList.find("no write access to its key")) << run.stayedList;
  EXPECT_NE(std::string::npos, run.stayedList.find("read-only, or no rights")) << run.stayedList;
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, locked, "v"));
  EXPECT_TRUE(PathExists(inst.menu + "\\Pinned.lnk"));
}

}  // namespace


#include "RegistrationTestSupport.h"
#include "unregister/ComponentRegistration.h"

namespace {

using namespace registration_test;
using testing_support::BinDir;
using testing_support::CopyFileTo;

class ComponentRegistrationTest : public RegistrationTest {};

// Files that would register if they were taken for a library or a server.
TEST_F(ComponentRegistrationTest, OtherExtensionsRunNothing) {
  struct Case {
    const char* fixture;
    const char* name;
  };
  const Case cases[] = {
      {"regcomponent.dll", "comp.tlb"},     {"regserver.exe", "srv.txt"},
      {"regcomponent.dll", "comp.dll.bak"}, {"regserver.exe", "srv.com"},
      {"regserver_app.exe", "srv.exe_"},    {"regcomponent.dll", "comp.dl"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Install(c.fixture, "case" + std::to_string(index++) + "\\" + c.name);
    EXPECT_FALSE(RegisterComponent(path.c_str(), false));
    EXPECT_FALSE(RegisterComponent(path.c_str(), true));
    EXPECT_FALSE(RegisterByFileType(path.c_str(), false));
    EXPECT_EQ(CallsLog(path), "");
  }
}

// Without a dot in the file name, the version resource's file type decides.
TEST_F(ComponentRegistrationTest, DotlessPathIsChosenByVersionResource) {
  struct Case {
    const char* label;
    const char* fixture;
    bool bRegister;
    BOOL expected;
    const char* call;  // the library's entry point, or empty
    const char* switchText;  // the server's switch, or empty
  };
  const Case cases[] = {
      {"VFT_DLL", "regcomponent.dll", false, TRUE, "DllUnregisterServer", ""},
      {"VFT_DLL, register", "regcomponent.dll", true, TRUE, "DllRegisterServer", ""},
      {"VFT_APP", "regserver_app.exe", false, TRUE, "", " /UNREGSERVER"},
      {"VFT_APP, register", "regserver_app.exe", true, TRUE, "", " /REGSERVER"},
      {"VFT_DRV", "regserver_drv.exe", false, FALSE, "", ""},
      {"no version resource", "regserver.exe", false, FALSE, "", ""},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = Install(c.fixture, "case" + std::to_string(index++) + "\\App\\server");
    EXPECT_EQ(RegisterComponent(path.c_str(), c.bRegister), c.expected);
    std::string log = CallsLog(path);
    if (*c.call) {
      EXPECT_EQ(log, "attach\ncall=" + std::string(c.call) + "\ncwd=" + FolderOf(path) +
                         "\ncom=initialised\ndetach\n");
    } else if (*c.switchText) {
      EXPECT_EQ(LogValue(log, "cmd"), "\"" + path + "\"" + c.switchText);
      EXPECT_EQ(LogValue(log, "cwd"), FolderOf(path));
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

// The extension is the file name's: a dot in a folder name starts none. A
// file name without a dot in a dotted folder is chosen by its version
// resource, and a file name with an extension by that extension, wherever
// its folders have dots.
TEST_F(ComponentRegistrationTest, DotInAFolderNameIsNoExtension) {
  struct Case {
    const char* fixture;
    const char* relative;
    BOOL expected;
    const char* call;        // the library's entry point, or empty
    const char* switchText;  // the server's switch, or empty
  };
  const Case cases[] = {
      {"regserver_app.exe", "Acme.Tools\\srvhost", TRUE, "", " /UNREGSERVER"},
      {"regcomponent.dll", "Acme.Tools\\comphost", TRUE, "DllUnregisterServer", ""},
      {"regserver_app.exe", "App.1\\v2.0\\srvhost", TRUE, "", " /UNREGSERVER"},
      {"regserver.exe", "Acme.Tools\\noversion", FALSE, "", ""},
      {"regserver_drv.exe", "Acme.Tools\\driver", FALSE, "", ""},
      {"regserver_app.exe", "Acme.exe\\srvhost.tlb", FALSE, "", ""},
      {"regcomponent.dll", "Acme.exe\\comp.dll", TRUE, "DllUnregisterServer", ""},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    std::string path = Install(c.fixture, "case" + std::to_string(index++) + "\\" + c.relative);
    EXPECT_EQ(RegisterComponent(path.c_str(), false), c.expected);
    std::string log = CallsLog(path);
    if (*c.call) {
      EXPECT_EQ(LogValue(log, "call"), c.call);
    } else if (*c.switchText) {
      EXPECT_EQ(LogValue(log, "cmd"), "\"" + path + "\"" + c.switchText);
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

// A path without a backslash has no folder to switch to: the component runs
// in the current directory as it is, and that stays current.
TEST_F(ComponentRegistrationTest, PathWithoutBackslashKeepsTheCurrentDirectory) {
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\regserver.exe", Home() + "\\Srv.exe"));
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\regcomponent.dll", Home() + "\\comp.dll"));
  std::string log = Home() + "\\calls.log";

  EXPECT_TRUE(RegisterComponent("Srv.exe", false));
  EXPECT_EQ(LogValue(testing_support::ReadFileBytes(log), "cmd"), "\"Srv.exe\" /UNREGSERVER");
  EXPECT_EQ(LogValue(testing_support::ReadFileBytes(log), "cwd"), Home());
  EXPECT_EQ(CurrentDirectory(), Home());
  DeleteFileA(log.c_str());

  EXPECT_TRUE(RegisterServiceComponent("Srv.exe", false));
  EXPECT_EQ(LogValue(testing_support::ReadFileBytes(log), "cmd"), "\"Srv.exe\" -unregserver");
  EXPECT_EQ(LogValue(testing_support::ReadFileBytes(log), "cwd"), Home());
  DeleteFileA(log.c_str());

  EXPECT_TRUE(RegisterComponent("comp.dll", false));
  EXPECT_EQ(LogValue(testing_support::ReadFileBytes(log), "cwd"), Home());
  EXPECT_EQ(CurrentDirectory(), Home());

  EXPECT_FALSE(RegisterComponent("missing.dll", false));
}

// The folder switch is undone after failures too; the check that the home
// folder is current again runs after every test of this program.
TEST_F(ComponentRegistrationTest, FailedCallsRestoreTheCurrentDirectory) {
  std::string library = Install("regcomponent.dll", "fail\\comp.dll");
  ChooseAnswer(library, "hresult.txt", "E_FAIL");
  std::string server = Install("regserver.exe", "fail\\Srv.exe");
  ChooseAnswer(server, "exitcode.txt", "-1");
  std::string missingFolder = Home() + "\\no such folder\\Srv.exe";
  const std::string paths[] = {library, server, missingFolder, FolderOf(server) + "\\x.txt",
                               FolderOf(server) + "\\Gone.exe", ""};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(RegisterComponent(path.c_str(), false));
    EXPECT_EQ(CurrentDirectory(), Home());
    EXPECT_FALSE(RegisterServiceComponent(path.c_str(), false));
    EXPECT_EQ(CurrentDirectory(), Home());
  }
}

// path padded with ".\" steps (and a doubled backslash for odd counts) to
// exactly length characters; the system reads it as the same file.
std::string PaddedPath(const std::string& path, size_t length) {
  std::string folder = FolderOf(path) + "\\";
  std::string name = path.substr(folder.size());
  size_t fill = length - folder.size() - name.size();
  std::string padding = fill % 2 ? "\\" : "";
  for (size_t i = 0; i < fill / 2; ++i) padding += ".\\";
  return folder + padding + name;
}

// A component path of at most 1023 characters runs; a longer one fails
// without running anything or touching the current directory.
TEST_F(ComponentRegistrationTest, PathOfMoreThan1023CharactersFails) {
  struct Case {
    size_t length;
    BOOL expected;
  };
  const Case cases[] = {{1023, TRUE}, {1024, FALSE}, {4000, FALSE}};
  for (Operation operation : {RegisterComponent, RegisterServiceComponent}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.length) + " characters");
      std::string path = Install("regserver.exe", "long" + std::to_string(c.length) + "\\Srv.exe");
      DeleteFileA((FolderOf(path) + "\\calls.log").c_str());
      std::string padded = PaddedPath(path, c.length);
      ASSERT_EQ(padded.size(), c.length);
      EXPECT_EQ(operation(padded.c_str(), false), c.expected);
      EXPECT_EQ(CallsLog(path).empty(), !c.expected);
      EXPECT_EQ(CurrentDirectory(), Home());
    }
  }
}

}  // namespace

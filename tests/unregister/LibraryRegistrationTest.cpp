#include <objbase.h>

#include <thread>

#include "RegistrationTestSupport.h"
#include "platform/SystemLibrary.h"
#include "unregister/ComponentRegistration.h"

namespace {

using namespace registration_test;

class LibraryRegistrationTest : public RegistrationTest {};

// What the library fixture logs for one call of an entry point: loaded
// once, called once in its own folder with COM initialised, freed once.
std::string OneCall(const std::string& path, const std::string& entry) {
  return "attach\ncall=" + entry + "\ncwd=" + FolderOf(path) + "\ncom=initialised\ndetach\n";
}

bool Loaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

TEST_F(LibraryRegistrationTest, ExtensionAndHresultDecide) {
  struct Case {
    const char* name;
    const char* hresult;
    BOOL expected;
  };
  const Case cases[] = {
      {"comp.dll", "S_OK", TRUE},     {"comp.DLL", "S_OK", TRUE},   {"comp.Ocx", "S_OK", TRUE},
      {"comp.ocx", "S_OK", TRUE},     {"comp.oCx", "S_OK", TRUE},   {"comp.dll", "S_FALSE", TRUE},
      {"comp.Ocx", "S_FALSE", TRUE},  {"comp.dll", "E_FAIL", FALSE}, {"comp.OCX", "E_FAIL", FALSE},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.hresult);
    std::string path = Install("regcomponent.dll", "case" + std::to_string(index++) + "\\" + c.name);
    ChooseAnswer(path, "hresult.txt", c.hresult);
    EXPECT_EQ(RegisterComponent(path.c_str(), false), c.expected);
    EXPECT_EQ(CallsLog(path), OneCall(path, "DllUnregisterServer"));
    EXPECT_FALSE(Loaded(path));
  }
}

TEST_F(LibraryRegistrationTest, RegisteringCallsItsOwnEntryPoint) {
  std::string path = Install("regcomponent.dll", "App\\comp.ocx");
  EXPECT_TRUE(RegisterComponent(path.c_str(), true));
  EXPECT_EQ(CallsLog(path), OneCall(path, "DllRegisterServer"));

  ChooseAnswer(path, "hresult.txt", "E_FAIL");
  EXPECT_FALSE(CallDllRegistration(path.c_str(), true));
}

TEST_F(LibraryRegistrationTest, MissingEntryPointFailsAfterLoadingAndFreeingOnce) {
  for (bool bRegister : {false, true}) {
    SCOPED_TRACE(bRegister ? "register" : "unregister");
    std::string path = Install("regnoexports.dll", std::string(bRegister ? "r" : "u") + "\\noexp.dll");
    EXPECT_FALSE(RegisterComponent(path.c_str(), bRegister));
    EXPECT_EQ(CallsLog(path), "attach\ndetach\n");
    EXPECT_FALSE(Loaded(path));
  }
}

TEST_F(LibraryRegistrationTest, LibraryThatCannotBeLoadedFails) {
  std::string path = Install("regcomponent.dll", "App\\comp.dll");
  std::string missing = FolderOf(path) + "\\missing.dll";
  EXPECT_FALSE(RegisterComponent(missing.c_str(), false));
  EXPECT_FALSE(CallDllRegistration(missing.c_str(), false));

  // Not a library at all.
  std::string text = FolderOf(path) + "\\text.dll";
  testing_support::WriteFileBytes(text, "not a library");
  EXPECT_FALSE(RegisterComponent(text.c_str(), false));
}

// The system appends ".dll" to a name without a dot unless the name ends in
// a dot; a library installed without an extension still loads as named.
TEST_F(LibraryRegistrationTest, DotlessNameLoadsAsNamed) {
  std::string path = Install("regcomponent.dll", "App\\comp");
  // A file named comp.dll beside it must not be taken instead.
  std::string decoy = Install("regnoexports.dll", "App\\comp.dll");
  EXPECT_TRUE(CallDllRegistration(path.c_str(), false));
  EXPECT_EQ(CallsLog(path), "attach\ncall=DllUnregisterServer\ncwd=" + Home() +
                                "\ncom=initialised\ndetach\n");
  EXPECT_FALSE(Loaded(path + "."));
}

// COM is initialised for the call and uninitialised after it, so a thread
// that had no COM before has none after.
TEST_F(LibraryRegistrationTest, ComIsInitialisedOnlyForTheCall) {
  std::string path = Install("regcomponent.dll", "App\\comp.dll");
  std::thread([&] {
    EXPECT_TRUE(CallDllRegistration(path.c_str(), false));
    HRESULT after = CoInitialize(nullptr);
    EXPECT_EQ(after, S_OK) << "COM was left initialised";
    if (SUCCEEDED(after)) CoUninitialize();
  }).join();
  EXPECT_EQ(LogValue(CallsLog(path), "com"), "initialised");
}

// A thread already in the multithreaded apartment cannot be initialised as
// single-threaded; the call must not take the thread's own initialisation
// away by an unpaired CoUninitialize.
TEST_F(LibraryRegistrationTest, ThreadInAnotherApartmentKeepsItsCom) {
  std::string path = Install("regcomponent.dll", "App\\comp.dll");
  std::thread([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_TRUE(CallDllRegistration(path.c_str(), false));
    HRESULT again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(again, S_FALSE) << "the thread's COM was uninitialised";
    if (SUCCEEDED(again)) CoUninitialize();
    CoUninitialize();
  }).join();
}

}  // namespace

namespace {

using namespace registration_test;

// The program restricts the DLL search to the system folder at start; a
// component's own libraries beside it must still load with it.
TEST_F(LibraryRegistrationTest, LibrariesBesideTheComponentLoadUnderTheRestrictedSearch) {
  RestrictDllSearchToSystem();
  std::string path = Install("regdependent.dll", "Dep\\dependent.dll");
  ASSERT_TRUE(CopyFileA((testing_support::BinDir() + "\\deps\\regdep.dll").c_str(),
                        (FolderOf(path) + "\\regdep.dll").c_str(), FALSE));
  EXPECT_TRUE(RegisterComponent(path.c_str(), false));
  EXPECT_EQ("call=DllUnregisterServer answer=42\n", CallsLog(path));
}

// A component that loads a helper of its own folder by plain name in its
// entry point finds it under the restricted search, for the length of the
// call only: a load by plain name after it finds nothing there, and the
// helper is found nowhere but beside the component.
TEST_F(LibraryRegistrationTest, HelpersOfTheComponentsFolderLoadUnderTheRestrictedSearch) {
  RestrictDllSearchToSystem();
  struct Case {
    const char* name;
    bool helperBeside;  // reghelper.dll lies beside the component
    BOOL expected;
  };
  const Case cases[] = {
      {"helper beside the component", true, TRUE},
      {"helper only in the current directory of the caller", false, FALSE},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Install("reghelperuser.dll", "helper" + std::to_string(index++) + "\\user.dll");
    std::string helper = (c.helperBeside ? FolderOf(path) : Home()) + "\\reghelper.dll";
    ASSERT_TRUE(CopyFileA((testing_support::BinDir() + "\\deps\\reghelper.dll").c_str(), helper.c_str(), FALSE));
    EXPECT_EQ(CallDllRegistration(path.c_str(), false), c.expected);
    std::string log = CallsLog(path);
    if (c.expected)
      EXPECT_EQ("call=DllUnregisterServer helper=42 from=" + helper + "\n", log);
    else
      EXPECT_EQ("call=DllUnregisterServer helper=missing error=126\n", log);

    // The component's folder is out of the search again.
    EXPECT_EQ(nullptr, LoadLibraryA("reghelper.dll"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    DeleteFileA(helper.c_str());
  }
}

}  // namespace

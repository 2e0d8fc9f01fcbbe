#include <objbase.h>

#include <thread>

#include "RegistrationTestSupport.h"
#include "platform/SystemLibrary.h"
#include "unregister/ComponentRegistration.h"
#include "unregister/RegistrationHost.h"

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

// COM is initialised for the call in its host: a thread that had no COM
// before has none after, and the library saw it initialised.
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

// A thread already in the multithreaded apartment keeps its own
// initialisation: the call touches no COM of the caller's.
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

// The call is made in the host, never here.
TEST_F(LibraryRegistrationTest, TheCallIsMadeInItsHostOnly) {
  std::string path = Install("regcomponent.dll", "App\\comp.dll");
  EXPECT_TRUE(RegisterComponent(path.c_str(), false));
  EXPECT_EQ("DllUnregisterServer in UnInstall.exe\n", testing_support::ReadFileBytes(FolderOf(path) + "\\hosts.log"));
  EXPECT_FALSE(Loaded(path));
}

// A call that faults or never returns ends only its host, and fails with
// the exception or the time limit as its reason; no host is left running,
// and none holds the library. (Under user-mode emulation a fault arrives as
// another exception code than an access violation's, so only its kind is
// checked.)
TEST_F(LibraryRegistrationTest, ACallThatFaultsOrNeverReturnsEndsOnlyItsHost) {
  const struct {
    const char* answer;
    DWORD timeoutMs;
  } cases[] = {{"fault", kLibraryTimeoutMs}, {"hang", 3000}};
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    std::string path = Install("regcomponent.dll", "ended" + std::to_string(index++) + "\\comp.dll");
    ChooseAnswer(path, "hresult.txt", c.answer);
    const ULONGLONG started = GetTickCount64();
    EXPECT_FALSE(RunInRegistrationHost(Host().c_str(), path.c_str(), false, c.timeoutMs));
    const DWORD error = GetLastError();
    const ULONGLONG elapsed = GetTickCount64() - started;
    if (c.timeoutMs == kLibraryTimeoutMs) {
      EXPECT_TRUE(IsExceptionCode(error)) << std::hex << error;
      EXPECT_LT(elapsed, 20000u);
    } else {
      EXPECT_EQ(kEndedAtTimeLimit, error);
      EXPECT_GE(elapsed + 20, c.timeoutMs);
    }
    EXPECT_EQ("DllUnregisterServer", LogValue(CallsLog(path), "call"));
    EXPECT_FALSE(ProcessRunning("UnInstall.exe")) << "a host was left running";
    EXPECT_TRUE(DeleteFileA(path.c_str())) << GetLastError();
  }
}

}  // namespace

namespace {

using namespace registration_test;

// The program restricts its own library search at start, for its whole
// life; a component's call, made in its host, still finds what a plain
// LoadLibraryA finds there: a library it imports and a helper it loads by
// plain name, beside it (the current directory) or beside the host
// program. This process's search stays as restricted as it was.
TEST_F(LibraryRegistrationTest, ImportsAndHelpersAreFoundAsThePlainSearchFindsThemUnderTheRestrictedSearch) {
  RestrictDllSearchToSystem();
  const struct {
    const char* name;
    const char* fixture;
    const char* library;  // in the build's deps folder
    bool besideHost;      // else beside the component
    const char* logged;   // calls.log beside the component starts so
  } cases[] = {
      {"an import beside the component", "regdependent.dll", "regdep.dll", false,
       "call=DllUnregisterServer answer=42\n"},
      {"an import beside the host program", "regdependent.dll", "regdep.dll", true,
       "call=DllUnregisterServer answer=42\n"},
      {"a helper beside the component", "reghelperuser.dll", "reghelper.dll", false,
       "call=DllUnregisterServer helper=42 from="},
      {"a helper beside the host program", "reghelperuser.dll", "reghelper.dll", true,
       "call=DllUnregisterServer helper=42 from="},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScratchDir hostFolder("host");
    const std::string host = hostFolder / "UnInstall.exe";
    ASSERT_TRUE(testing_support::CopyFileTo(Host(), host));
    const std::string path = Install(c.fixture, "found" + std::to_string(index++) + "\\comp.dll");
    const std::string library = (c.besideHost ? hostFolder.Path() : FolderOf(path)) + "\\" + c.library;
    ASSERT_TRUE(testing_support::CopyFileTo(testing_support::BinDir() + "\\deps\\" + c.library, library));
    EXPECT_TRUE(::RegisterComponent(host.c_str(), path.c_str(), false)) << GetLastError();
    const std::string log = CallsLog(path);
    EXPECT_EQ(0u, log.find(c.logged)) << log;
    if (std::string(c.fixture) == "reghelperuser.dll") {
      EXPECT_NE(std::string::npos, log.find("from=" + library)) << log;
    }
    EXPECT_FALSE(Loaded(path));
    EXPECT_EQ(nullptr, LoadLibraryA(c.library));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
  }
}

}  // namespace

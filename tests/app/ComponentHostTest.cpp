// Self-registering libraries whose code the uninstaller cannot trust, in
// one record: a call that faults, one that never returns, a library that
// imports a library of the program's own folder (the uninstaller kept in the
// application's root folder, the component in a subfolder), one that loads a
// helper of its own folder by plain name, and one that succeeds after them.
// Each call runs in a process of its own; a run with dialogs and a silent
// run with its log both go past the first two and say why they failed.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WholeRun.h"
#include "unregister/ComponentRegistration.h"

namespace {

using namespace testing_support;
using namespace whole_run;

struct Library {
  std::string name;
  std::string fixture;
  std::string relative;   // below the application's folder
  std::string answer;     // hresult.txt beside it, or empty
  std::string library;    // a library of the build's deps folder it needs, or empty
  bool besideProgram;     // that library lies in the program's own folder, else beside the component
  std::string fails;      // how the rules' words of its failure start, or empty: it ends unregistered
  std::string failsPlainly;  // and the everyday words of the list of what stayed
  std::string unregistered;  // how calls.log beside it starts once it ended unregistered
};

// Under user-mode emulation a fault arrives as another exception code than
// an access violation's: only the words up to the code are checked.
std::vector<Library> Libraries() {
  const std::string ended =
      "stopped responding and was ended after " + std::to_string(kLibraryTimeoutMs / 1000) + " seconds";
  const std::string faulted = "failed with an error in its own code (0x";
  return {
      {"a call that faults", "regcomponent.dll", "fault\\comp.dll", "fault", "", false,
       "its unregistration " + faulted, "Its unregistration " + faulted, ""},
      {"a call that never returns", "regcomponent.dll", "hang\\comp.dll", "hang", "", false,
       "its unregistration " + ended, "Its unregistration " + ended, ""},
      {"an import from the program's own folder", "regdependent.dll", "dep\\dependent.dll", "", "regdep.dll", true,
       "", "", "call=DllUnregisterServer answer=42\n"},
      {"a helper loaded by plain name from its own folder", "reghelperuser.dll", "helper\\user.dll", "",
       "reghelper.dll", false, "", "", "call=DllUnregisterServer helper=42 from="},
      {"a library that succeeds after them", "regcomponent.dll", "ok\\comp.dll", "", "", false, "", "",
       "attach\ncall=DllUnregisterServer"},
  };
}
const size_t kHang = 1;

// Sets an environment variable for the object's life; the programs it
// starts inherit it.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value) : m_name(name) {
    SetEnvironmentVariableA(name, value.c_str());
  }
  ~EnvironmentVariable() { SetEnvironmentVariableA(m_name, nullptr); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* m_name;
};

TEST(ComponentHostTest, EachCallRunsInAProcessOfItsOwnAndTheRunGoesOn) {
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent, with a log" : "with dialogs");
    Installation inst(Installation::kAppItself);
    std::vector<std::string> paths;
    const std::vector<Library> libraries = Libraries();
    for (const Library& library : libraries) {
      const std::string path = inst.Component(library.fixture, library.relative, 1);
      paths.push_back(path);
      if (!library.answer.empty()) WriteFileBytes(PathDirOf(path) + "\\hresult.txt", library.answer);
      if (!library.library.empty()) {
        const std::string copy = (library.besideProgram ? inst.uninst : PathDirOf(path)) + "\\" + library.library;
        ASSERT_TRUE(CopyFileTo(BinDir() + "\\deps\\" + library.library, copy));
        inst.RecordFile(copy);
      }
    }
    inst.WriteRecord();
    const std::string calls = inst.root / "calls.txt";
    const std::string log = inst.root / "uninstall.log";
    EnvironmentVariable order("UNINSTALL_TEST_CALLS", calls);

    DWORD exitCode = STILL_ACTIVE;
    std::vector<std::vector<std::string>> rows;
    std::string stayed;
    const ULONGLONG started = GetTickCount64();
    if (silent) {
      exitCode = static_cast<DWORD>(RunAndWait(Quoted(inst.uninst + "\\UnInstall.exe") + " /S " + Quoted("/LOG=" + log),
                                               180000, inst.uninst));
      const ULONGLONG seconds = (GetTickCount64() - started) / 1000;
      // A deployment tool waits no longer than the library's time limit and
      // the run's own few seconds (emulated 32-bit code on a busy machine
      // starts a process in about a second).
      EXPECT_LT(seconds, kLibraryTimeoutMs / 1000 + 15);
      std::printf("the silent run took %llu s\n", seconds);
    } else {
      DriveOptions options;
      options.arguments = Quoted("/LOG=" + log);
      UserSaw saw = DriveUninstall(inst.uninst + "\\UnInstall.exe", "Run Demo", options);
      ASSERT_TRUE(saw.ended);
      exitCode = saw.exitCode;
      rows = saw.stayedRows;
      stayed = saw.stayedList;
      ASSERT_EQ(3u, saw.finishTexts.size());
      EXPECT_EQ("Not everything could be removed.", saw.finishTexts[1]);
    }
    EXPECT_EQ(1u, exitCode);

    // Every call made once, in list order, with its folder current.
    std::string expected;
    for (const std::string& path : paths)
      expected += "DllUnregisterServer " + path + " cwd=" + PathDirOf(path) + "\n";
    EXPECT_EQ(expected, ReadFileBytes(calls));

    const std::string text = ReadFileBytes(log);
    for (size_t i = 0; i < libraries.size(); ++i) {
      const Library& library = libraries[i];
      SCOPED_TRACE(library.name);
      const std::string& path = paths[i];
      const std::string line = LogLine(text, path + ":");
      if (!library.fails.empty()) {
        EXPECT_NE(std::string::npos, line.find("not removed: " + library.fails)) << line;
        if (silent) std::printf("%s\n", line.c_str());
      } else {
        EXPECT_NE(std::string::npos, line.find(": gone")) << line;
        EXPECT_EQ(0u, ReadFileBytes(PathDirOf(path) + "\\calls.log").find(library.unregistered))
            << ReadFileBytes(PathDirOf(path) + "\\calls.log");
      }
      // Every component's file went by its rule, the ones whose host was
      // ended too: nothing holds them.
      EXPECT_FALSE(PathExists(path));
      if (silent) continue;
      // The list's rows may shorten a path in the middle; the copied list
      // holds it whole, with the rules' words.
      const size_t listed = stayed.find("    " + path + "\r\n");
      if (library.fails.empty()) {
        EXPECT_EQ(std::string::npos, listed) << stayed;
      } else {
        EXPECT_NE(std::string::npos, listed) << stayed;
        EXPECT_NE(std::string::npos, stayed.find(library.fails, listed)) << stayed;
        int shown = 0;
        for (const auto& row : rows)
          if (row.size() == 2 && row[1].find(library.failsPlainly) == 0) ++shown;
        EXPECT_EQ(1, shown);
      }
    }
    EXPECT_NE(std::string::npos, text.find("exit code 1")) << text;

    // While the call that never returns ran in its host, the progress dialog
    // named it and answered: its messages were handled all along.
    const std::string hung = ReadFileBytes(PathDirOf(paths[kHang]) + "\\calls.log");
    if (silent) {
      EXPECT_EQ(std::string::npos, hung.find("shown=")) << hung;
    } else {
      EXPECT_NE(std::string::npos, hung.find("shown=UnRegist " + paths[kHang] + "\n")) << hung;
    }
    EXPECT_EQ("DllUnregisterServer in UnInstall.exe\n", ReadFileBytes(PathDirOf(paths[kHang]) + "\\hosts.log"));
  }
}

}  // namespace

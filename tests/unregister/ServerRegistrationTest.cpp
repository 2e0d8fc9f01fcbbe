#include <cstdlib>

#include "RegistrationTestSupport.h"
#include "unregister/ComponentRegistration.h"

namespace {

using namespace registration_test;

class ServerRegistrationTest : public RegistrationTest {};

TEST_F(ServerRegistrationTest, RunsQuotedPathWithSwitchInItsFolder) {
  struct Case {
    const char* label;
    Operation operation;
    const char* name;
    bool bRegister;
    const char* switchText;
  };
  const Case cases[] = {
      {"server, unregister", RegisterComponent, "Srv.exe", false, " /UNREGSERVER"},
      {"server, register", RegisterComponent, "Srv.exe", true, " /REGSERVER"},
      {"server, EXE", RegisterComponent, "SRV.EXE", false, " /UNREGSERVER"},
      {"service, unregister", RegisterServiceComponent, "Srv.exe", false, " -unregserver"},
      {"service, register", RegisterServiceComponent, "Srv.exe", true, " -Service"},
      // The caller's choice makes a service of any file, whatever its name.
      {"service named .dll", RegisterServiceComponent, "svc.dll", false, " -unregserver"},
      {"service without a dot", RegisterServiceComponent, "svc", true, " -Service"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = Install("regserver.exe", "case" + std::to_string(index++) + "\\My App\\" + c.name);
    EXPECT_TRUE(c.operation(path.c_str(), c.bRegister));
    std::string log = CallsLog(path);
    EXPECT_EQ(LogValue(log, "cmd"), "\"" + path + "\"" + c.switchText);
    EXPECT_EQ(LogValue(log, "cwd"), FolderOf(path));
  }
}

TEST_F(ServerRegistrationTest, NonNegativeExitCodeIsSuccess) {
  struct Case {
    const char* exitCode;
    BOOL expected;
  };
  const Case cases[] = {{"0", TRUE}, {"1", TRUE}, {"2147483647", TRUE}, {"-1", FALSE}, {"-2147467259", FALSE}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("exit code ") + c.exitCode);
    std::string dir = "case" + std::to_string(index++);
    std::string server = Install("regserver.exe", dir + "\\Srv.exe");
    std::string service = Install("regserver.exe", dir + "\\Svc.exe");
    ChooseAnswer(server, "exitcode.txt", c.exitCode);
    EXPECT_EQ(RegisterComponent(server.c_str(), false), c.expected);
    EXPECT_EQ(RegisterServiceComponent(service.c_str(), false), c.expected);
    EXPECT_EQ(RunServerRegistration(server.c_str(), true, 30000), c.expected);
    EXPECT_EQ(RunServiceRegistration(service.c_str(), true, 30000), c.expected);
  }
}

TEST_F(ServerRegistrationTest, ProgramThatCannotBeStartedFails) {
  std::string path = Install("regserver.exe", "App\\Srv.exe");
  std::string missing = FolderOf(path) + "\\Gone.exe";
  EXPECT_FALSE(RegisterComponent(missing.c_str(), false));
  EXPECT_FALSE(RegisterServiceComponent(missing.c_str(), false));
  EXPECT_FALSE(RunServerRegistration(missing.c_str(), true, 1000));

  std::string text = FolderOf(path) + "\\Text.exe";
  testing_support::WriteFileBytes(text, "not a program");
  EXPECT_FALSE(RegisterComponent(text.c_str(), false));
}

// A server that never ends is terminated at the time-out and has ended when
// the call returns. (Wine ends a terminated process within TerminateProcess;
// Windows only starts its end there, which the call waits for.) The
// time-outs are 2000 ms for a server and 3000 ms for a service; a wait cannot
// end before its time-out, and the server's is checked to stay well short of
// the service's.
TEST_F(ServerRegistrationTest, ServerThatNeverEndsIsTerminatedAtTheTimeOut) {
  struct Case {
    const char* label;
    const char* name;
    BOOL (*call)(LPCSTR);
    ULONGLONG atLeastMs;
    ULONGLONG lessThanMs;
  };
  const Case cases[] = {
      {"server", "Hang1.exe", [](LPCSTR p) { return RegisterComponent(p, false); }, 2000, 3000},
      {"service", "Hang2.exe", [](LPCSTR p) { return RegisterServiceComponent(p, false); }, 3000,
       ~0ULL},
      {"server, registering, own time-out", "Hang3.exe",
       [](LPCSTR p) { return RunServerRegistration(p, true, 500); }, 500, ~0ULL},
      {"service, own time-out", "Hang4.exe",
       [](LPCSTR p) { return RunServiceRegistration(p, false, 500); }, 500, ~0ULL},
  };
  // Tick counts move in steps of about 16 ms; a wait may look that much shorter.
  const ULONGLONG tickSlackMs = 20;
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = Install("regserver.exe", "case" + std::to_string(index++) + "\\" + c.name);
    ChooseAnswer(path, "exitcode.txt", "hang");
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(c.call(path.c_str()));
    ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_FALSE(ProcessRunning(c.name)) << "a server was left running";
    std::string pid = LogValue(CallsLog(path), "pid");
    if (!pid.empty()) {
      EXPECT_FALSE(ProcessAlive(std::strtoul(pid.c_str(), nullptr, 10)));
    }
    EXPECT_GE(elapsed + tickSlackMs, c.atLeastMs);
    EXPECT_LT(elapsed, c.lessThanMs);
  }
}

}  // namespace

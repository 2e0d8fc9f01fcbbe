/*
 * Runs the uninstall switch parser over a table of argument lists and checks for each row whether
 * silence and a log were recognised, and which log path came out.
 */
#include "app/Switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SwitchesTest, SilentAndLogInAnyCaseOthersIgnored) {
  const struct {
    std::vector<const char*> arguments;
    bool silent;
    const char* log;  // nullptr: no log
  } cases[] = {
      {{}, false, nullptr},
      {{"/S"}, true, nullptr},
      {{"-s"}, true, nullptr},
      {{"/s", "/LOG=C:\\Logs\\app.log"}, true, "C:\\Logs\\app.log"},
      {{"-Log=C:\\a b\\x.log"}, false, "C:\\a b\\x.log"},
      {{"/LOG="}, false, nullptr},
      {{"/SILENT", "S", "/S=1", "/x", "notes.txt", "/LOGFILE=x"}, false, nullptr},
  };
  for (const auto& c : cases) {
    // The first row passes a count of 0, where data() of an empty vector may be null, so the
    // parser has to go by the count.
    CUninstallSwitches switches =
        ParseUninstallSwitches(static_cast<int>(c.arguments.size()), c.arguments.data());
    std::string trace;
    for (const char* argument : c.arguments) trace += std::string(argument) + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(c.silent, switches.m_bSilent != FALSE);
    EXPECT_EQ(c.log != nullptr, switches.m_bLog != FALSE);
    if (c.log) {
      EXPECT_EQ(std::string(c.log), switches.m_strLogPath.Str());
    }
  }
}

}  // namespace

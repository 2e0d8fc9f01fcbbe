// The whole uninstall takes the record's HKEY_CURRENT_USER items from the
// registry of the person signed in to the session, through that person's key
// under HKEY_USERS. Wine has one user, so here the person is the account the
// uninstaller runs as (the program that starts it is the test's), and the
// run ends as it always did; the plan and the log say whose registry it is.
// RegistryUserRunTest (tests/run) has the other people and no one.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <string>

#include "TestSupport.h"
#include "ToolTesting.h"
#include "WholeRun.h"

namespace {

using namespace testing_support;
using namespace whole_run;

std::string OwnSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::string();
  BYTE buffer[256];
  DWORD size = 0;
  std::string sid;
  LPSTR text = nullptr;
  if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
      ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
    sid = text;
    LocalFree(text);
  }
  CloseHandle(token);
  return sid;
}

TEST(PersonRegistryTest, TakesTheItemsThroughTheSessionPersonsKeyAndEndsAsBefore) {
  const std::string sid = OwnSid();
  ASSERT_FALSE(sid.empty());
  Installation inst;
  ScratchRegKey user(HKEY_CURRENT_USER, "Person");
  RegSetString(HKEY_CURRENT_USER, user.Path(), "Color", "blue");
  RegSetDword(HKEY_CURRENT_USER, user.Path(), "Size", 12);
  const std::string name = user.Path().substr(user.Path().find('\\') + 1);
  inst.Reg("Key,HKEY_CURRENT_USER,Software," + name);
  inst.Reg("Value,HKEY_CURRENT_USER," + user.Path() + ",Color");
  inst.Reg("Value,HKEY_CURRENT_USER," + user.Path() + ",Size", "_Uninstall=3\r\n_DataType=1\r\n_Data=12\r\n");
  inst.File("readme.txt");
  inst.WriteRecord();
  const std::string says = "HKEY_CURRENT_USER items are taken from HKEY_USERS\\" + sid + ", the registry of ";
  const std::string own = ", who is the account the uninstaller runs as";

  recordtool_testing::ToolRun plan = recordtool_testing::RunTool({"plan", inst.uninst + "\\Setup.qxf", "--json"});
  ASSERT_EQ(0, plan.exitCode) << plan.err;
  recordtool_testing::JsonValue json;
  std::string error;
  ASSERT_TRUE(recordtool_testing::ParseJson(plan.out, json, error)) << error;
  const recordtool_testing::JsonValue& currentUser = json["currentUser"];
  EXPECT_TRUE(currentUser["reached"].boolean);
  EXPECT_EQ("HKEY_USERS\\" + sid, currentUser["key"].text);
  EXPECT_TRUE(currentUser["ownAccount"].boolean);
  EXPECT_EQ(0u, currentUser["says"].text.find(says)) << currentUser["says"].text;
  EXPECT_NE(std::string::npos, currentUser["says"].text.find(own)) << currentUser["says"].text;
  EXPECT_EQ(3u, json["registryItems"].size()) << plan.out;

  Logged run = RunSilentlyWithLog(inst);
  EXPECT_EQ(0, run.exitCode) << run.log;
  const std::string line = LogLine(run.log, "HKEY_CURRENT_USER items are taken from ");
  EXPECT_EQ(0u, line.find(says)) << run.log;
  EXPECT_NE(std::string::npos, line.find(own)) << line;
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, user.Path()));
  EXPECT_FALSE(RegKeyExists(HKEY_USERS, sid + "\\" + user.Path()));
  for (const std::string& piece : {"[RegItem 1] key HKEY_CURRENT_USER\\" + user.Path() + ": gone",
                                   "[RegItem 2] value \"Color\" of HKEY_CURRENT_USER\\" + user.Path() + ": gone",
                                   "[RegItem 3] value \"Size\" of HKEY_CURRENT_USER\\" + user.Path() + ": gone"})
    EXPECT_NE(std::string::npos, run.log.find(piece)) << piece << "\n" << run.log;
}

}  // namespace

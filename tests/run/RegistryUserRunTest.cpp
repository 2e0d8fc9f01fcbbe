// The record's HKEY_CURRENT_USER items are acted on in the registry of the
// user the record means, through the machine object and through the
// preview's model alike; where no user's registry is reached they stay,
// with their reason, and count as not removed, and no registry is touched.
//
// Wine has one user and no elevation prompt. The uninstaller's own
// HKEY_CURRENT_USER stands for the administrator's (or the system
// account's) registry, and another person's registry is a key made under
// HKEY_USERS, which Wine allows (Windows loads only hives there).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "TestSupport.h"
#include "removal/RegistryUserFacts.h"
#include "removal/Win32RemovalSystem.h"
#include "run/OutcomeText.h"
#include "run/RunReport.h"
#include "run/SystemModel.h"
#include "run/UninstallRun.h"

namespace {

using namespace testing_support;

const char kPerson[] = "S-1-5-21-7-7-7-1001";
const char kPersonProfile[] = "C:\\users\\anna";
const char kSystem[] = "S-1-5-18";

// What became of each recorded item, in the record's order.
std::vector<Outcome> Outcomes(const CRunReport& report) {
  std::vector<Outcome> outcomes;
  for (const CReportLine& line : report.Lines())
    if (line.number > 0) outcomes.push_back(line.result.outcome);
  return outcomes;
}

class RegistryUserRunTest : public ::testing::Test {
 protected:
  void SetUp() override { m_own = ReadSessionFacts().ownSid; }
  void TearDown() override {
    RegDeleteTree(HKEY_USERS, kPerson);
    RegDeleteTree(HKEY_CURRENT_USER, m_key);
    for (const std::string& key : m_machineClasses) RegDeleteTree(HKEY_LOCAL_MACHINE, key);
  }

  // The path of the person's registry for a path of HKEY_CURRENT_USER.
  static std::string PersonPath(const std::string& path) { return std::string(kPerson) + "\\" + path; }

  // Runs the record's uninstall for user on the model and then on the
  // machine; both tell every item alike, and the model changes nothing.
  CRunSummary Run(const std::string& sections, const CRegistryUser& user, std::vector<Outcome>& outcomes) {
    WriteFileBytes(m_dir / "Setup.qxf", sections + "[Comm]\r\nAppName=User\r\n");
    CUninstallInfo info;
    info.m_strPath = (m_dir / "Setup.qxf").c_str();
    info.LoadSetupInfo();
    const std::string before = Snapshot();
    CSystemModel model(InstallationView::Own, TestSystemFolders(), user);
    CRunReport planned;
    planned.KeepEveryLine(true);
    planned.Begin(info);
    CUninstallRun(info, model, planned).Run();
    EXPECT_EQ(before, Snapshot()) << "the model changed the machine";

    CWin32RemovalSystem machine(InstallationView::Own, TestSystemFolders(), user);
    CRunReport report;
    report.KeepEveryLine(true);
    report.Begin(info);
    CUninstallRun(info, machine, report).Run();
    outcomes = Outcomes(report);
    EXPECT_EQ(Outcomes(planned), outcomes) << "the model and the machine part";
    EXPECT_EQ(planned.Summary().ExitCode(), report.Summary().ExitCode());
    return report.Summary();
  }

  // What the registries hold that a case may change, as one text.
  std::string Snapshot() const {
    std::string text;
    for (const std::string& path : {m_key, PersonPath(m_key)}) {
      HKEY root = path == m_key ? HKEY_CURRENT_USER : HKEY_USERS;
      text += path + (RegKeyExists(root, path) ? ":key" : ":none");
      for (const char* name : {"Color", "Size"})
        if (RegValueExists(root, path, name)) text += std::string(",") + name;
      text += ";";
    }
    for (const std::string& key : m_machineClasses)
      text += key + (RegValueExists(HKEY_LOCAL_MACHINE, key, "Owner") ? ":Owner;" : ":none;");
    return text;
  }

  std::string m_own;
  ScratchDir m_dir{"user"};
  const std::string m_name = "UninstallTest-User-" + std::to_string(GetCurrentProcessId());
  const std::string m_key = "Software\\" + m_name;
  std::vector<std::string> m_machineClasses;
};

// Each case plants the same settings in the uninstaller's own registry and
// in the person's, and says whose the run may take.
TEST_F(RegistryUserRunTest, TakesTheItemsFromTheRegistryOfTheUserTheRecordMeans) {
  enum Taken { FromOwn, FromPerson, Nowhere };
  const struct {
    const char* name;
    std::string own, shell, starter;
    std::vector<CString> profiles;
    bool personLoaded;
    Taken taken;
  } cases[] = {
      {"the same account", m_own, m_own, m_own, {}, true, FromOwn},
      {"another person in the session", m_own, kPerson, kPerson, {}, true, FromPerson},
      {"the system account, one profile named by the record", kSystem, "", kSystem, {kPersonProfile}, true,
       FromPerson},
      {"the system account, two profiles named", kSystem, "", kSystem, {kPersonProfile, "C:\\users\\ben"}, true,
       Nowhere},
      {"the system account, no profile named", kSystem, "", kSystem, {}, true, Nowhere},
      {"a profile whose registry is not loaded", kSystem, "", kSystem, {kPersonProfile}, false, Nowhere},
  };
  const std::string record = "[RegItem]\r\nItem1=Key,HKEY_CURRENT_USER,Software," + m_name +
                             "\r\nItem2=Value,HKEY_CURRENT_USER," + m_key + ",Color\r\nItem3=Value,HKEY_CURRENT_USER," +
                             m_key + ",Size\r\nItem3_Uninstall=3\r\nItem3_DataType=1\r\nItem3_Data=12\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_USERS}) {
      const std::string path = root == HKEY_USERS ? PersonPath(m_key) : m_key;
      RegSetString(root, path, "Color", root == HKEY_USERS ? "anna's" : "the administrator's");
      RegSetDword(root, path, "Size", 12);
    }
    CRegistryUserFacts facts;
    facts.ownSid = c.own.c_str();
    facts.shellSid = c.shell.c_str();
    facts.starterSid = c.starter.c_str();
    facts.recordProfiles = c.profiles;
    facts.profileList = {{kPerson, kPersonProfile}, {"S-1-5-21-7-7-7-1002", "C:\\users\\ben"}};
    facts.loaded = {m_own.c_str(), kSystem};
    if (c.personLoaded) facts.loaded.push_back(kPerson);
    const CRegistryUser user = DecideRegistryUser(facts);

    std::vector<Outcome> outcomes;
    const CRunSummary summary = Run(record, user, outcomes);
    EXPECT_EQ(c.taken == FromOwn, !RegKeyExists(HKEY_CURRENT_USER, m_key));
    EXPECT_EQ(c.taken == FromPerson, !RegKeyExists(HKEY_USERS, PersonPath(m_key)));
    if (c.taken == Nowhere) {
      // Due to go by their flags, in no registry the run reaches: none is
      // counted gone, and the run ends with the code for items that stayed.
      EXPECT_EQ(std::vector<Outcome>(3, Outcome::NotSignedIn), outcomes);
      EXPECT_EQ(3, summary.failed);
      EXPECT_EQ(1, summary.ExitCode());
      EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, m_key, "Color"));
      EXPECT_TRUE(RegValueExists(HKEY_USERS, PersonPath(m_key), "Color"));
    } else {
      EXPECT_EQ(std::vector<Outcome>(3, Outcome::Removed), outcomes);
      EXPECT_EQ(0, summary.ExitCode());
    }
    RegDeleteTree(HKEY_USERS, kPerson);
    RegDeleteTree(HKEY_CURRENT_USER, m_key);
  }
}

// HKEY_CLASSES_ROOT of another person is that person's classes where they
// hold the key, and the machine's otherwise, never the classes of the
// account the uninstaller runs as; where no person's registry is reached,
// the machine's alone.
TEST_F(RegistryUserRunTest, TakesClassesFromThePersonsClassesOverTheMachines) {
  const std::string both = ".uninstalltest-both-" + std::to_string(GetCurrentProcessId());
  const std::string machineOnly = ".uninstalltest-machine-" + std::to_string(GetCurrentProcessId());
  m_machineClasses = {"Software\\Classes\\" + both, "Software\\Classes\\" + machineOnly,
                      "Software\\Classes\\" + both + "\\shell"};
  const std::string record = "[RegItem]\r\nItem1=Value,HKEY_CLASSES_ROOT," + both + ",Owner\r\nItem2=Value,"
                             "HKEY_CLASSES_ROOT," + machineOnly + ",Owner\r\nItem3=Key,HKEY_CLASSES_ROOT," + both +
                             ",shell\r\n";
  const struct {
    const char* name;
    bool personReached;
    bool personsGone;
    bool machinesBothGone;
  } cases[] = {
      {"another person in the session", true, true, false},
      {"no person's registry reached", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string personClasses = PersonPath("Software\\Classes\\" + both);
    RegSetString(HKEY_USERS, personClasses, "Owner", "anna's notes");
    RegSetString(HKEY_LOCAL_MACHINE, m_machineClasses[0], "Owner", "the machine's notes");
    RegSetString(HKEY_LOCAL_MACHINE, m_machineClasses[1], "Owner", "the machine's notes");
    // The key item lies only in the machine's classes, below a key the
    // person's classes hold too.
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, m_machineClasses[2]);
    CRegistryUserFacts facts;
    facts.ownSid = m_own.c_str();
    facts.shellSid = c.personReached ? kPerson : "";
    facts.loaded = {m_own.c_str(), kPerson};
    const CRegistryUser user = DecideRegistryUser(facts);

    std::vector<Outcome> outcomes;
    Run(record, user, outcomes);
    EXPECT_EQ(std::vector<Outcome>(3, Outcome::Removed), outcomes);
    EXPECT_EQ(c.personsGone, !RegValueExists(HKEY_USERS, personClasses, "Owner"));
    EXPECT_EQ(c.machinesBothGone, !RegValueExists(HKEY_LOCAL_MACHINE, m_machineClasses[0], "Owner"));
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, m_machineClasses[1], "Owner"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, m_machineClasses[2]));
    RegDeleteTree(HKEY_USERS, kPerson);
  }
}

// The log and the plan say in one line whose registry the items are taken
// from and how that user was found, or why they stay.
// Where the shell's token cannot be read, the session's own word for its
// user stands in: here, as in a session an administrator signed in to,
// that is the program's own account.
TEST(RegistryUserFactsTest, TheSessionNamesItsUser) {
  const CString own = ReadSessionFacts().ownSid;
  ASSERT_FALSE(own.IsEmpty());
  EXPECT_STREQ(own, SessionUserSid());
}

TEST(RegistryUserWordsTest, SayWhoseRegistryInOneLine) {
  const struct {
    const char* name;
    const char* shell;
    const char* starter;
    std::vector<CString> profiles;
    std::vector<CString> loaded;
    std::vector<std::string> says;
  } cases[] = {
      {"the own account in the session", "S-1-5-21-7-7-7-500", "", {}, {"S-1-5-21-7-7-7-500"},
       {"HKEY_CURRENT_USER items are taken from HKEY_USERS\\S-1-5-21-7-7-7-500, ", "(the user of its shell)",
        "who is the account the uninstaller runs as"}},
      {"another person", "", kPerson, {}, {kPerson},
       {"taken from HKEY_USERS\\S-1-5-21-7-7-7-1001, ", "the program that started the uninstaller",
        "the uninstaller runs as another account", "that user's classes"}},
      {"the record's one profile", "", "", {kPersonProfile}, {kPerson},
       {"taken from HKEY_USERS\\S-1-5-21-7-7-7-1001, ", "whose profile folder C:\\users\\anna"}},
      {"two profiles", "", "", {kPersonProfile, "C:\\users\\ben"}, {kPerson},
       {"stay: they belong to a user who is not signed in (",
        "2 users' profile folders: C:\\users\\anna, C:\\users\\ben", "the machine's classes alone"}},
      {"not loaded", "", "", {kPersonProfile}, {},
       {"stay: they belong to a user who is not signed in (S-1-5-21-7-7-7-1001, ",
        "has no registry loaded under HKEY_USERS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRegistryUserFacts facts;
    facts.ownSid = "S-1-5-21-7-7-7-500";
    facts.shellSid = c.shell;
    facts.starterSid = c.starter;
    facts.recordProfiles = c.profiles;
    facts.profileList = {{kPerson, kPersonProfile}};
    facts.loaded = c.loaded;
    const std::string says = DescribeRegistryUser(DecideRegistryUser(facts));
    EXPECT_EQ(std::string::npos, says.find_first_of("\r\n")) << says;
    for (const std::string& piece : c.says) EXPECT_NE(std::string::npos, says.find(piece)) << piece << "\n" << says;
  }
}

}  // namespace

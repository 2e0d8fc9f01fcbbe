// Whose HKEY_CURRENT_USER the record means, decided from the facts alone:
// the person signed in to the session (its shell's user, or that of the
// program that started the uninstaller); without one, the one user whose
// profile folder the record names, while that user's registry is loaded;
// else no one's. Wine has one user and no elevation, so the accounts here
// are made up; RegistryUserRunTest (tests/run) acts on registries by them.
#include "removal/RegistryUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The accounts of persons begin with S-1-5-21, as Windows numbers the users of a machine or
// domain. S-1-5-18 is the local system account, which the cases below do not accept as a person,
// even when it started the program.
const CString kAdmin = "S-1-5-21-10-20-30-500";
const CString kAnna = "S-1-5-21-10-20-30-1001";
const CString kBen = "S-1-5-21-10-20-30-1002";
const CString kSystem = "S-1-5-18";
const CString kAgent = "S-1-5-80-1111-2222";  // a deployment agent's service account

// The system account is listed with a profile folder, so refusing that folder has to rest on whose
// it is and not on a missing entry. The agent has no entry.
const std::vector<CListedProfile> kProfileList = {
    {kAdmin, "C:\\Users\\admin"},
    {kAnna, "C:\\Users\\anna"},
    {kBen, "C:\\Users\\ben"},
    {kSystem, "C:\\Windows\\System32\\config\\systemprofile"},
};

TEST(RegistryUserTest, DecidesWhoseRegistryFromTheFacts) {
  // The first five members after the name are the facts, the rest the expected decision. For the
  // deployment agent: no shell user, a starter that is a service account and is passed over, one
  // recorded folder that belongs to Ben, and Ben's registry among the loaded ones, so the reach is
  // UsersKey.
  const struct {
    const char* name;
    CString own, shell, starter;
    std::vector<CString> profiles, loaded;
    // UsersKey goes with an account found among the loaded registries. CurrentUser is the way left
    // for the own account when it is not among them; for anyone else that means None.
    UserRegistryReach reach;
    // Filled in even when the reach is None, if the person is known but the registry is not
    // loaded. A SID here therefore does not mean that the registry can be reached.
    CString sid;
    PersonSource source;
    bool ownAccount;
    NotSignedInWhy why;
  } cases[] = {
      {"the same account: an administrator who consents", kAdmin, kAdmin, kAdmin, {}, {kAdmin},
       UserRegistryReach::UsersKey, kAdmin, PersonSource::SessionShell, true, NotSignedInWhy::Reached},
      {"another person in the session: a standard user's elevation", kAdmin, kAnna, kAnna, {}, {kAdmin, kAnna},
       UserRegistryReach::UsersKey, kAnna, PersonSource::SessionShell, false, NotSignedInWhy::Reached},
      {"no shell: the person who started it", kAdmin, "", kAnna, {}, {kAdmin, kAnna}, UserRegistryReach::UsersKey,
       kAnna, PersonSource::StartingProcess, false, NotSignedInWhy::Reached},
      {"the system account, one profile named by the record", kSystem, "", kSystem, {"C:\\Users\\anna"},
       {kSystem, kAnna}, UserRegistryReach::UsersKey, kAnna, PersonSource::RecordProfile, false,
       NotSignedInWhy::Reached},
      {"the system account, two profiles named", kSystem, "", kSystem, {"C:\\Users\\anna", "C:\\Users\\ben"},
       {kSystem, kAnna, kBen}, UserRegistryReach::None, "", PersonSource::RecordProfile, false,
       NotSignedInWhy::SeveralProfiles},
      {"the system account, no profile named", kSystem, "", kSystem, {}, {kSystem, kAnna},
       UserRegistryReach::None, "", PersonSource::RecordProfile, false, NotSignedInWhy::NoProfileNamed},
      {"the system account, the profile's registry not loaded", kSystem, "", kSystem, {"C:\\Users\\anna"},
       {kSystem, kBen}, UserRegistryReach::None, kAnna, PersonSource::RecordProfile, false,
       NotSignedInWhy::NotLoaded},
      {"a person in the session whose registry is not loaded", kAdmin, kAnna, kAnna, {}, {kAdmin},
       UserRegistryReach::None, kAnna, PersonSource::SessionShell, false, NotSignedInWhy::NotLoaded},
      {"a profile folder of no account in ProfileList", kSystem, "", kSystem, {"C:\\Users\\gone"}, {kSystem},
       UserRegistryReach::None, "", PersonSource::RecordProfile, false, NotSignedInWhy::ProfileNotListed},
      {"the system's own profile names no person", kSystem, "", kSystem,
       {"C:\\Windows\\System32\\config\\systemprofile"}, {kSystem}, UserRegistryReach::None, "",
       PersonSource::RecordProfile, false, NotSignedInWhy::ProfileNotListed},
      {"a deployment agent's service account started it", kSystem, "", kAgent, {"C:\\Users\\ben"},
       {kSystem, kBen}, UserRegistryReach::UsersKey, kBen, PersonSource::RecordProfile, false,
       NotSignedInWhy::Reached},
      {"the own account, its registry not under HKEY_USERS", kAdmin, kAdmin, "", {}, {},
       UserRegistryReach::CurrentUser, kAdmin, PersonSource::SessionShell, true, NotSignedInWhy::Reached},
      {"a record profile that is the own account's", kAdmin, "", "", {"C:\\Users\\admin"}, {kAdmin},
       UserRegistryReach::UsersKey, kAdmin, PersonSource::RecordProfile, true, NotSignedInWhy::Reached},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRegistryUserFacts facts;
    facts.ownSid = c.own;
    facts.shellSid = c.shell;
    facts.starterSid = c.starter;
    facts.recordProfiles = c.profiles;
    // The same list serves every case, so what varies is who is signed in, what the record names
    // and what is loaded.
    facts.profileList = kProfileList;
    facts.loaded = c.loaded;
    const CRegistryUser user = DecideRegistryUser(facts);
    EXPECT_EQ(c.reach, user.reach);
    EXPECT_STREQ(c.sid, user.sid);
    EXPECT_EQ(c.source, user.source);
    EXPECT_EQ(c.ownAccount, user.ownAccount);
    EXPECT_EQ(c.why, user.why);
    // An unreached user closes off HKEY_CURRENT_USER alone.
    EXPECT_EQ(c.reach != UserRegistryReach::None, user.Reaches(HKEY_CURRENT_USER));
    // The other roots are reached whoever the user is.
    EXPECT_TRUE(user.Reaches(HKEY_CLASSES_ROOT));
    EXPECT_TRUE(user.Reaches(HKEY_LOCAL_MACHINE));
    if (c.reach == UserRegistryReach::UsersKey) {
      // The name is checked for this reach only. For Anna it is
      // "HKEY_USERS\S-1-5-21-10-20-30-1001".
      EXPECT_EQ("HKEY_USERS\\" + c.sid.Str(), user.UserKeyName().Str());
    }
  }
}

TEST(RegistryUserTest, FindsTheProfileFoldersARecordsPathsName) {
  CProfileFolders folders;
  // A folder directly below this one counts as a profile even if it is not listed, which is how
  // "C:\Users\carl" is found. The directory itself names no one, and "C:\UsersOld" must not match
  // merely because it begins with the same letters.
  folders.directory = "C:\\Users";
  folders.listed = {"C:\\Users\\anna", "D:\\Profiles\\ben"};
  // These lie below the profile directory too and would pass for persons' folders if they were not
  // excluded by name.
  folders.shared = {"C:\\Users\\Public", "C:\\Users\\Default"};
  const struct {
    const char* name;
    std::vector<CString> paths;
    std::vector<std::string> named;
  } cases[] = {
      {"a listed profile", {"C:\\Users\\anna\\AppData\\Roaming\\Notes"}, {"C:\\Users\\anna"}},
      {"one profile however spelled, once", {"C:\\users\\ANNA\\Desktop", "C:\\Users\\anna\\Documents\\Notes"},
       {"C:\\Users\\anna"}},
      {"a listed profile elsewhere", {"D:\\Profiles\\ben\\AppData\\Local\\Notes"}, {"D:\\Profiles\\ben"}},
      {"a profile folder ProfileList does not list", {"C:\\Users\\carl\\AppData"}, {"C:\\Users\\carl"}},
      {"two profiles", {"C:\\Users\\anna\\Notes", "C:\\Program Files\\Notes", "C:\\Users\\carl\\Notes"},
       {"C:\\Users\\anna", "C:\\Users\\carl"}},
      {"the shared profiles are no one's", {"C:\\Users\\Public\\Desktop", "C:\\Users\\Default\\AppData"}, {}},
      {"outside the profiles", {"C:\\Program Files\\Notes", "C:\\Users", "C:\\UsersOld\\anna\\x"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> named;
    for (const CString& folder : ProfileFoldersNamed(c.paths, folders)) named.push_back(folder.Str());
    EXPECT_EQ(c.named, named);
  }
}

}  // namespace

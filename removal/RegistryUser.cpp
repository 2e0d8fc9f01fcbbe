/*
 * Decides from gathered facts alone, with no system call, which user's registry stands for
 * HKEY_CURRENT_USER. A person is chosen first, from the shell, then the starting process, then a
 * single profile named by the record; only afterwards is it settled how that person's registry is
 * reached. The list of named profiles that the last choice needs comes from ProfileFoldersNamed,
 * and must be in the facts before the decision is made.
 */
#include "removal/RegistryUser.h"

#include "removal/CheckedPath.h"

namespace {

// An empty SID matches nothing, not even another empty one, so two unknown accounts never count as
// the same.
bool SameSid(const CString& a, const CString& b) { return !a.IsEmpty() && a.CompareNoCase(b) == 0; }

bool IsPerson(const CString& sid) { return !sid.IsEmpty() && !IsServiceAccount(sid); }

bool IsLoaded(const CRegistryUserFacts& facts, const CString& sid) {
  for (const CString& key : facts.loaded) {
    if (SameSid(key, sid)) return true;
  }
  return false;
}

const CListedProfile* ListedProfileOf(const CRegistryUserFacts& facts, const CString& folder) {
  for (const CListedProfile& profile : facts.profileList) {
    if (!profile.folder.IsEmpty() && profile.folder.CompareNoCase(folder) == 0) return &profile;
  }
  return nullptr;
}

CRegistryUser NotSignedIn(CRegistryUser user, NotSignedInWhy why) {
  user.reach = UserRegistryReach::None;
  user.why = why;
  return user;
}

void AddOnce(std::vector<CString>& list, const CString& item) {
  for (const CString& known : list) {
    if (known.CompareNoCase(item) == 0) return;
  }
  list.push_back(item);
}

}  // namespace

CString CRegistryUser::UserKeyName() const {
  switch (reach) {
    case UserRegistryReach::CurrentUser: return "HKEY_CURRENT_USER";
    case UserRegistryReach::UsersKey: return "HKEY_USERS\\" + sid;
    case UserRegistryReach::None: break;
  }
  return CString();
}

bool IsServiceAccount(const CString& sid) {
  for (LPCSTR own : {"S-1-5-18", "S-1-5-19", "S-1-5-20"}) {
    if (sid.CompareNoCase(own) == 0) return true;
  }
  // The prefix is 9 characters long; the length test demands something after it.
  return sid.GetLength() > 9 && sid.Left(9).CompareNoCase("S-1-5-80-") == 0;
}

CRegistryUser DecideRegistryUser(const CRegistryUserFacts& facts) {
  CRegistryUser user;
  user.profiles = facts.recordProfiles;
  if (IsPerson(facts.shellSid)) {
    user.sid = facts.shellSid;
    user.source = PersonSource::SessionShell;
  } else if (IsPerson(facts.starterSid)) {
    user.sid = facts.starterSid;
    user.source = PersonSource::StartingProcess;
  } else {
    // No person here: the installing user, where the record's paths tell
    // who that was.
    user.source = PersonSource::RecordProfile;
    // Cleared here because the returns below leave before ownAccount is computed, and its default
    // is true.
    user.ownAccount = false;
    if (facts.recordProfiles.empty()) return NotSignedIn(user, NotSignedInWhy::NoProfileNamed);
    if (facts.recordProfiles.size() > 1) return NotSignedIn(user, NotSignedInWhy::SeveralProfiles);
    const CListedProfile* listed = ListedProfileOf(facts, facts.recordProfiles.front());
    // The system's own profile names no person either.
    if (!listed || !IsPerson(listed->sid)) return NotSignedIn(user, NotSignedInWhy::ProfileNotListed);
    user.sid = listed->sid;
  }
  user.ownAccount = SameSid(user.sid, facts.ownSid);
  // Tested before ownAccount, so even the uninstaller's own account is reached by its SID under
  // HKEY_USERS when it is loaded there.
  if (IsLoaded(facts, user.sid)) {
    user.reach = UserRegistryReach::UsersKey;
  } else if (user.ownAccount) {
    // The uninstaller's own registry, where Windows did not load it under
    // HKEY_USERS: HKEY_CURRENT_USER as ever.
    user.reach = UserRegistryReach::CurrentUser;
  } else {
    // The SID and source stay set, so the result still tells which user was meant.
    return NotSignedIn(user, NotSignedInWhy::NotLoaded);
  }
  return user;
}

std::vector<CString> ProfileFoldersNamed(const std::vector<CString>& paths, const CProfileFolders& folders) {
  std::vector<CString> named;
  for (const CString& path : paths) {
    CString profile;
    for (const CString& listed : folders.listed) {
      if (!listed.IsEmpty() && IsPathInFolder(path, listed)) profile = listed;
    }
    const int length = folders.directory.GetLength();
    // Only for a path in no listed profile. The length test leaves out the folder of profiles
    // itself, which names no user. With directory "C:\Users" (length 8), "C:\Users\pat\app" gives
    // below "pat\app" and end 3, hence "C:\Users\pat".
    if (profile.IsEmpty() && length > 0 && path.GetLength() > length + 1 && IsPathInFolder(path, folders.directory)) {
      const CString below = path.Mid(length + 1);
      const int end = below.Find('\\');
      profile = folders.directory + "\\" + (end < 0 ? below : below.Left(end));
    }
    if (profile.IsEmpty()) continue;
    bool shared = false;
    for (const CString& folder : folders.shared) shared = shared || IsPathInFolder(profile, folder);
    // Duplicates are dropped whatever their letter case, which matters because DecideRegistryUser
    // gives up when more than one profile is named.
    if (!shared) AddOnce(named, profile);
  }
  return named;
}

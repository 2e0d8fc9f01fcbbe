// Whose registry the record's HKEY_CURRENT_USER means. The uninstaller asks
// for an administrator, so it does not run as the person whose settings the
// installation wrote wherever that person is a standard user: Windows runs it
// as the administrator who gave their password, and a deployment tool runs it
// as the system account. Its own HKEY_CURRENT_USER is then another account's
// registry, where the person's settings are not, and where the
// administrator's own settings of the same names are.
//
// So the run means the person signed in to this session: the user of the
// session's shell, or of the program that started the uninstaller. Where
// there is none (the system account, a session without a shell), it means
// the one user whose profile folder the record's paths name, found in
// ProfileList, and only while that user's registry is loaded; otherwise no
// one's, and the record's HKEY_CURRENT_USER items stay, never taken from the
// system's own registry. The per-user half of HKEY_CLASSES_ROOT (a user's
// Software\Classes) follows the same user.
//
// Decided once, by DecideRegistryUser from facts gathered beforehand
// (RegistryUserFacts.h). The machine object (RemovalSystem.h) holds the
// decision beside the registry view and reaches those roots through it; no
// name the record spells for a root reaches another user's registry.
#pragma once

#include <vector>

#include "platform/CString.h"

// The answer of the machine object for a key of HKEY_CURRENT_USER where no
// user's registry is reached: the user is not signed in.
constexpr LONG kErrorUserNotSignedIn = ERROR_NO_SUCH_LOGON_SESSION;

// Where the person came from.
enum class PersonSource {
  Own,              // nobody asked: the uninstaller's own account, as for a tool or a test
  SessionShell,     // the user of this session's shell
  StartingProcess,  // the user of the program that started the uninstaller
  RecordProfile,    // no person in this session: the one profile folder the record's paths name, if any
};

// How HKEY_CURRENT_USER is reached.
enum class UserRegistryReach {
  CurrentUser,  // the uninstaller's own HKEY_CURRENT_USER: its own account, whose registry is not under HKEY_USERS
  UsersKey,     // HKEY_USERS\<sid>: the user's registry as Windows loaded it when the user signed in
  None,         // nowhere: the record's HKEY_CURRENT_USER items stay
};

// Why no user's registry is reached (UserRegistryReach::None).
enum class NotSignedInWhy {
  Reached,           // one is
  NoProfileNamed,    // no person in this session, and the record's paths name no profile folder
  SeveralProfiles,   // no person, and they name more than one
  ProfileNotListed,  // no person, and ProfileList names no user's account for the one they name
  NotLoaded,         // the user's registry is not loaded: the user is not signed in
};

struct CRegistryUser {
  UserRegistryReach reach = UserRegistryReach::CurrentUser;
  // The user is the uninstaller's own account: HKEY_CLASSES_ROOT is then
  // the system's own view of it, which holds that user's classes.
  bool ownAccount = true;
  // The user's security identifier ("S-1-5-21-..."); empty where there is
  // no user, or nobody asked.
  CString sid;
  // The account's name ("DOMAIN\user") where the system tells it.
  CString name;
  PersonSource source = PersonSource::Own;
  // The profile folders the record's paths name, each once.
  std::vector<CString> profiles;
  NotSignedInWhy why = NotSignedInWhy::Reached;

  // Items of root can be reached: all but HKEY_CURRENT_USER where no user's
  // registry is.
  bool Reaches(HKEY root) const { return root != HKEY_CURRENT_USER || reach != UserRegistryReach::None; }
  // The key that stands for HKEY_CURRENT_USER ("HKEY_USERS\S-1-5-21-...");
  // empty where none does.
  CString UserKeyName() const;
};

// A user's profile as ProfileList holds it: the account and its folder.
struct CListedProfile {
  CString sid;
  CString folder;
};

// What the decision rests on, gathered from the machine beforehand
// (RegistryUserFacts.h). Paths are canonical (CheckedPath.h); SIDs are in
// their text form.
struct CRegistryUserFacts {
  // The account the uninstaller runs as.
  CString ownSid;
  // The user of this session's shell; empty where there is no shell, or
  // its account cannot be read.
  CString shellSid;
  // The user of the program that started the uninstaller, in this session;
  // empty where it is not known.
  CString starterSid;
  // The profile folders the record's paths name (ProfileFoldersNamed).
  std::vector<CString> recordProfiles;
  // The users' profiles ProfileList holds.
  std::vector<CListedProfile> profileList;
  // The keys below HKEY_USERS: the registries loaded now.
  std::vector<CString> loaded;
};

// The system's own accounts and those of services: the system account,
// LocalService, NetworkService, and a service's own account (S-1-5-80-...).
// None of them is a person, and no person's settings are in their registry.
bool IsServiceAccount(const CString& sid);

// Whose HKEY_CURRENT_USER the record means, from the facts alone.
CRegistryUser DecideRegistryUser(const CRegistryUserFacts& facts);

// Where users' profiles lie: the folder of profiles (ProfilesDirectory),
// each listed profile's folder, and the profiles of no one user (Public,
// Default).
struct CProfileFolders {
  CString directory;
  std::vector<CString> listed;
  std::vector<CString> shared;
};

// The profile folders that canonical paths name, each once, in the order
// first named: the listed profile a path lies in, or the folder directly
// below the folder of profiles that it lies in ("C:\Users\<name>"); a shared
// profile names no one.
std::vector<CString> ProfileFoldersNamed(const std::vector<CString>& paths, const CProfileFolders& folders);

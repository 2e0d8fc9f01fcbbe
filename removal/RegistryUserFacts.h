// The facts that decide whose HKEY_CURRENT_USER the record means
// (RegistryUser.h), read from this machine and this session. Reading only:
// the decision is DecideRegistryUser's.
#pragma once

#include "recordfile/SetupInfo.h"
#include "removal/RegistryUser.h"

// This session's facts, read before the question: the account the program
// runs as, the users of the session's shell and of the program that
// started it, ProfileList, and the registries loaded under HKEY_USERS.
CRegistryUserFacts ReadSessionFacts();

// The user signed in to this session as the session itself names it,
// looked up as a SID; empty where it names none (the system account's
// session). The facts take it where the shell runs but its account cannot
// be read: an administrator may not open another user's token.
CString SessionUserSid();

// Whose HKEY_CURRENT_USER record means, in the session of facts, with the
// account's name. The record's paths are looked at only where no person is
// signed in to the session, for the profile folders they name.
CRegistryUser RegistryUserOf(CRegistryUserFacts facts, const CSetupInfo& record);

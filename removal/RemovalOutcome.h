// What became of one item an uninstall acted on. Every removal operation
// returns one, and the run hands it on unchanged to whatever shows or
// records the run: the progress dialog, the finish dialog's list of what
// stayed, the log of a silent run, and the preview.
#pragma once

#include "platform/Afx.h"

enum class Outcome {
  Removed,            // it went
  RemovedAfterReset,  // a read-only, hidden or system file went once its attributes were reset
  NotThere,           // it was gone already, or its key is
  PassedOver,         // the entry names nothing to act on: no path, no value name, an unknown root or type
  NotEmpty,           // a folder, program group or key that still holds something: it stays by rule
  IsLink,             // a program group that is a junction or link: it stays by rule
  Failed,             // it was due to go and is still there; the error says why
  Ambiguous,          // a registry item whose Path and Name hold commas and have more than one reading on the
                      // machine: nothing is touched, and it counts as an item that could not be removed
  NotSignedIn,        // an item of HKEY_CURRENT_USER where no user's registry is reached (RegistryUser.h):
                      // nothing is touched, and it counts as an item that could not be removed
  AtRestart,          // held now: it is deleted when Windows next starts
  Kept,               // the record's rules keep it: nothing is touched
  LeftToCleanup,      // the clean-up at the end, once the uninstall folder is gone, removes it if it can
};

struct RemovalResult {
  Outcome outcome = Outcome::PassedOver;
  // The system's error code where the removal failed (or was put off until
  // the next restart); ERROR_SUCCESS otherwise.
  DWORD error = ERROR_SUCCESS;

  static RemovalResult Of(Outcome outcome, DWORD error = ERROR_SUCCESS) { return RemovalResult{outcome, error}; }
  // The item is gone, whoever removed it.
  bool IsGone() const {
    return outcome == Outcome::Removed || outcome == Outcome::RemovedAfterReset || outcome == Outcome::NotThere;
  }
  bool IsFailure() const { return outcome == Outcome::Failed; }
  bool operator==(const RemovalResult& other) const { return outcome == other.outcome && error == other.error; }
  bool operator!=(const RemovalResult& other) const { return !(*this == other); }
};

// Short name of an outcome, as tools print it ("removed", "notThere").
const char* OutcomeName(Outcome outcome);

// Where an item stands once its outcome is known. The one place that says
// which outcomes count as gone and which as staying, and why: every report
// of a run counts by it.
enum class ItemEnd {
  Gone,           // removed, or not there
  KeptByRule,     // the rules keep it, or its entry names nothing to act on
  Failed,         // it was due to go and could not
  AtRestart,      // it goes when Windows next starts
  LeftToCleanup,  // the clean-up at the end decides
};
ItemEnd EndOf(Outcome outcome);
// The worse of two ends, for an item with more than one part (a file with
// its registration and its count of users): what still has to happen.
ItemEnd WorseEnd(ItemEnd a, ItemEnd b);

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
  AtRestart,          // held now: it is deleted when Windows next starts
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

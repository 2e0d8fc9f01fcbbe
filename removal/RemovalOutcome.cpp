#include "removal/RemovalOutcome.h"

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Removed: return "removed";
    case Outcome::RemovedAfterReset: return "removedAfterReset";
    case Outcome::NotThere: return "notThere";
    case Outcome::PassedOver: return "passedOver";
    case Outcome::NotEmpty: return "notEmpty";
    case Outcome::IsLink: return "isLink";
    case Outcome::Failed: return "failed";
    case Outcome::AtRestart: return "atRestart";
  }
  return "?";
}

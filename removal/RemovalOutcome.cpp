/*
 * Translates an outcome into what reports need: a fixed text name, and the end an item is counted
 * under. For an item with several parts, the ends from EndOf can be folded pairwise with WorseEnd.
 */
#include "removal/RemovalOutcome.h"

#include <initializer_list>

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Removed: return "removed";
    case Outcome::RemovedAfterReset: return "removedAfterReset";
    case Outcome::NotThere: return "notThere";
    case Outcome::PassedOver: return "passedOver";
    case Outcome::NotEmpty: return "notEmpty";
    case Outcome::IsLink: return "isLink";
    case Outcome::Failed: return "failed";
    case Outcome::Ambiguous: return "ambiguous";
    case Outcome::NotSignedIn: return "notSignedIn";
    case Outcome::AtRestart: return "atRestart";
    case Outcome::Kept: return "kept";
    case Outcome::LeftToCleanup: return "leftToCleanup";
  }
  // Each enumerator has its case above, so only a value outside the enumeration gets here; a new
  // outcome needs a case in both switches.
  return "?";
}

ItemEnd EndOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Removed:
    case Outcome::RemovedAfterReset:
    case Outcome::NotThere:
      return ItemEnd::Gone;
    case Outcome::PassedOver:
    case Outcome::NotEmpty:
    case Outcome::IsLink:
    case Outcome::Kept:
      return ItemEnd::KeptByRule;
    case Outcome::Failed:
    case Outcome::Ambiguous:
    case Outcome::NotSignedIn:
      return ItemEnd::Failed;
    case Outcome::AtRestart:
      return ItemEnd::AtRestart;
    case Outcome::LeftToCleanup:
      return ItemEnd::LeftToCleanup;
  }
  return ItemEnd::Failed;
}

// The first listed end that either argument equals wins, so KeptByRule with AtRestart gives
// AtRestart in either order. Gone results only when both are Gone.
ItemEnd WorseEnd(ItemEnd a, ItemEnd b) {
  // From what needs the user most to what needs nothing.
  for (ItemEnd end : {ItemEnd::Failed, ItemEnd::AtRestart, ItemEnd::LeftToCleanup, ItemEnd::KeptByRule}) {
    if (a == end || b == end) return end;
  }
  return ItemEnd::Gone;
}

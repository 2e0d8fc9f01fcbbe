// An observer of a run that hears everything and keeps nothing, for tests
// that look at the machine afterwards.
#pragma once

#include "run/RunObserver.h"

namespace testing_support {

class CQuietObserver : public CRunObserver {
 public:
  void OnItemDone(const CItemOutcome&) override {}
};

}  // namespace testing_support

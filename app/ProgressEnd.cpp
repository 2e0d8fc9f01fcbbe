#include "app/ProgressEnd.h"

ProgressEnd ReadProgressEnd(INT_PTR result, bool runBegan) {
  if (runBegan) return ProgressEnd::Ran;
  // Only the user's Cancel is a cancellation; a window that never opened
  // (-1) was never the user's choice.
  return result == IDCANCEL ? ProgressEnd::Cancelled : ProgressEnd::NotShown;
}

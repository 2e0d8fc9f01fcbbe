// How the progress dialog, in which the uninstall runs, ended: the one place
// where DoModal's result is read.
#pragma once

#include "platform/Afx.h"

enum class ProgressEnd {
  // The run took place in the dialog.
  Ran,
  // The user pressed Cancel before the run began: nothing was removed.
  Cancelled,
  // The dialog could not be shown (DoModal gives -1), or ended otherwise
  // before the run began: nothing was removed, and the uninstall failed.
  NotShown,
};

// result is DoModal's; runBegan says whether the dialog began the run,
// which then counts whatever the result.
ProgressEnd ReadProgressEnd(INT_PTR result, bool runBegan);

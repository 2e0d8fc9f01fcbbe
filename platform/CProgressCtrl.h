// A progress bar control bound to a dialog's child.
#pragma once

#include "platform/CWnd.h"

#include <commctrl.h>

class CProgressCtrl : public CWnd {
 public:
  // The full 32-bit range; PBM_SETRANGE carries only 16 bits.
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, lower, upper); }
  int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, position)); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
};

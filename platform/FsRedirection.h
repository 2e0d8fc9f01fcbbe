// The file system redirection of a 32-bit program on 64-bit Windows (WoW64):
// the system folder it names leads to SysWOW64. Kernels of 32-bit Windows
// before Vista have no functions for it, so they are looked up at run time.
#pragma once

#include "platform/Afx.h"

// This program runs as a 32-bit program on 64-bit Windows.
bool RunsUnderWow64();

// While it lives, this thread's file calls reach the native system folder
// under the name of the system folder (nothing is redirected). Does nothing
// outside WoW64. No library may be loaded meanwhile: the loader would take
// a 64-bit one.
class CFsRedirectionOff {
 public:
  CFsRedirectionOff();
  ~CFsRedirectionOff();
  CFsRedirectionOff(const CFsRedirectionOff&) = delete;
  CFsRedirectionOff& operator=(const CFsRedirectionOff&) = delete;

  // Redirection is off now.
  bool IsOff() const { return m_off; }

 private:
  void* m_oldValue = nullptr;
  bool m_off = false;
};

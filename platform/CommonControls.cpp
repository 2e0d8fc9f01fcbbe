#include "platform/CommonControls.h"

#include "platform/Afx.h"

#include <commctrl.h>

#include "platform/SystemLibrary.h"
#include "platform/ProcAddress.h"

void LoadCommonControls() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;

  // Where the system restricts the DLL search to its own folder, a load by
  // name is safe and lets the activation context pick version 6; elsewhere
  // only the full path to the system folder is.
  HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  bool restricted = kernel && ::GetProcAddress(kernel, "SetDefaultDllDirectories");
  HMODULE comctl = restricted ? ::LoadLibraryA("comctl32.dll") : LoadSystemLibrary("comctl32.dll");
  if (!comctl) return;

  using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  auto init = ProcAddress<InitFn>(comctl, "InitCommonControlsEx");
  if (!init) return;
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  init(&classes);
}

// The common controls (the progress bar's and the list view's window classes) come from
// comctl32.dll, which the program loads at run time rather than importing:
// a DLL planted beside the program must never be loaded in its place.
#pragma once

// Loads comctl32.dll from the system (the side-by-side version 6 where the
// manifest asks for it) and registers the classes the dialogs use. Once per
// process; later calls do nothing.
void LoadCommonControls();

// Common base of the platform layer: the Win32 headers in their ANSI forms
// and the few framework names that every part of the program uses.
#pragma once

#include <windows.h>

// Text to the clipboard.
#pragma once

#include "platform/CString.h"

// Puts text, in the system's ANSI code page, on the clipboard in place of
// what it held, as ANSI text and as Unicode text alike, so that a program
// reading either gets the same characters. FALSE when the clipboard cannot
// be opened or the text cannot be placed there.
BOOL SetClipboardText(HWND owner, const CString& text);

// A path shortened in the middle to fit a width, as a list shows it: the
// start of the path, "...", and as much of its end (the file's own name
// first) as fits.
#pragma once

#include <functional>

#include "platform/CString.h"

// Measures the width of a text, in whatever unit the caller fits to.
using TextWidth = std::function<int(const CString&)>;

// path itself where it fits width; else its first characters, "...", and
// its last part from the last backslash on, with as many of the first
// characters as still fit. Where the last part alone is too wide, "..."
// and as much of its end as fits. Cuts fall on character boundaries of
// codePage.
CString CompactPath(const CString& path, int width, const TextWidth& measure, UINT codePage = CP_ACP);

// The same with the width of text in the font selected into dc.
CString CompactPath(HDC dc, const CString& path, int width);

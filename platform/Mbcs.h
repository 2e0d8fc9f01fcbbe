// Searches over byte strings in a code page that may use double-byte
// characters. A trail byte can hold any value from 0x40 up, including "\\"
// (0x5C), so a byte search must step over whole characters. Each function
// takes the code page (CP_ACP: the system's ANSI code page) so that tests can
// use a double-byte code page on any system.
#pragma once

#include <cstddef>

#include "platform/Afx.h"

namespace mbcs {

// True when the byte starts a double-byte character in the code page.
bool IsLeadByte(unsigned char byte, UINT codePage = CP_ACP);

// Length in bytes of the character that starts at text[pos]: 2 for a lead
// byte followed by a byte, else 1. pos must be below length.
size_t CharLength(const char* text, size_t length, size_t pos, UINT codePage = CP_ACP);

// Position of the first character equal to ch at or after start, or -1.
// ch must be a single-byte character.
int Find(const char* text, size_t length, char ch, size_t start = 0, UINT codePage = CP_ACP);

// Position of the first occurrence of sub that starts on a character
// boundary at or after start, or -1. An empty sub matches at start.
int Find(const char* text, size_t length, const char* sub, size_t subLength, size_t start = 0,
         UINT codePage = CP_ACP);

// Position of the last character equal to ch, or -1.
int ReverseFind(const char* text, size_t length, char ch, UINT codePage = CP_ACP);

// Compares two NUL-terminated strings without regard to case, as _mbsicmp
// does: single-byte characters after upper-casing, double-byte characters as
// they stand. Negative, 0 or positive.
int CompareNoCase(const char* a, const char* b, UINT codePage = CP_ACP);

}  // namespace mbcs

// Numbers stored as text in the record file.
#pragma once

#include "platform/Afx.h"

// Reads a decimal integer as atoi does: leading white space, an optional
// sign, then digits up to the first other character; no digits give 0. A
// number beyond 32 bits saturates at INT_MAX or INT_MIN.
int ParseInt(const char* text);

// Reads a registry number ("DataType" 1) from text read as ParseInt reads
// it, as the 32 bits it names: 0 to 4294967295 as they stand, -2147483648
// to -1 as the same bits in two's complement, so that an installer's
// unsigned and signed forms of one value both match it. FALSE (value
// untouched) for a number outside both ranges, which names no 32 bits.
BOOL ParseDword(const char* text, DWORD& value);

// Numbers stored as text in the record file.
#pragma once

// Reads a decimal integer as atoi does: leading white space, an optional
// sign, then digits up to the first other character; no digits give 0. A
// number beyond 32 bits saturates at INT_MAX or INT_MIN.
int ParseInt(const char* text);
